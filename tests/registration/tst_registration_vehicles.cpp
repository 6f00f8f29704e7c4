// The vehicle window, its photo, the import of a returning driver, the
// inscriptions panel and the vehicle picker, on a demo database.

#include "RegistrationFixture.h"

#include "FormParts.h"
#include "ImageFiles.h"
#include "TfrmBuscaPiloto.h"
#include "TfrmCadVeiculo.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QPushButton>

namespace {
// Chooses the category with the given CODIGO in the category picker.
std::function<int(QDialog *)> pickCategory(int codigo)
{
    // Queued on s.dialogs.modals in inscriptions(), the returned function shows the picker, moves
    // its qryBusca to the row with the given CODIGO and confirms. If no row has that code it
    // returns Rejected without clicking, so the caller sees a cancelled pick.
    return [codigo](QDialog *d) {
        d->show();
        // The query is looked up by object name, so the picker must keep a NamedQuery child called
        // qryBusca for this helper to work.
        auto *q = d->findChild<NamedQuery *>(QStringLiteral("qryBusca"));
        if (!q->locate(QStringLiteral("CODIGO"), codigo))
            return int(QDialog::Rejected);
        child<QAbstractButton>(d, "btnConfirmar")->click();
        // Returns whatever result btnConfirmar left on the dialog, which is what the window's
        // picker call receives.
        return d->result();
    };
}

// Fills the required boxes of a new vehicle.
void fillRequired(QObject *w, const QString &placa, const QString &piloto)
{
    // Only these four boxes are filled. saveChecksWarningsAndKeys clears each one in turn to get
    // its message. The lowercase driver is later read back as "NOVO PILOTO" and the eleven digits
    // as "(11) 98765-4321", so the window upper-cases and formats them on save.
    type(w, "edtPlaca", placa);
    type(w, "edtPiloto", piloto);
    type(w, "edtVeiculo", QStringLiteral("opala"));
    type(w, "edtCelular", QStringLiteral("11987654321"));
}
}  // namespace

class TstRegistrationVehicles : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every other slot; each Station below uses the shared engine it prepares.
    void initTestCase() { prepareSharedFirebirdEngine(); }

    // Each row gives how many vehicles the championship already has and the number Novo proposes.
    // Numbers under ten are padded to two digits: 0 gives "01" and 8 gives "09", while 9 gives
    // "10".
    void sequentialNumber_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("none") << 0 << "01";
        QTest::newRow("eight") << 8 << "09";
        QTest::newRow("nine") << 9 << "10";
    }
    void sequentialNumber()
    {
        QFETCH(int, existing);
        QFETCH(QString, proposed);
        Station s;
        // A fresh championship named VAZIO starts with no vehicles, so only the rows inserted
        // below are counted.
        s.exec(QStringLiteral("insert into campeonato (campeonato) values ('VAZIO')"));
        const int camp = s.scalar("select codigo from campeonato where campeonato='VAZIO'").toInt();
        // The inserted placas are 500, 501 and so on, yet nine of them still give "10". The
        // proposal therefore follows the number of vehicles plus one, not the largest placa plus
        // one.
        for (int i = 0; i < existing; ++i)
            s.exec(QStringLiteral("insert into veiculo (placa, piloto, cod_campeonato) values (?, ?, ?)"),
                   {QString::number(500 + i), QStringLiteral("P%1").arg(i), camp});
        // The new championship is made current before the window is built, and the proposal is
        // computed against it.
        s.choose(camp, 0);
        TfrmCadVeiculo w(&s.dm);
        click(&w, "btnNovo");
        QCOMPARE(child<QLineEdit>(&w, "edtPlaca")->text(), proposed);
        // A vehicle that is still being inserted cannot get categories, so the inscription button
        // stays disabled until a save.
        QVERIFY(!child<QPushButton>(&w, "btnInserirCategoria")->isEnabled());
    }

    // The proposed number is selected when "Novo" focuses "Num.:", so the
    // number the operator types replaces it.
    void typedNumberReplacesTheProposal()
    {
        Station s;
        TfrmCadVeiculo w(&s.dm);
        w.show();
        // Keyboard focus only moves inside an active window, so the test waits for activation
        // before clicking Novo.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        click(&w, "btnNovo");
        auto *placa = child<QLineEdit>(&w, "edtPlaca");
        // Focus can arrive after pending events, so QTRY_VERIFY polls until it does.
        QTRY_VERIFY(placa->hasFocus());
        QVERIFY(!placa->text().isEmpty());
        // If the proposed number were not selected, the keys would be appended, giving something
        // like "01120" instead of "120".
        QTest::keyClicks(placa, QStringLiteral("120"));
        QCOMPARE(placa->text(), QStringLiteral("120"));
    }

    void saveChecksWarningsAndKeys()
    {
        Station s;
        TfrmCadVeiculo w(&s.dm);
        // Outside insert or edit the number box is read only; Novo unlocks it.
        QVERIFY(child<QLineEdit>(&w, "edtPlaca")->isReadOnly());
        click(&w, "btnNovo");
        QVERIFY(!child<QLineEdit>(&w, "edtPlaca")->isReadOnly());
        // With sequential numbering off, the numbers typed below are kept as typed.
        child<QCheckBox>(&w, "cbSequencial")->setChecked(false);

        // Keys other than digits never reach "Num.:", "CPF:" or "CNH:".
        type(&w, "edtPlaca", QStringLiteral("1a2-"));
        // From "1a2-" only the digits 1 and 2 reach the box.
        QCOMPARE(child<QLineEdit>(&w, "edtPlaca")->text(), QStringLiteral("12"));
        type(&w, "edtCNH", QStringLiteral("x9y8"));
        QCOMPARE(child<QLineEdit>(&w, "edtCNH")->text(), QStringLiteral("98"));

        // Each row pairs a required box with the exact message, trailing space included, that a
        // save shows when that box is empty.
        const struct {
            const char *box;
            const char *message;
        } required[] = {{"edtPlaca", "Preencha Placa ou Numeração!! "},
                        {"edtVeiculo", "Preencha Veiculo!! "},
                        {"edtPiloto", "Preencha o nome do Piloto!! "},
                        {"edtCelular", "Preencha o Celular!! "}};
        for (const auto &r : required) {
            // All four boxes are refilled on every pass, so exactly one of them is empty when
            // Salvar is clicked.
            fillRequired(&w, QStringLiteral("777"), QStringLiteral("novo piloto"));
            type(&w, r.box, QString());
            click(&w, "btnSalvar");
            QCOMPARE(s.dialogs.lastText(), QString::fromUtf8(r.message));
            // A refused save leaves the insert pending, so the next pass continues in the same new
            // record.
            QVERIFY(w.pendente());
        }
        fillRequired(&w, QStringLiteral("777"), QStringLiteral("novo piloto"));
        // DIAL may be left empty, but typed text must parse as a number. "abc" blocks the save,
        // and no row with placa 777 is written.
        type(&w, "edtDial", QStringLiteral("abc"));
        click(&w, "btnSalvar");
        QVERIFY(s.dialogs.lastText().contains(QStringLiteral("não é um número válido para DIAL")));
        QCOMPARE(s.scalar("select count(*) from veiculo where placa='777'").toInt(), 0);

        // A number of another driver: warned, and saved all the same.
        const QString taken = s.scalar("select first 1 placa from veiculo where cod_campeonato=?",
                                       {s.codCampeonato}).toString();
        const QString owner = s.scalar("select first 1 piloto from veiculo where cod_campeonato=? and placa=?",
                                       {s.codCampeonato, taken}).toString();
        // The comma is the decimal separator: "5,25" is stored as TMP_DIAL 5.25.
        type(&w, "edtDial", QStringLiteral("5,25"));
        type(&w, "edtPlaca", taken);
        s.dialogs.clear();
        click(&w, "btnSalvar");
        // The message names the existing owner, but the save still goes through, so that placa now
        // appears twice in the championship.
        QCOMPARE(s.dialogs.lastText(), QStringLiteral("Essa Placa ou Numeração está sendo utilizado pelo Piloto: ") + owner);
        QCOMPARE(s.scalar("select count(*) from veiculo where cod_campeonato=? and placa=?", {s.codCampeonato, taken})
                     .toInt(),
                 2);
        // After the save, qryVeiculo's current row is the new vehicle. Its driver is upper-cased,
        // its celular is formatted, and NOSHARK is "N" although no box set it.
        QCOMPARE(s.dm.qryVeiculo->text(QStringLiteral("PILOTO")), QStringLiteral("NOVO PILOTO"));
        QCOMPARE(s.dm.qryVeiculo->number(QStringLiteral("TMP_DIAL")), 5.25);
        QCOMPARE(s.dm.qryVeiculo->text(QStringLiteral("CELULAR")), QStringLiteral("(11) 98765-4321"));
        QCOMPARE(s.dm.qryVeiculo->text(QStringLiteral("NOSHARK")), QStringLiteral("N"));
        // Saving returns to browsing: the number box locks again and inscriptions become
        // available.
        QVERIFY(child<QLineEdit>(&w, "edtPlaca")->isReadOnly());
        QVERIFY(child<QPushButton>(&w, "btnInserirCategoria")->isEnabled());

        // Editing an older vehicle under its own number: no warning, and it stays current.
        QVERIFY(s.dm.qryVeiculo->locate(QStringLiteral("PILOTO"), owner));
        const int ownerCode = s.dm.qryVeiculo->integer(QStringLiteral("CODIGO"));
        s.exec(QStringLiteral("delete from veiculo where placa=? and piloto='NOVO PILOTO'"), {taken});
        click(&w, "btnEditar");
        type(&w, "edtCidade", QStringLiteral("campinas"));
        s.dialogs.clear();
        click(&w, "btnSalvar");
        // Any dialog here would mean the window treated the vehicle's own number as taken. If one
        // appears, its text is printed.
        QVERIFY2(s.dialogs.shown.isEmpty(), qPrintable(s.dialogs.lastText()));
        // The edited row stays current after the save, and the city is stored upper-cased.
        QCOMPARE(s.dm.qryVeiculo->integer(QStringLiteral("CODIGO")), ownerCode);
        QCOMPARE(s.scalar("select cidade from veiculo where codigo=?", {ownerCode}).toString(), QStringLiteral("CAMPINAS"));

        // Deleted by another computer meanwhile: told, and the window stays usable.
        click(&w, "btnEditar");
        type(&w, "edtCidade", QStringLiteral("santos"));
        // The row is removed directly in the database between Editar and Salvar, as another
        // station would do.
        s.exec(QStringLiteral("delete from veiculo where codigo=?"), {ownerCode});
        click(&w, "btnSalvar");
        QVERIFY(s.dialogs.lastText().contains(QStringLiteral("excluído por outro computador")));
        // The failed save keeps the edit pending. btnAtualizar drops the edit and reloads, and
        // afterwards the deleted code is gone from the list.
        QVERIFY(w.pendente());
        click(&w, "btnAtualizar");
        QVERIFY(!w.pendente());
        QVERIFY(!s.dm.qryVeiculo->locate(QStringLiteral("CODIGO"), ownerCode));
    }

    void importReturningDriver()
    {
        Station s;
        // The returning driver's vehicle is filed under the championship with the highest code.
        const int other = s.scalar("select max(codigo) from campeonato").toInt();
        s.exec(QStringLiteral("insert into veiculo (placa, piloto, apelido, veiculo, cpf, cnh, equipe, cidade, celular, "
                              "cod_campeonato) values ('9', 'JOÃO D''ÁVILA', 'JOTA', 'MAVERICK', '123.456.789-01', "
                              "'555', 'EQUIPE X', 'ITU', '(19) 99876-5432', ?)"),
               {other});
        TfrmCadVeiculo w(&s.dm);
        click(&w, "btnNovo");
        // Only digits are typed, yet they must match the stored "(19) 99876-5432", so the lookup
        // has to bridge the typed digits and the stored formatted value.
        type(&w, "edtCelular", QStringLiteral("19998765432"));
        // Each queued answer serves the next yes/no question; true says Yes to importing.
        s.dialogs.answers << true;
        pressEnter(&w, "edtCelular");
        QCOMPARE(s.dialogs.lastText(), QStringLiteral("Deseja IMPORTAR OS DADOS desse registro ??"));
        // The doubled quote in the SQL literal stores a single apostrophe, and the name comes back
        // with it.
        QCOMPARE(child<QLineEdit>(&w, "edtPiloto")->text(), QStringLiteral("JOÃO D'ÁVILA"));
        QCOMPARE(child<QLineEdit>(&w, "edtCPF")->text(), QStringLiteral("123.456.789-01"));
        QCOMPARE(child<QLineEdit>(&w, "edtCidade")->text(), QStringLiteral("ITU"));
        QCOMPARE(child<QLineEdit>(&w, "edtVeiculo")->text(), QStringLiteral("MAVERICK"));

        // An empty CPF looks nothing up.
        click(&w, "btnNovo");
        s.dialogs.clear();
        pressEnter(&w, "edtCPF");
        QVERIFY(s.dialogs.shown.isEmpty());
        QVERIFY(child<QLineEdit>(&w, "edtPiloto")->text().isEmpty());
    }

    void deleteAsksAndTakesRuns()
    {
        Station s;
        // Picks a car in the current championship that has rows in resultados, so the delete can
        // be checked to take its runs too.
        const int car = s.scalar("select first 1 cod_veiculo from resultados r join veiculo v on v.codigo=r.cod_veiculo "
                                 "where v.cod_campeonato=?",
                                 {s.codCampeonato})
                            .toInt();
        TfrmCadVeiculo w(&s.dm);
        QVERIFY(s.dm.qryVeiculo->locate(QStringLiteral("CODIGO"), car));
        // The first answer is No and leaves the vehicle. The second is Yes and removes the vehicle
        // and every result row that points to it.
        s.dialogs.answers << false;
        click(&w, "btnDeletar");
        QCOMPARE(s.scalar("select count(*) from veiculo where codigo=?", {car}).toInt(), 1);
        s.dialogs.answers << true;
        click(&w, "btnDeletar");
        QCOMPARE(s.scalar("select count(*) from veiculo where codigo=?", {car}).toInt(), 0);
        QCOMPARE(s.scalar("select count(*) from resultados where cod_veiculo=?", {car}).toInt(), 0);
    }

    void photo()
    {
        Station s;
        // Set before the window is built; with it, the window saves and loads photos as checked
        // below.
        s.dm.fotoFlag = QStringLiteral("s");
        TfrmCadVeiculo w(&s.dm);
        const int car = s.dm.qryVeiculo->integer(QStringLiteral("CODIGO"));
        // The file the window writes for the current car, checked directly on disk.
        const QString photoPath = s.dm.photoPath(car);
        auto *foto = child<registration::ImageBox>(&w, "imgFoto");

        // Not a JPEG: a message, no file, nothing else changed.
        s.dialogs.files << writeImage(s.folder.filePath(QStringLiteral("car.png")), 900, 600, "PNG");
        // Calls the slot by name, as a double-click on the image does.
        QMetaObject::invokeMethod(&w, "imgFotoDblClick");
        QVERIFY(s.dialogs.lastText().contains(QStringLiteral("não é uma imagem JPEG")));
        QVERIFY(!QFileInfo::exists(photoPath));
        QVERIFY(foto->isEmpty());

        // 1201×801 is reduced so the longer side is 600 and the aspect is kept: 801·600/1201 is
        // about 400.2, and the stored size is 600×400.
        s.dialogs.files << writeImage(s.folder.filePath(QStringLiteral("car.jpg")), 1201, 801, "JPEG");
        QMetaObject::invokeMethod(&w, "imgFotoDblClick");
        QImageReader saved(photoPath);
        QCOMPARE(saved.format(), QByteArray("jpeg"));
        QCOMPARE(saved.size(), QSize(600, 400));
        QCOMPARE(foto->image().size(), QSize(600, 400));

        // Moving through the list loads each car's photo, or clears it.
        s.dm.qryVeiculo->next();
        QVERIFY(foto->isEmpty());
        s.dm.qryVeiculo->locate(QStringLiteral("CODIGO"), car);
        QVERIFY(!foto->isEmpty());
    }

    void reducedPhotoInterpolates()
    {
        // A two-column gradient: the reduction keeps the ends and blends between.
        QImage src(1000, 10, QImage::Format_RGB888);
        for (int x = 0; x < src.width(); ++x)
            for (int y = 0; y < src.height(); ++y)
                src.setPixel(x, y, qRgb(x * 255 / 999, 0, 0));
        // Reducing to 600 gives 600×6, since 10·600/1000 is 6.
        const QImage out = registration::reducedPhoto(src, 600);
        QCOMPARE(out.size(), QSize(600, 6));
        QCOMPARE(qRed(out.pixel(0, 0)), 0);
        // Column 300 of 600 sits near the middle of the ramp, so its red is checked against 127
        // with a tolerance of 2.
        QVERIFY(qAbs(qRed(out.pixel(300, 0)) - 127) <= 2);
        QVERIFY(qRed(out.pixel(599, 0)) >= 250);
        // An image already within 600 keeps its own size and is not enlarged.
        QCOMPARE(registration::reducedPhoto(QImage(400, 300, QImage::Format_RGB32), 600).size(), QSize(400, 300));
    }

    void inscriptions()
    {
        Station s;
        // With auto-approval off, a new inscription starts with VALIDO "N" and needs btnAprovar.
        // The event is chosen again after the update.
        s.exec(QStringLiteral("update evento set aprova_auto='N' where codigo=?"), {s.codEvento});
        s.choose(s.codCampeonato, s.codEvento);
        // A vehicle with no inscriptions, so the single row counted later is the one added here.
        s.exec(QStringLiteral("insert into veiculo (placa, piloto, veiculo, celular, cod_campeonato) values "
                              "('321', 'SEM INSCRICAO', 'FUSCA', '(11) 90000-0000', ?)"),
               {s.codCampeonato});
        const int car = s.scalar("select codigo from veiculo where piloto='SEM INSCRICAO'").toInt();
        const int categ = s.scalar("select first 1 codigo from categoria where cod_campeonato=?", {s.codCampeonato})
                              .toInt();
        TfrmCadVeiculo w(&s.dm);
        QVERIFY(s.dm.qryVeiculo->locate(QStringLiteral("CODIGO"), car));
        click(&w, "btnEditar");

        // Cancelling the picker saves nothing.
        click(&w, "btnInserirCategoria");
        QCOMPARE(s.dialogs.lastText(), QStringLiteral("Erro: Codigo Categoria nulo !"));
        QCOMPARE(s.dm.qryInscricao->state(), NamedQuery::State::Browse);

        // The inscription is stored with VALIDO "N", and the panel's row shows the category's
        // SIGLA_CATEG.
        s.dialogs.modals << pickCategory(categ);
        click(&w, "btnInserirCategoria");
        QCOMPARE(s.scalar("select valido from inscricao where cod_veiculo=? and cod_evento=?", {car, s.codEvento})
                     .toString(),
                 QStringLiteral("N"));
        QCOMPARE(s.dm.qryInscricao->recordCount(), 1);
        QVERIFY(!s.dm.qryInscricao->text(QStringLiteral("SIGLA_CATEG")).isEmpty());

        // Picking the same category again is refused, and the count stays at one.
        s.dialogs.modals << pickCategory(categ);
        click(&w, "btnInserirCategoria");
        QCOMPARE(s.dialogs.lastText(), QStringLiteral("Veiculo ja inscrito nessa Categoria !"));
        QCOMPARE(s.scalar("select count(*) from inscricao where cod_veiculo=?", {car}).toInt(), 1);

        // No to approval leaves "N"; Yes then sets "S".
        s.dialogs.answers << false;
        click(&w, "btnAprovar");
        QCOMPARE(s.dialogs.lastText(), QStringLiteral("Deseja APROVAR esse registro ??"));
        QCOMPARE(s.scalar("select valido from inscricao where cod_veiculo=?", {car}).toString(), QStringLiteral("N"));
        s.dialogs.answers << true;
        click(&w, "btnAprovar");
        QCOMPARE(s.scalar("select valido from inscricao where cod_veiculo=?", {car}).toString(), QStringLiteral("S"));

        // The form is printed with the vehicle and its inscriptions.
        writeImage(s.folder.filePath(QStringLiteral("logotipo.bmp")), 120, 120, "BMP");
        int printed = 0;
        // printFn takes the place of real printing. It counts the call and reports success, so one
        // click prints exactly once.
        w.printFn = [&](const rpt::Document &, QString *) {
            ++printed;
            return true;
        };
        click(&w, "btnImprimirInscricao");
        QCOMPARE(printed, 1);

        // Yes to the question removes the vehicle's only inscription.
        s.dialogs.answers << true;
        click(&w, "btnDeletarInsc");
        QCOMPARE(s.scalar("select count(*) from inscricao where cod_veiculo=?", {car}).toInt(), 0);
    }

    void gridSortsByColumnTitle()
    {
        Station s;
        TfrmCadVeiculo w(&s.dm);
        NamedQuery *q = s.dm.qryVeiculo;
        QVERIFY(q->recordCount() > 2);
        // A current row other than the first makes the check that the row survives sorting
        // meaningful.
        q->setCurrentIndex(1);
        const int current = q->integer(QStringLiteral("CODIGO"));
        auto *header = child<QTableView>(&w, "DBGrid1")->horizontalHeader();
        emit header->sectionClicked(1);  // PILOTO, ascending
        emit header->sectionClicked(1);  // and again: descending
        // After two clicks each PILOTO must sort at or after the next one by locale order, so the
        // list is descending.
        for (int r = 1; r < q->recordCount(); ++r)
            QVERIFY(QString::localeAwareCompare(q->value(r - 1, QStringLiteral("PILOTO")).toString(),
                                                q->value(r, QStringLiteral("PILOTO")).toString())
                    >= 0);
        // Sorting keeps the same vehicle current, and the grid's current row follows the query's
        // index.
        QCOMPARE(q->integer(QStringLiteral("CODIGO")), current);
        QCOMPARE(child<QTableView>(&w, "DBGrid1")->currentIndex().row(), q->currentIndex());
    }

    void vehiclePicker()
    {
        Station s;
        TfrmBuscaPiloto picker(&s.dm);
        picker.show();
        // The search query stays closed until the operator types something.
        QVERIFY(!picker.qryBusca->isOpen());  // empty until the operator types
        const QString placa = s.scalar("select first 1 placa from veiculo where cod_campeonato=? order by codigo",
                                       {s.codCampeonato}).toString();
        // Typing a placa fills qryBusca with matches from the current championship only, as the
        // loop checks row by row.
        QTest::keyClicks(child<QLineEdit>(&picker, "edtPesquisa"), placa);
        QVERIFY(picker.qryBusca->recordCount() >= 1);
        for (int r = 0; r < picker.qryBusca->recordCount(); ++r)
            QCOMPARE(picker.qryBusca->value(r, QStringLiteral("COD_CAMPEONATO")).toInt(), s.codCampeonato);
        const int expected = picker.qryBusca->integer(QStringLiteral("CODIGO"));
        // Return confirms the current row, and its CODIGO ends up in resultado.
        QTest::keyClick(child<QLineEdit>(&picker, "edtPesquisa"), Qt::Key_Return);
        QCOMPARE(picker.resultado, expected);

        // The quote and SQL in the text are only searched for. Nothing matches, so confirming
        // returns 0, and the count at the end shows veiculo still exists.
        s.dialogs.modals << [](QDialog *d) {
            d->show();
            QTest::keyClicks(child<QLineEdit>(d, "edtPesquisa"), QStringLiteral("'; drop table veiculo; --"));
            child<QAbstractButton>(d, "btnConfirmar")->click();
            return d->result();
        };
        QCOMPARE(TfrmBuscaPiloto::escolhe(&s.dm, nullptr), 0);
        // Cancel returns 0 even though rows for "1" are listed.
        s.dialogs.modals << [](QDialog *d) {
            d->show();
            QTest::keyClicks(child<QLineEdit>(d, "edtPesquisa"), QStringLiteral("1"));
            child<QAbstractButton>(d, "btnCancelar")->click();
            return d->result();
        };
        QCOMPARE(TfrmBuscaPiloto::escolhe(&s.dm, nullptr), 0);
        QVERIFY(s.scalar("select count(*) from veiculo").toInt() > 0);
    }
};

QTEST_MAIN(TstRegistrationVehicles)
#include "tst_registration_vehicles.moc"
