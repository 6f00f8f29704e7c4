// Championships, events, organizer, categories and the category picker,
// driven through their named controls on a demo database.

#include "RegistrationFixture.h"

#include "Cadastros.h"
#include "RadioGroup.h"
#include "TfrmBuscaCateg.h"
#include "TfrmCadCampeonato.h"
#include "TfrmCadCategoria.h"
#include "TfrmCadEvento.h"
#include "TfrmOrganizador.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

class TstRegistrationWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareSharedFirebirdEngine(); }

    void championshipInsertValidateDelete()
    {
        Station s;
        TfrmCadCampeonato w(&s.dm);
        const int before = s.scalar("select count(*) from campeonato").toInt();

        click(&w, "btnNovo");
        QVERIFY(child<QPushButton>(&w, "btnSalvar")->isEnabled());
        // The grid is disabled while a record is being typed, so the current row cannot change
        // under the edit.
        QVERIFY(!child<QTableView>(&w, "DBGrid1")->isEnabled());  // locked while typing
        // A new championship's Limite starts at "0".
        QCOMPARE(child<QLineEdit>(&w, "edtVelMaxLancado")->text(), QStringLiteral("0"));
        click(&w, "btnSalvar");
        QCOMPARE(s.dialogs.lastText(), QStringLiteral("Preencha o nome do Campeonato!! "));

        // The name is upper-cased as it is typed, and the apostrophe is kept.
        type(&w, "edtCampeonato", QStringLiteral("copa d'oeste"));
        QCOMPARE(child<QLineEdit>(&w, "edtCampeonato")->text(), QStringLiteral("COPA D'OESTE"));
        click(&w, "btnSalvar");
        QCOMPARE(s.dialogs.lastText(), QStringLiteral("Preencha Largada Lançada!! "));

        child<QComboBox>(&w, "cbLargLancada")->setCurrentText(QStringLiteral("S"));
        type(&w, "edtVelMaxLancado", QStringLiteral("12a"));
        click(&w, "btnSalvar");
        QVERIFY(s.dialogs.lastText().contains(QStringLiteral("não é um número inteiro válido para Limite")));
        QCOMPARE(s.scalar("select count(*) from campeonato").toInt(), before);

        type(&w, "edtVelMaxLancado", QStringLiteral("140"));
        click(&w, "btnSalvar");
        // A successful save disables Salvar again.
        QVERIFY(!child<QPushButton>(&w, "btnSalvar")->isEnabled());
        QCOMPARE(s.scalar("select count(*) from campeonato where campeonato=? and larg_lancada='S' and "
                          "vel_max_lancado=140",
                          {QStringLiteral("COPA D'OESTE")})
                     .toInt(),
                 1);

        // Deleting here asks nothing and removes only the championship row.
        QVERIFY(w.QryCampeonato->locate(QStringLiteral("CAMPEONATO"), QStringLiteral("COPA D'OESTE")));
        s.dialogs.clear();
        click(&w, "btnDelete");
        QVERIFY(s.dialogs.shown.isEmpty());
        QCOMPARE(s.scalar("select count(*) from campeonato").toInt(), before);
    }

    void eventQrCodeAndLogo()
    {
        Station s;
        TfrmCadEvento w(&s.dm);
        // Every championship's events, newest first.
        QCOMPARE(w.qryEvento->recordCount(), s.scalar("select count(*) from evento").toInt());
        for (int r = 1; r < w.qryEvento->recordCount(); ++r)
            QVERIFY(w.qryEvento->value(r - 1, QStringLiteral("DATA")).toDate()
                    >= w.qryEvento->value(r, QStringLiteral("DATA")).toDate());

        click(&w, "btnNovo");
        // A new event starts with Comprimento "201" and AprovaAuto "S".
        QCOMPARE(child<QLineEdit>(&w, "edtComprimento")->text(), QStringLiteral("201"));
        QCOMPARE(child<QLineEdit>(&w, "edtAprovaAuto")->text(), QStringLiteral("S"));
        type(&w, "edtEvento", QStringLiteral("etapa final"));
        child<QComboBox>(&w, "cbCampeonato")->setCurrentIndex(0);
        // Dates are typed as ddMMyyyy digits. 31/02/2025 is refused with a message, and 28/02/2025
        // is accepted.
        type(&w, "edtData", QStringLiteral("31022025"));
        click(&w, "btnSalvar");
        QVERIFY(s.dialogs.lastText().contains(QStringLiteral("não é uma data válida")));
        type(&w, "edtData", QStringLiteral("28022025"));
        type(&w, "edtParcial01", QStringLiteral("60"));
        type(&w, "edtParcial02", QStringLiteral("120"));
        // The link is lower-cased as it is typed.
        type(&w, "edtLinkSite", QStringLiteral("HTTPS://Tempos.example/final"));
        QCOMPARE(child<QLineEdit>(&w, "edtLinkSite")->text(), QStringLiteral("https://tempos.example/final"));
        click(&w, "btnSalvar");

        const int codigo = w.qryEvento->integer(QStringLiteral("CODIGO"));
        QVERIFY(codigo > 0);
        QCOMPARE(s.scalar("select data from evento where codigo=?", {codigo}).toDate(), QDate(2025, 2, 28));
        QCOMPARE(s.scalar("select parcial01 || '/' || parcial02 from evento where codigo=?", {codigo}).toString(),
                 QStringLiteral("60/120"));
        // No QR bitmap was chosen: one is made from the link, file and blob alike.
        QFile qrFile(TfrmCadEvento::qrCodePath(codigo));
        QVERIFY(qrFile.open(QIODevice::ReadOnly));
        const QByteArray stored = s.scalar("select img_qrcode from evento where codigo=?", {codigo}).toByteArray();
        QCOMPARE(stored, qrFile.readAll());
        QVERIFY(!QImage::fromData(stored, "BMP").isNull());

        // A chosen logo is written as a bitmap under "imgs" and stored at once.
        const QString bmp = writeImage(s.folder.filePath(QStringLiteral("logo.png")), 80, 40, "PNG");
        s.dialogs.files << bmp;
        QMetaObject::invokeMethod(&w, "imgLogoDblClick");
        QVERIFY(QFileInfo::exists(TfrmCadEvento::logoBmpPath(codigo)));
        QCOMPARE(QImage::fromData(s.scalar("select img_logo_evento from evento where codigo=?", {codigo}).toByteArray())
                     .size(),
                 QSize(80, 40));

        // Not a picture, missing: a message and nothing written.
        QFile::remove(TfrmCadEvento::logoBmpPath(codigo));
        QFile junk(s.folder.filePath(QStringLiteral("junk.bmp")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture at all");
        junk.close();
        // A file that is not a picture and a path that does not exist both give a message naming
        // the file, and no bitmap is written.
        for (const QString &bad : {junk.fileName(), s.folder.filePath(QStringLiteral("none.bmp"))}) {
            s.dialogs.files << bad;
            QMetaObject::invokeMethod(&w, "imgLogoDblClick");
            QVERIFY2(s.dialogs.lastText().contains(QFileInfo(bad).fileName()), qPrintable(s.dialogs.lastText()));
            QVERIFY(!QFileInfo::exists(TfrmCadEvento::logoBmpPath(codigo)));
        }

        // An event without a link keeps no QR code.
        click(&w, "btnNovo");
        type(&w, "edtEvento", QStringLiteral("treino livre"));
        child<QComboBox>(&w, "cbCampeonato")->setCurrentIndex(0);
        click(&w, "btnSalvar");
        const int semLink = w.qryEvento->integer(QStringLiteral("CODIGO"));
        QVERIFY(s.scalar("select img_qrcode from evento where codigo=?", {semLink}).isNull());
        QVERIFY(!QFileInfo::exists(TfrmCadEvento::qrCodePath(semLink)));
    }

    void organizerEditSave()
    {
        Station s;
        TfrmOrganizador w(&s.dm);
        // Salvar stays disabled until Editar is clicked.
        QVERIFY(!child<QPushButton>(&w, "btnSalvar")->isEnabled());
        click(&w, "btnEditar");
        type(&w, "edtOrganizador", QStringLiteral("Liga Arrancada Sul"));
        click(&w, "btnSalvar");
        // The organizer's name is stored in the case it was typed, unlike the upper-cased boxes
        // elsewhere.
        QCOMPARE(s.scalar("select first 1 organizador from organizador").toString(), QStringLiteral("Liga Arrancada Sul"));

        // Left with Esc while editing: nothing stays pending in the shared query.
        click(&w, "btnEditar");
        type(&w, "edtOrganizador", QStringLiteral("outro"));
        // reject() is what Esc triggers. It must cancel the edit in the shared qryOrganizador, or
        // the pending text would carry over to other windows.
        w.reject();
        QCOMPARE(s.dm.qryOrganizador->state(), NamedQuery::State::Browse);
        QCOMPARE(s.scalar("select first 1 organizador from organizador").toString(), QStringLiteral("Liga Arrancada Sul"));
    }

    void categoryInsertChainAndDelete()
    {
        Station s;
        TfrmCadCategoria w(&s.dm);
        click(&w, "btnNovo");
        // A new category starts with Desclassifica "P", TreeMode "0" and Shark Tank unchecked.
        QCOMPARE(child<RadioGroup>(&w, "rgDesclassifica")->value(), QStringLiteral("P"));
        QCOMPARE(child<RadioGroup>(&w, "rgTreeMode")->value(), QStringLiteral("0"));
        QVERIFY(!child<QCheckBox>(&w, "cbSharkTank")->isChecked());
        // The sigla is stored as "SP85X", upper-cased.
        type(&w, "edtSigla", QStringLiteral("sp85x"));
        pressEnter(&w, "edtSigla");
        // Enter in Sigla moves focus to Categoria. The focus check is skipped when no window is
        // active.
        QVERIFY(child<QLineEdit>(&w, "edtCategoria")->hasFocus() || !QApplication::activeWindow());
        type(&w, "edtCategoria", QStringLiteral("super pro 8.5"));
        // Entering TxtPainel proposes the first word of the category name, "SUPER" from "super pro
        // 8.5".
        QMetaObject::invokeMethod(&w, "edtTxtPainelEnter");
        QCOMPARE(child<QLineEdit>(&w, "edtTxtPainel")->text(), QStringLiteral("SUPER"));

        type(&w, "edtTempoMinimo", QStringLiteral("8,5x"));
        s.dialogs.answers << true;
        pressEnter(&w, "edtTempoMax");  // "Salvar ??"
        QVERIFY(s.dialogs.wasShown(QStringLiteral("Salvar ??")));
        QVERIFY(s.dialogs.lastText().contains(QStringLiteral("não é um número válido para Tempo Minimo")));
        QVERIFY(w.pendente());

        type(&w, "edtTempoMinimo", QStringLiteral("8,5"));
        s.dialogs.answers << true;
        pressEnter(&w, "edtTempoMax");
        QVERIFY(!w.pendente());
        // Reads the stored row directly. It carries the current championship, "SUPER", 8.5 parsed
        // from "8,5", and the defaults N, P, 0, N, N.
        QSqlQuery q(s.dm.database());
        q.exec(QStringLiteral("select cod_campeonato, txt_painel, tempo_minimo, sharktank, min_pista_total, tree_mode, "
                              "lista, dial_auto from categoria where sigla='SP85X'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), s.codCampeonato);
        QCOMPARE(q.value(1).toString(), QStringLiteral("SUPER"));
        QCOMPARE(q.value(2).toDouble(), 8.5);
        QCOMPARE(q.value(3).toString(), QStringLiteral("N"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("P"));
        QCOMPARE(q.value(5).toInt(), 0);
        QCOMPARE(q.value(6).toString(), QStringLiteral("N"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("N"));

        // Delete asks; No keeps the row, Yes removes it.
        QVERIFY(s.dm.qryCategoria->locate(QStringLiteral("SIGLA"), QStringLiteral("SP85X")));
        s.dialogs.answers << false;
        click(&w, "btnDelete");
        QCOMPARE(s.dialogs.lastText(), QStringLiteral("Deseja EXCLUIR esse registro ??"));
        QCOMPARE(s.scalar("select count(*) from categoria where sigla='SP85X'").toInt(), 1);
        s.dialogs.answers << true;
        click(&w, "btnDelete");
        QCOMPARE(s.scalar("select count(*) from categoria where sigla='SP85X'").toInt(), 0);
    }

    void categoryPicker()
    {
        Station s;
        // Searching "t" lists the championship's categories whose SIGLA has a T, by SIGLA.
        TfrmBuscaCateg picker(&s.dm);
        picker.show();
        QVERIFY(child<QLineEdit>(&picker, "edtPesquisa")->hasFocus() || !QApplication::activeWindow());
        const int all = s.scalar("select count(*) from categoria where cod_campeonato=?", {s.codCampeonato}).toInt();
        QCOMPARE(picker.qryBusca->recordCount(), all);
        QTest::keyClicks(child<QLineEdit>(&picker, "edtPesquisa"), QStringLiteral("t"));
        const int withP = s.scalar("select count(*) from categoria where cod_campeonato=? and upper(sigla) like '%T%'",
                                   {s.codCampeonato})
                              .toInt();
        // The data must have both kinds of sigla, with and without a T, so the filter visibly
        // removes rows. The filter ignores case, since lowercase "t" matches upper(sigla).
        QVERIFY(withP > 0 && withP < all);
        QCOMPARE(picker.qryBusca->recordCount(), withP);
        for (int r = 0; r < withP; ++r) {
            QVERIFY(picker.qryBusca->value(r, QStringLiteral("SIGLA")).toString().contains(QLatin1Char('T')));
            // Rows come ordered by SIGLA, each strictly after the one before.
            if (r > 0)
                QVERIFY(picker.qryBusca->value(r - 1, QStringLiteral("SIGLA")).toString()
                        < picker.qryBusca->value(r, QStringLiteral("SIGLA")).toString());
            QCOMPARE(picker.qryBusca->value(r, QStringLiteral("COD_CAMPEONATO")).toInt(), s.codCampeonato);
        }
        // Typed quotes are search text, not SQL.
        QTest::keyClicks(child<QLineEdit>(&picker, "edtPesquisa"), QStringLiteral("' or '1'='1"));
        // The quoted text matches no SIGLA, so the list becomes empty.
        QCOMPARE(picker.qryBusca->recordCount(), 0);
        picker.close();

        // escolhe(): Enter confirms the current row; Esc gives 0.
        const int expected = s.scalar("select first 1 codigo from categoria where cod_campeonato=? order by sigla",
                                      {s.codCampeonato})
                                 .toInt();
        s.dialogs.modals << [](QDialog *d) {
            d->show();
            QTest::keyClick(child<QLineEdit>(d, "edtPesquisa"), Qt::Key_Return);
            return d->result();
        };
        QVariantMap linha;
        // escolhe fills linha with the chosen row's fields, SIGLA and TEMPO_MINIMO among them.
        QCOMPARE(TfrmBuscaCateg::escolhe(&s.dm, nullptr, &linha), expected);
        QVERIFY(linha.contains(QStringLiteral("SIGLA")) && linha.contains(QStringLiteral("TEMPO_MINIMO")));
        s.dialogs.modals << [](QDialog *d) {
            d->show();
            QTest::keyClick(d, Qt::Key_Escape);
            return d->result();
        };
        // Esc returns 0 and leaves linha empty.
        QCOMPARE(TfrmBuscaCateg::escolhe(&s.dm, nullptr, &linha), 0);
        QVERIFY(linha.isEmpty());
    }

    void menuEntriesReopenSharedLists()
    {
        Station s;
        // A category inserted directly in SQL, after qryCategoria was loaded, so it appears only
        // if the menu entry reopens the shared lists.
        s.exec(QStringLiteral("insert into categoria (sigla, categoria, cod_campeonato, sharktank) values "
                              "('ZZ', 'NOVA', ?, 'S')"),
               {s.codCampeonato});
        const int before = s.dm.qryCategoria->recordCount();
        registration::Categorias1Click(&s.dm, nullptr);  // unscripted: the window is closed at once
        // Both qryCategoria and qryVerShark now include the new row.
        QCOMPARE(s.dm.qryCategoria->recordCount(), before + 1);
        QVERIFY(s.dm.qryVerShark->locate(QStringLiteral("CODIGO"),
                                         s.scalar("select codigo from categoria where sigla='ZZ'")));
        // Opening the vehicle window through its menu entry leaves fotoFlag at "n".
        registration::Veiculos1Click(&s.dm, nullptr);
        QCOMPARE(s.dm.fotoFlag, QStringLiteral("n"));
    }
};

QTEST_MAIN(TstRegistrationWindows)
#include "tst_registration_windows.moc"
