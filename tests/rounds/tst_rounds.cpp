// The round area and the result review on real database files: the event's
// row made once, round 1 built from the initial rank (and built again
// without duplicates), the pairs that cannot be set up, the winner mark
// after a duel saved by the landed "Salvar", the printed bracket, and the
// review's status changes, moves under the minimum time and jeep penalty.

#include "LaneFixture.h"
#include "PdfText.h"

#include "Chaveamento.h"
#include "Records.h"
#include "Duelos.h"
#include "FilaChamada.h"
#include "Render.h"
#include "Revisao.h"
#include "Rodadas.h"
#include "TfrmAreaRodada.h"
#include "TfrmCadDesclassica.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {
// A missing control aborts the whole run with its name, rather than failing later on a null
// pointer.
template <typename T>
T *child(QObject *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// A choice in a position's number box, as the operator makes it.
void escolheNaCaixa(QObject *w, const QString &coluna, int codVeiculo)
{
    // The box is found by the column name with cbPlaca in front, and the car by its code in
    // Qt::UserRole.
    auto *box = child<QComboBox>(w, QStringLiteral("cbPlaca") + coluna);
    const int i = box->findData(codVeiculo, Qt::UserRole);
    QVERIFY(i >= 0);
    // setCurrentIndex does not emit activated, which QComboBox sends only on user interaction, so
    // the signal is emitted by hand to run the window's handler as a real choice would.
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// The returned handler is queued in f.dialogs.modals for a modal dialog. It shows the dialog,
// moves qryBusca to the category code and clicks btnConfirmar, then returns the dialog's result.
// If the code is not in the list, it returns Rejected without confirming.
std::function<int(QDialog *)> escolheCategoria(int codigo)
{
    return [codigo](QDialog *d) {
        d->show();
        auto *q = d->findChild<NamedQuery *>(QStringLiteral("qryBusca"));
        if (!q->locate(QStringLiteral("CODIGO"), codigo))
            return int(QDialog::Rejected);
        child<QAbstractButton>(d, QStringLiteral("btnConfirmar"))->click();
        return d->result();
    };
}

// The demo's latest event without its bracket: the tests build their own.
void semChave(LaneFixture &f)
{
    // The inscriptions go first because they refer to the knockout categories deleted next; then
    // every area_rodada row is removed.
    f.exec("delete from inscricao where cod_categoria in (select codigo from categoria where mata_mata='A')");
    f.exec("delete from categoria where mata_mata='A'");
    f.exec("delete from area_rodada");
}
}  // namespace

class TestRounds : public QObject {
    Q_OBJECT
private slots:
    void duelNamesMatchTheTable();
    void windowMakesTheRowOnceAndBuildsRound1();
    void pairsThatCannotBeSetUpAreNamed();
    void laterTabsEditTheirOwnRound();
    void savedDuelMarksTheWinnerOnScreenAndOnPaper();
    void roundRules_data();
    void roundRules();
    void roundsToTheFinalRank();
    void reviewMovesAWinnerAndTheNextRoundFollows();
    void callListOfTwoComputers();
    void reviewChangesStatusMovesAndPunishesOnce();
    void reviewOfACarWithoutRuns();
    void reviewReachesTheCopyTheRecordAndTheDuel();
    void minutesLabel_data();
    void minutesLabel();
};

// The names follow fixed patterns. Duel 2 of round 1 is ROD1 2X3, and its result columns are
// VENC_/PERD_ plus the upper-cased name with the space turned into an underscore. Round 1 pairs
// from 2 to 19, giving 9 pairs; round 2 pairs from 1 to 20, giving 10.
void TestRounds::duelNamesMatchTheTable()
{
    QCOMPARE(rodadas::nomeDuelo(1, 2), QStringLiteral("ROD1 2X3"));
    QCOMPARE(rodadas::siglaDuelo(1, 1), QStringLiteral("R1R1"));
    QCOMPARE(rodadas::painelDuelo(18), QStringLiteral("18X19"));
    QCOMPARE(rodadas::colunaVencedor(QStringLiteral("ROD1 2X3")), QStringLiteral("VENC_ROD1_2X3"));
    QCOMPARE(rodadas::colunaPerdedor(QStringLiteral("rod2 19x20")), QStringLiteral("PERD_ROD2_19X20"));
    QCOMPARE(rodadas::primeirasDoPar(1).size(), 9);
    QCOMPARE(rodadas::primeirasDoPar(2).size(), 10);
    QCOMPARE(rodadas::parDaPosicao(1, 1), 0);
    QCOMPARE(rodadas::parDaPosicao(1, 5), 4);
    QCOMPARE(rodadas::parDaPosicao(4, 20), 19);
    // Every duel of every round has both result columns in a new file.
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // Every round's winner and loser columns must exist in a freshly created database file.
    const QSet<QString> colunas = rodadas::colunasDaTabela(t.db());
    for (int r = 1; r <= rodadas::kRodadas; ++r)
        for (int p : rodadas::primeirasDoPar(r)) {
            QVERIFY(colunas.contains(rodadas::colunaVencedor(rodadas::nomeDuelo(r, p))));
            QVERIFY(colunas.contains(rodadas::colunaPerdedor(rodadas::nomeDuelo(r, p))));
        }
    QVERIFY(!rodadas::marcaVencedor(0, 0));  // an empty position beside an undecided duel
    // marcaVencedor is true when the position's car is the duel's winner, as with 7 and 7.
    QVERIFY(rodadas::marcaVencedor(7, 7));
}

void TestRounds::windowMakesTheRowOnceAndBuildsRound1()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    // The demo's own bracket is removed first, so the only knockout data is what this test builds.
    semChave(f);
    // Positions 2 to 5; the database's very first car (code 1) among them.
    QVector<int> carros{1};
    // Car code 1 and three new cars fill positions 2 to 5; a separate new car is kept for the
    // replacement made at the end.
    for (int i = 0; i < 3; ++i)
        carros << f.codVeiculo(f.novoCarro(QStringLiteral("90%1").arg(i), {}));
    const int novo = f.codVeiculo(f.novoCarro(QStringLiteral("999"), {}));
    {
        TfrmAreaRodada w(f.dm.get());
        QCOMPARE(f.scalar("select count(*) from area_rodada where cod_evento=?", {f.evento}), 1);
    }
    TfrmAreaRodada w(f.dm.get());
    QCOMPARE(f.scalar("select count(*) from area_rodada where cod_evento=?", {f.evento}), 1);
    QCOMPARE(f.scalar("select count(*) from area_rodada"), 1);
    // Car code 1 belongs to this championship, so it is a valid choice in the position boxes.
    QVERIFY(f.scalar("select count(*) from veiculo where codigo=1 and cod_campeonato=?", {f.camp}) == 1);
    for (int i = 0; i < 4; ++i)
        escolheNaCaixa(&w, rodadas::colunaPosicao(QStringLiteral("INI_"), i + 2), carros[i]);
    // A choice is written to the database at once: ini_3 already holds the second car.
    QCOMPARE(f.scalar("select ini_3 from area_rodada"), carros[1]);
    // Both boxes of a position follow the choice.
    QCOMPARE(child<QComboBox>(&w, QStringLiteral("cbPilotoINI_3"))->currentData(Qt::UserRole).toInt(), carros[1]);

    // One string per knockout category, with its panel text, flags, minimum time ("-" when NULL)
    // and number of valid inscriptions in this event, ordered by name.
    auto categorias = [&f] {
        QStringList out;
        QSqlQuery q = store::exec(f.t.db(),
                                  QStringLiteral("select categoria, sigla, txt_painel, mata_mata, web, tree_mode, "
                                                 "tempo_minimo, (select count(*) from inscricao i where "
                                                 "i.cod_categoria=c.codigo and i.cod_evento=? and i.valido='S') "
                                                 "from categoria c where cod_campeonato=? and mata_mata='A' "
                                                 "order by categoria"),
                                  {f.evento, f.camp});
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                            q.value(6).isNull() ? QStringLiteral("-") : q.value(6).toString(), q.value(7).toString());
        return out;
    };
    // With positions 2 to 5 filled, only the duels 2X3 and 4X5 form, each with two inscribed cars
    // and no minimum time.
    const QStringList esperadas{QStringLiteral("ROD1 2X3|R1R1|2X3|A|N|3|-|2"),
                                QStringLiteral("ROD1 4X5|R1R2|4X5|A|N|3|-|2")};
    // Building twice must give the same two categories and still four inscriptions: no duplicates.
    for (int vez = 0; vez < 2; ++vez) {
        f.dialogs.clear();
        child<QAbstractButton>(&w, QStringLiteral("Button1"))->click();
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("OK"));
        QCOMPARE(categorias(), esperadas);
        QCOMPARE(f.scalar("select count(*) from inscricao where cod_evento=? and cod_categoria in "
                          "(select codigo from categoria where mata_mata='A')",
                          {f.evento}),
                 4);
    }
    // Round 1's positions copy the initial ones: position n holds carros[n - 2].
    for (int n = 2; n <= 5; ++n)
        QCOMPARE(w.carro(rodadas::colunaPosicao(QStringLiteral("ROD1_"), n)), carros[n - 2]);
    QCOMPARE(child<QComboBox>(&w, QStringLiteral("cbPlacaROD1_4"))->currentData(Qt::UserRole).toInt(), carros[2]);
    // The lanes see the new categories.
    QVERIFY(f.dm->qryCategoria->locate(QStringLiteral("CATEGORIA"), QStringLiteral("ROD1 4X5")));

    // A new car placed on position 4 is inscribed; the one it replaced keeps its inscription.
    escolheNaCaixa(&w, QStringLiteral("INI_4"), novo);
    child<QAbstractButton>(&w, QStringLiteral("Button1"))->click();
    QCOMPARE(f.scalar("select count(*) from inscricao where cod_evento=? and cod_categoria in "
                      "(select codigo from categoria where mata_mata='A')",
                      {f.evento}),
             5);
    QCOMPARE(categorias().size(), 2);
}

void TestRounds::pairsThatCannotBeSetUpAreNamed()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    semChave(f);
    QVector<int> c;
    for (int i = 0; i < 4; ++i)
        c << f.codVeiculo(f.novoCarro(QStringLiteral("80%1").arg(i), {}));
    const int linha = rodadas::garanteLinha(f.t.db(), f.evento);
    // Positions 2, 3, 18 and 19 are filled, so duels 2X3 and 18X19 would be needed.
    f.exec("update area_rodada set ini_2=?, ini_3=?, ini_18=?, ini_19=? where codigo=?", {c[0], c[1], c[2], c[3], linha});
    // Two categories with the duel's name, and a file whose table lacks the last duel's columns.
    for (int i = 0; i < 2; ++i)
        f.exec("insert into categoria (sigla, categoria, cod_campeonato, mata_mata) values ('D', 'ROD1 2X3', ?, 'A')",
               {f.camp});
    f.t.db().close();
    f.t.db().open();
    // The publication trigger names every column: an older file had none.
    f.exec("drop trigger tpv_area_rodada");
    f.exec("alter table area_rodada drop venc_rod1_18x19");
    f.dm->database().close();
    f.dm->database().open();

    // The window is opened only after the schema change, on a reopened data module connection.
    TfrmAreaRodada w(f.dm.get());
    child<QAbstractButton>(&w, QStringLiteral("Button1"))->click();
    // Both problems come in one message, one per line. Afterwards ROD1 18X19 does not exist, and
    // none of the four cars has an inscription.
    QCOMPARE(f.dialogs.lastText(),
             QStringLiteral("Há 2 categorias chamadas ROD1 2X3 neste campeonato: as inscrições do duelo não foram "
                            "criadas. Deixe só uma em Cadastros > Categorias.\n"
                            "A área de rodada deste banco de dados não tem as colunas VENC_ROD1_18X19 e "
                            "PERD_ROD1_18X19: a categoria ROD1 18X19 não foi criada."));
    QCOMPARE(f.scalar("select count(*) from categoria where categoria='ROD1 18X19'"), 0);
    QCOMPARE(f.scalar("select count(*) from inscricao where cod_evento=? and cod_veiculo in (?, ?, ?, ?)",
                      {f.evento, c[0], c[1], c[2], c[3]}),
             0);
}

void TestRounds::laterTabsEditTheirOwnRound()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int car = f.codVeiculo(f.novoCarro(QStringLiteral("777"), {}));
    TfrmAreaRodada w(f.dm.get());
    const int ini1 = f.scalar("select ini_1 from area_rodada where cod_evento=?", {f.evento});
    // The chosen positions sit on later tabs: rounds 2, 3, 4 and the final rank.
    for (const char *col : {"ROD2_1", "ROD3_2", "ROD4_20", "FIM_1"})
        escolheNaCaixa(&w, QLatin1String(col), car);
    // The sum of the four columns equals 4 * car only if each column holds the car; ini_1 must
    // keep its value.
    QCOMPARE(f.scalar("select rod2_1 + rod3_2 + rod4_20 + fim_1 from area_rodada where cod_evento=?", {f.evento}),
             4 * car);
    QCOMPARE(f.scalar("select ini_1 from area_rodada where cod_evento=?", {f.evento}), ini1);
    // Enter goes on to the next position of the same tab.
    w.show();
    auto *tab = child<QTabWidget>(&w, QStringLiteral("PageControl1"));
    // Tab index 2 holds round 2's positions.
    tab->setCurrentIndex(2);
    auto *box = child<QComboBox>(&w, QStringLiteral("cbPlacaROD2_1"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    // QTRY_COMPARE waits for the event loop, since the focus moves through events.
    QTRY_COMPARE(QApplication::focusWidget(), child<QComboBox>(&w, QStringLiteral("cbPlacaROD2_2")));
}

void TestRounds::savedDuelMarksTheWinnerOnScreenAndOnPaper()
{
    // The demo's latest event comes with round 1 built from its rank (and
    // raced: its winners go, the duel is raced again here).
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    // All of round 1's winners and losers are cleared, so only the duel raced here has a result.
    for (int p : rodadas::primeirasDoPar(1)) {
        const QString duelo = rodadas::nomeDuelo(1, p);
        f.exec(qPrintable(QStringLiteral("update area_rodada set %1=null, %2=null")
                              .arg(rodadas::colunaVencedor(duelo), rodadas::colunaPerdedor(duelo))));
    }
    const int rod = f.scalar("select codigo from categoria where cod_campeonato=? and categoria='ROD1 4X5'", {f.camp});
    QVERIFY(rod > 0);
    const int c4 = f.scalar("select rod1_4 from area_rodada where cod_evento=?", {f.evento});
    const int c5 = f.scalar("select rod1_5 from area_rodada where cod_evento=?", {f.evento});
    const QString p4 = f.value("select placa from veiculo where codigo=?", {c4}).toString();
    const QString p5 = f.value("select placa from veiculo where codigo=?", {c5}).toString();
    // Lane A holds the car of position 5 and wins.
    f.poe('A', rod, p5);
    f.poe('B', rod, p4);
    // Lane A has reaction 0.2 and total 8.0, against 0.3 and 9.0 on B, so A wins. A holds the car
    // of position 5, so the mark goes to position 5.
    SaveRequest r = f.pedido(LaneFixture::corrida(0.2, 8.0), LaneFixture::corrida(0.3, 9.0));
    const SaveOutcome o = f.rec->salvar(r);
    QVERIFY2(o.saved(), qPrintable(o.message));
    QCOMPARE(o.vencedor, QStringLiteral("A Ganhou"));

    TfrmAreaRodada w(f.dm.get());
    child<QTabWidget>(&w, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    // Among positions 2 to 19 of round 1, only position 5 shows the winner picture.
    for (int n = 2; n <= 19; ++n)
        QCOMPARE(!child<QLabel>(&w, QStringLiteral("imgROD1_%1").arg(n))->isHidden(), n == 5);

    reports::Saida saida;
    rpt::Document doc;
    // The document is captured instead of shown, so it can be written to PDF here.
    saida.visualiza = [&doc](const rpt::Document &d, QWidget *) { doc = d; };
    TfrmAreaRodada impresso(f.dm.get(), nullptr, saida);
    child<QAbstractButton>(&impresso, QStringLiteral("btnImprimir"))->click();
    QCOMPARE(doc.pages.size(), 1);
    const QString pdf = f.t.folder() + QStringLiteral("/chave.pdf");
    QVERIFY(rpt::writePdf(doc, pdf));
    const QSizeF a4 = pdftest::pageSizeMm(pdf);
    // The bracket page is A4 landscape, 297 × 210 mm, within 1 mm.
    QVERIFY(qAbs(a4.width() - 297) < 1 && qAbs(a4.height() - 210) < 1);
    const QString texto = pdftest::text(pdf);
    for (const QString &t : chaveamento::titulosDasColunas())
        QVERIFY2(texto.contains(t), qPrintable(t));
    QCOMPARE(texto.count(QStringLiteral("►")), 2);  // the winner, and the legend
    // The mark stands before 5º and the winner's plate, and position 4's loser has no mark.
    QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("►\\s*5º\\s+%1\\s").arg(p5))), qPrintable(texto));
    QVERIFY(!texto.contains(QStringLiteral("► 4º")));

    const QString png = f.t.folder() + QStringLiteral("/chave.png");
    // The queued file name answers the save dialog that btnSalvarImagem opens.
    f.dialogs.files << png;
    child<QAbstractButton>(&impresso, QStringLiteral("btnSalvarImagem"))->click();
    const QImage img(png);
    // 297 mm at 150 dpi is 297 / 25.4 × 150 ≈ 1753.9 pixels, so 1754; 210 mm gives ≈ 1240.2, hence
    // the tolerance of one pixel.
    QCOMPARE(img.width(), 1754);  // A4 landscape at 150 dpi
    QVERIFY(qAbs(img.height() - 1240) <= 1);
}

namespace {
// "0 101 102 …": positions 1 … 20, 0 for an empty place.
rodadas::Posicoes lePosicoes(const QString &texto)
{
    // Index 0 is unused, so out[n] is position n, and positions beyond the text stay 0. For
    // example, "7 0 9" gives out[1] = 7, out[2] = 0 and out[3] = 9.
    rodadas::Posicoes out(rodadas::kPosicoes + 1, 0);
    const QStringList partes = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < partes.size(); ++i)
        out[i + 1] = partes.at(i).toInt();
    return out;
}
}  // namespace

// In these rows each winner takes the pair's first place and the loser the next one. In the odd
// round, 2=3 gives "3 2", while 8=8 leaves 8 and 9 as they are. The gaps row pairs 2/3, 4/5, 6/7
// and 8/9: pair 2/3 has an empty place and is neither moved nor pending. pendentes lists the first
// place of each pair whose winner is missing, like 5, or not one of its two cars, like 99 for pair
// 3/4.
void TestRounds::roundRules_data()
{
    QTest::addColumn<int>("rodada");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("vencedores");  // "first position=car"
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QString>("pendentes");
    const QString cheio = QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
    QTest::newRow("odd round: lower places win, 1 and 20 wait")
        << 1 << cheio << "2=3,4=5,6=7,8=8,10=11,12=12,14=15,16=16,18=19"
        << "1 3 2 5 4 7 6 8 9 11 10 12 13 15 14 16 17 19 18 20" << "";
    QTest::newRow("even round pairs from 1")
        << 2 << cheio << "1=2,3=3,5=6,7=7,9=10,11=11,13=14,15=15,17=18,19=20"
        << "2 1 3 4 6 5 7 8 10 9 11 12 14 13 15 16 18 17 20 19" << "";
    // Gaps in the initial rank: a place beside an empty one races nothing and keeps its car.
    QTest::newRow("gaps keep their places")
        << 1 << "7 0 9 10 11 0 0 14 15" << "4=11,8=15"
        << "7 0 9 11 10 0 0 15 14" << "";
    QTest::newRow("undecided and stale winners are named")
        << 2 << "1 2 3 4 5 6" << "1=2,3=99"
        << "2 1 3 4 5 6" << "3,5";
    QTest::newRow("twelve cars, even round") << 4 << "1 2 3 4 5 6 7 8 9 10 11 12"
                                              << "1=1,3=4,5=6,7=7,9=10,11=12"
                                              << "1 2 4 3 6 5 7 8 10 9 12 11" << "";
}

void TestRounds::roundRules()
{
    QFETCH(int, rodada);
    QFETCH(QString, antes);
    QFETCH(QString, vencedores);
    QFETCH(QString, depois);
    QFETCH(QString, pendentes);
    rodadas::Vencedores venc;
    // "4=11" becomes the entry 4 → 11: the pair's first position maps to the winning car.
    for (const QString &v : vencedores.split(QLatin1Char(','), Qt::SkipEmptyParts))
        venc.insert(v.section(QLatin1Char('='), 0, 0).toInt(), v.section(QLatin1Char('='), 1).toInt());
    QCOMPARE(rodadas::resultado(rodada, lePosicoes(antes), venc), lePosicoes(depois));
    QStringList faltam;
    // The pending first positions are joined with commas and compared with the row's text; an
    // empty string means none.
    for (int p : rodadas::pendentes(rodada, lePosicoes(antes), venc))
        faltam << QString::number(p);
    QCOMPARE(faltam.join(QLatin1Char(',')), pendentes);
}

namespace {
// The event's row as the round area holds it.
QVector<int> daLinha(LaneFixture &f, const QString &prefixo)
{
    const rodadas::Posicoes p = rodadas::posicoes(rodadas::leLinha(f.t.db(), f.evento), prefixo);
    // mid(1) drops the unused index 0, so element i is position i + 1.
    return p.mid(1);
}

// Every duel of a round decided in one go: the upper place wins.
void decideRodada(LaneFixture &f, int rodada)
{
    // For each pair with both places filled, the car on the first place is passed as winner and
    // the next one as loser; pairs with an empty place are skipped.
    const rodadas::Posicoes p = rodadas::posicoes(rodadas::leLinha(f.t.db(), f.evento), rodadas::prefixoRodada(rodada));
    for (int par : rodadas::primeirasDoPar(rodada))
        if (p[par] > 0 && p[par + 1] > 0)
            rodadas::decideDuelo(f.t.db(), f.evento, rodadas::nomeDuelo(rodada, par), p[par], p[par + 1]);
}

QString categoriasDaRodada(LaneFixture &f, int rodada)
{
    QStringList out;
    // Categories whose names start with "ROD<round> " are listed by sigla, each with its
    // inscription count for this event, and joined into one string with spaces.
    QSqlQuery q = store::exec(f.t.db(),
                              QStringLiteral("select categoria, sigla, txt_painel, (select count(*) from inscricao i "
                                             "where i.cod_categoria=c.codigo and i.cod_evento=?) from categoria c "
                                             "where cod_campeonato=? and categoria starting with ? order by sigla"),
                              {f.evento, f.camp, QStringLiteral("ROD%1 ").arg(rodada)});
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                 q.value(3).toString());
    return out.join(QLatin1Char(' '));
}
}  // namespace

void TestRounds::roundsToTheFinalRank()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    semChave(f);
    // Seven cars on places 1 … 8 with place 6 empty.
    QVector<int> c(9, 0);
    for (int n = 1; n <= 8; ++n)
        if (n != 6)
            c[n] = f.codVeiculo(f.novoCarro(QStringLiteral("70%1").arg(n), {}));
    const int linha = rodadas::garanteLinha(f.t.db(), f.evento);
    for (int n = 1; n <= 8; ++n)
        if (c[n])
            f.exec(qPrintable(QStringLiteral("update area_rodada set ini_%1=? where codigo=?").arg(n)), {c[n], linha});

    TfrmAreaRodada w(f.dm.get());
    // The dialogs are cleared before each click, so lastText is the message of that click alone.
    auto clica = [&](const char *botao) {
        f.dialogs.clear();
        child<QAbstractButton>(&w, QLatin1String(botao))->click();
        return f.dialogs.lastText();
    };
    // Button2 builds round 2 and is refused while round 1 does not exist; Button1 builds round 1.
    QCOMPARE(clica("Button2"), QStringLiteral("A rodada 1 ainda não foi montada."));
    QCOMPARE(clica("Button1"), QStringLiteral("OK"));
    // Place 1 waits in round 1. Pairs 6X7 and 8X9 each have an empty place, so only 2X3 and 4X5
    // are formed.
    QCOMPARE(categoriasDaRodada(f, 1), QStringLiteral("ROD1 2X3|R1R1|2X3|2 ROD1 4X5|R1R2|4X5|2"));
    // Round 2 is refused while any round 1 duel has no winner, and the refusal names both duels.
    // No ROD2 category is created.
    const QString recusa = clica("Button2");
    QVERIFY2(recusa.startsWith(QStringLiteral("A rodada 1 ainda tem duelo sem vencedor: ROD1 2X3, ROD1 4X5.")),
             qPrintable(recusa));
    QCOMPARE(f.scalar("select count(*) from categoria where categoria starting with 'ROD2 '"), 0);

    // 2X3 by the timing (lower place wins), 4X5: car 5 absent, W.O. — a cancelled
    // confirmation first changes nothing.
    rodadas::decideDuelo(f.t.db(), f.evento, QStringLiteral("ROD1 2X3"), c[3], c[2]);
    // The first answer cancels the W.O. confirmation: the winner column stays NULL, read here as
    // 0.
    f.dialogs.answers << false;
    w.perdeuWOClick(QStringLiteral("ROD1_5"));
    QCOMPARE(f.scalar("select coalesce(venc_rod1_4x5, 0) from area_rodada"), 0);
    f.dialogs.answers << true;
    // The confirmed W.O. on position 5 makes car 4 the winner and car 5 the loser. The W.O. label
    // shows on 5, and the winner picture on 4.
    w.perdeuWOClick(QStringLiteral("ROD1_5"));
    QVERIFY(f.dialogs.shown.last().text.contains(QStringLiteral("por W.O.")));
    QCOMPARE(f.scalar("select venc_rod1_4x5 from area_rodada"), c[4]);
    QCOMPARE(f.scalar("select perd_rod1_4x5 from area_rodada"), c[5]);
    QVERIFY(!child<QLabel>(&w, QStringLiteral("woROD1_5"))->isHidden());
    QVERIFY(!child<QLabel>(&w, QStringLiteral("imgROD1_4"))->isHidden());
    QVERIFY(child<QLabel>(&w, QStringLiteral("woROD1_4"))->isHidden());
    // A position that races no duel in this round.
    w.ganhouClick(QStringLiteral("ROD1_1"));
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("A posição 1º não disputa duelo nesta rodada."));

    for (int vez = 0; vez < 2; ++vez)
        QCOMPARE(clica("Button2"), QStringLiteral("OK"));
    // Winners take the pair's first place: c3 goes to place 2 and c4 stays on 4. Place 1 keeps c1,
    // place 6 stays empty and places 7 and 8 are unchanged.
    QCOMPARE(daLinha(f, rodadas::prefixoRodada(2)).mid(0, 9),
             (QVector<int>{c[1], c[3], c[2], c[4], c[5], 0, c[7], c[8], 0}));
    // Round 2 pairs from place 1. 5X6 is missing because 6 is empty; 7X8, the fourth pair, gets
    // sigla R2R4.
    QCOMPARE(categoriasDaRodada(f, 2),
             QStringLiteral("ROD2 1X2|R2R1|1X2|2 ROD2 3X4|R2R2|3X4|2 ROD2 7X8|R2R4|7X8|2"));
    QVERIFY(f.dm->qryCategoria->locate(QStringLiteral("CATEGORIA"), QStringLiteral("ROD2 7X8")));

    // Round 2 decided: 1X2 by hand for the lower place, replacing the timing's winner.
    decideRodada(f, 2);
    f.dialogs.answers << true;
    w.ganhouClick(QStringLiteral("ROD2_2"));
    QVERIFY(f.dialogs.shown.last().text.contains(QStringLiteral("será substituído")));
    QCOMPARE(f.scalar("select venc_rod2_1x2 from area_rodada"), c[3]);
    QVERIFY(!child<QLabel>(&w, QStringLiteral("imgROD2_2"))->isHidden());
    QVERIFY(child<QLabel>(&w, QStringLiteral("imgROD2_1"))->isHidden());

    QCOMPARE(clica("Button3"), QStringLiteral("OK"));
    // Round 3 starts from round 2: 1X2 won by c3 swaps places 1 and 2, and 3X4 won by c2 keeps its
    // order. Its only pairs are 2X3 and 4X5, because 6 is empty and place 9 has no car.
    QCOMPARE(daLinha(f, rodadas::prefixoRodada(3)).mid(0, 8), (QVector<int>{c[3], c[1], c[2], c[4], c[5], 0, c[7], c[8]}));
    QCOMPARE(categoriasDaRodada(f, 3), QStringLiteral("ROD3 2X3|R3R1|2X3|2 ROD3 4X5|R3R2|4X5|2"));
    QVERIFY(clica("btnRankFinal").contains(QStringLiteral("A rodada 4 ainda não foi montada.")));
    decideRodada(f, 3);
    QCOMPARE(clica("Button4"), QStringLiteral("OK"));
    // Round 4 left with 7X8 undecided: the final rank waits for it.
    rodadas::decideDuelo(f.t.db(), f.evento, QStringLiteral("ROD4 1X2"), c[1], c[3]);
    rodadas::decideDuelo(f.t.db(), f.evento, QStringLiteral("ROD4 3X4"), c[4], c[2]);
    // The final rank is refused while a round 4 duel is open, and the refusal names it.
    QVERIFY(clica("btnRankFinal").contains(QStringLiteral("ROD4 7X8")));
    rodadas::decideDuelo(f.t.db(), f.evento, QStringLiteral("ROD4 7X8"), c[8], c[7]);
    QCOMPARE(clica("btnRankFinal"), QStringLiteral("OK"));
    // Round 4 had c3, c1, c2, c4, c5, 0, c7, c8. The winners c1, c4 and c8 take the first place of
    // 1X2, 3X4 and 7X8, which gives c1, c3, c4, c2, c5, 0, c8, c7.
    QCOMPARE(daLinha(f, rodadas::prefixoFinal()).mid(0, 9), (QVector<int>{c[1], c[3], c[4], c[2], c[5], 0, c[8], c[7], 0}));
    // The final rank creates no categories.
    QCOMPARE(f.scalar("select count(*) from categoria where categoria starting with 'ROD5' or categoria starting with 'FIM'"), 0);
    // The final rank also fills the FIM boxes: place 2 shows c3.
    QCOMPARE(child<QComboBox>(&w, QStringLiteral("cbPlacaFIM_2"))->currentData(Qt::UserRole).toInt(), c[3]);

    // The printed list: every round, the W.O. and the final rank.
    reports::Saida saida;
    rpt::Document doc;
    saida.visualiza = [&doc](const rpt::Document &d, QWidget *) { doc = d; };
    TfrmAreaRodada impresso(f.dm.get(), nullptr, saida);
    child<QAbstractButton>(&impresso, QStringLiteral("btnImprimir"))->click();
    const QString pdf = f.t.folder() + QStringLiteral("/lista.pdf");
    QVERIFY(rpt::writePdf(doc, pdf));
    const QString texto = pdftest::text(pdf);
    // The only W.O. is car 705, printed at place 5 with its name.
    QCOMPARE(texto.count(QStringLiteral("(W.O.)")), 1);
    QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("5º\\s+705\\s+TESTE\\s+\\(W.O.\\)"))), qPrintable(texto));
    // 2 + 3 + 2 + 3 decided duels, each winner marked once, and the legend.
    QCOMPARE(texto.count(QStringLiteral("►")), 11);
}

void TestRounds::reviewMovesAWinnerAndTheNextRoundFollows()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    // The demo's latest event: round 1 built from its rank.
    const int rod = f.scalar("select codigo from categoria where cod_campeonato=? and categoria='ROD1 2X3'", {f.camp});
    const int c2 = f.scalar("select rod1_2 from area_rodada where cod_evento=?", {f.evento});
    const int c3 = f.scalar("select rod1_3 from area_rodada where cod_evento=?", {f.evento});
    const QString p2 = f.value("select placa from veiculo where codigo=?", {c2}).toString();
    const QString p3 = f.value("select placa from veiculo where codigo=?", {c3}).toString();
    f.poe('A', rod, p3);
    f.poe('B', rod, p2);
    SaveRequest r = f.pedido(LaneFixture::corrida(0.2, 8.0), LaneFixture::corrida(0.3, 9.0));
    // The demo raced this duel already: the re-run asks before its winner replaces the recorded one.
    f.dialogs.answers << true;
    QVERIFY(f.rec->salvar(r).saved());
    QCOMPARE(f.scalar("select venc_rod1_2x3 from area_rodada where cod_evento=?", {f.evento}), c3);
    for (int rodada = 1; rodada <= 1; ++rodada)
        decideRodada(f, rodada);  // the others: the upper place wins
    // decideRodada gave 2X3 to the car on place 2; this call puts back the timed winner, c3.
    rodadas::decideDuelo(f.t.db(), f.evento, QStringLiteral("ROD1 2X3"), c3, c2);  // the timed result stands
    QVERIFY(rodadas::montaEtapa(f.t.db(), f.camp, f.evento, 2).recusa.isEmpty());
    QCOMPARE(f.scalar("select rod2_2 from area_rodada where cod_evento=?", {f.evento}), c3);
    const QString antes = categoriasDaRodada(f, 2);

    // The review disqualifies the winner's run: the loser wins, round 2 built again follows.
    const int corrida = f.scalar("select max(codigo) from resultados where cod_categoria=? and cod_veiculo=?", {rod, c3});
    QVERIFY(revisao::mudaStatus(f.t.db(), corrida, QStringLiteral("Desclass")));
    // With c3's run disqualified, redecideDuelo returns the new winner, c2, and records c3 as the
    // loser. Rebuilding round 2 then moves c2 to place 2 and c3 to place 3.
    QCOMPARE(rodadas::redecideDuelo(f.t.db(), f.evento, rod), c2);
    QCOMPARE(f.scalar("select perd_rod1_2x3 from area_rodada where cod_evento=?", {f.evento}), c3);
    QVERIFY(rodadas::montaEtapa(f.t.db(), f.camp, f.evento, 2).recusa.isEmpty());
    QCOMPARE(f.scalar("select rod2_2 from area_rodada where cod_evento=?", {f.evento}), c2);
    QCOMPARE(f.scalar("select rod2_3 from area_rodada where cod_evento=?", {f.evento}), c3);
    // No category twice; the car now placed is inscribed in its new duel.
    QCOMPARE(categoriasDaRodada(f, 2).split(QLatin1Char(' ')).size(), antes.split(QLatin1Char(' ')).size());
    QCOMPARE(f.scalar("select count(*) from inscricao i join categoria c on c.codigo=i.cod_categoria where "
                      "c.categoria='ROD2 1X2' and i.cod_evento=? and i.cod_veiculo=?",
                      {f.evento, c2}),
             1);
    // Both runs disqualified: the duel is open again and round 3 waits for it.
    const int outra = f.scalar("select max(codigo) from resultados where cod_categoria=? and cod_veiculo=?", {rod, c2});
    revisao::mudaStatus(f.t.db(), outra, QStringLiteral("Desclass"));
    // With both runs disqualified, redecideDuelo returns 0. The duel has no winner, so building
    // round 2 is refused with its name.
    QCOMPARE(rodadas::redecideDuelo(f.t.db(), f.evento, rod), 0);
    QVERIFY(rodadas::montaEtapa(f.t.db(), f.camp, f.evento, 2).recusa.contains(QStringLiteral("ROD1 2X3")));
    // A category that is no duel is left alone.
    QCOMPARE(rodadas::redecideDuelo(f.t.db(), f.evento, f.categoria("DIA")), 0);
}

// The console's computer (the data module's connection) and the
// registration computer (a connection of its own) on one database file.
void TestRounds::callListOfTwoComputers()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    // console is the data module's connection. inscricao is a clone of the test database's
    // connection under its own name and must be opened here and closed at the end.
    const QSqlDatabase console = f.dm->database();
    QSqlDatabase inscricao = QSqlDatabase::cloneDatabase(f.t.db(), QStringLiteral("inscricao"));
    QVERIFY(inscricao.open());
    // A round duel is shown by its name, and a typed pair as sigla:plateAXplateB; a lone car
    // leaves nothing after the X.
    auto pares = [&f](const QSqlDatabase &db) {
        QStringList out;
        for (const fila::Par &p : fila::lista(db, f.evento))
            out << (p.duelo.isEmpty() ? QStringLiteral("%1:%2X%3").arg(p.siglaA, p.placaA, p.placaB) : p.duelo);
        return out.join(QLatin1Char(' '));
    };
    // The demo's round 1 is raced: round 2 builds, and its duels join the list
    // in the order they race, once however often followed.
    QVERIFY(rodadas::montaEtapa(console, f.camp, f.evento, 2).recusa.isEmpty());
    // Both connections report round 2 and see the same list: following it twice adds no duplicate.
    QCOMPARE(fila::acompanhaRodada(inscricao, f.camp, f.evento), 2);
    QCOMPARE(fila::acompanhaRodada(console, f.camp, f.evento), 2);
    const QString duelos = pares(console);
    QCOMPARE(duelos, QStringLiteral("ROD2 1X2 ROD2 3X4 ROD2 5X6 ROD2 7X8 ROD2 9X10 ROD2 11X12"));
    QCOMPARE(duelos, pares(inscricao));

    // Pairs typed ahead on the registration computer; what it refuses.
    const int dia = f.categoria("DIA");
    QString a, b;
    a = f.carro(dia);
    b = f.carro(dia, true, 1);
    const QString fora = f.novoCarro(QStringLiteral("4321"), {});
    // Each attempt gives the error text expected, or an empty string when the pair is accepted. a
    // and b are approved cars of DIA, and fora is a car with no category.
    const struct {
        QString placaA, placaB, erro;
    } tentativas[] = {
        {QString(), QString(), QStringLiteral("Digite o número de pelo menos um carro.")},
        {QStringLiteral("9999"), b, QStringLiteral("O carro 9999 não está cadastrado neste campeonato.")},
        {a, fora, QStringLiteral("O carro 4321 não está inscrito (aprovado) nesta categoria.")},
        {a, b, QString()},
        {b, QString(), QString()},
    };
    for (const auto &t : tentativas)
        QCOMPARE(fila::inclui(inscricao, f.camp, f.evento, {0, dia, t.placaA, dia, t.placaB, {}, {}, {}}), t.erro);
    // The two accepted pairs come after round 2's duels, in the order they were typed.
    QCOMPARE(pares(console), duelos + QStringLiteral(" DIA:%1X%2 DIA:%3X").arg(a, b, b));

    // The console races the first duel: saved, it leaves the list; the next one,
    // decided by W.O. on the round area, leaves it at the registration computer's next look.
    const int rod = f.scalar("select codigo from categoria where cod_campeonato=? and categoria='ROD2 1X2'", {f.camp});
    const rodadas::Posicoes p = rodadas::posicoes(rodadas::leLinha(console, f.evento), rodadas::prefixoRodada(2));
    const QString p1 = f.value("select placa from veiculo where codigo=?", {p[1]}).toString();
    const QString p2 = f.value("select placa from veiculo where codigo=?", {p[2]}).toString();
    f.poe('A', rod, p1);
    f.poe('B', rod, p2);
    SaveRequest r = f.pedido(LaneFixture::corrida(0.2, 8.0), LaneFixture::corrida(0.3, 9.0));
    QVERIFY(f.rec->salvar(r).saved());
    // The console's save of the first duel removes it from the list, as the registration computer
    // also sees.
    QVERIFY(fila::salvou(console, f.evento, {0, r.a.codCateg, r.a.placa, r.b.codCateg, r.b.placa, {}, {}, {}}));
    QVERIFY(!pares(inscricao).contains(QStringLiteral("ROD2 1X2")));
    rodadas::decideDuelo(console, f.evento, QStringLiteral("ROD2 3X4"), p[3], p[4], rodadas::Decisao::WO);
    fila::acompanhaRodada(inscricao, f.camp, f.evento);
    QVERIFY(pares(console).startsWith(QStringLiteral("ROD2 5X6")));
    // After the registration computer follows the round again, the W.O. duel 3X4 is gone as well.
    // duelosPorWO maps the duel's name to its absent car, p[4].
    QCOMPARE(rodadas::duelosPorWO(inscricao, f.evento).value(QStringLiteral("ROD2 3X4")), p[4]);

    // The typed pair saved with its cars on exchanged lanes leaves; the lone car stays.
    QVERIFY(fila::salvou(console, f.evento, {0, dia, b, dia, a, {}, {}, {}}));
    QVERIFY(!fila::salvou(inscricao, f.evento, {0, dia, b, dia, a, {}, {}, {}}));
    QVERIFY(pares(inscricao).endsWith(QStringLiteral("DIA:%1X").arg(b)));
    QVERIFY(!pares(inscricao).contains(QStringLiteral("DIA:%1X%2").arg(a, b)));
    inscricao.close();
}

void TestRounds::reviewChangesStatusMovesAndPunishesOnce()
{
    LaneFixture f(true);
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int dia = f.categoria("DIA");
    const int tra = f.categoria("TRA");  // minimum 6.500
    const int hc = f.categoria("HC");
    const int out = f.categoria("OUT");  // no minimum
    f.exec("update categoria set tempo_minimo=6.4 where codigo=?", {hc});
    const int car = f.codVeiculo(f.novoCarro(QStringLiteral("555"), {dia, tra}));
    // Each inserted run is valid, on the left lane, with reaction 0.3, no penalty and tfinal =
    // tpista + 0.3.
    auto corrida = [&](int categ, const char *bateria, double tpista) {
        f.exec("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, status, bateria, data, "
               "hora, reacao, tpista, tfinal, tpenalizacao) values (?, ?, ?, 'Esquerda', 'Valido', ?, current_date, "
               "current_time, 0.3, ?, ?, 0)",
               {f.evento, car, categ, bateria, tpista, tpista + 0.3});
    };
    corrida(dia, "1", 6.4);
    corrida(dia, "2", 6.4);
    corrida(tra, "1", 7.0);
    // The jeep sum of 75.5 s is shown as 1:15,500.
    f.exec("insert into result_jeep (cod_evento, cod_veiculo, cod_categoria, bateria, total_sec) values (?, ?, ?, '1', 75.5)",
           {f.evento, car, dia});

    TfrmCadDesclassica w(f.dm.get());
    w.abreVeiculo(car);
    QCOMPARE(child<QLabel>(&w, QStringLiteral("lblVeiculo"))->text(), QStringLiteral("555 GOL"));
    QCOMPARE(w.qryResultPiloto->recordCount(), 3);
    QCOMPARE(w.qryResultPiloto->value(2, QStringLiteral("SIGLA")).toString(), QStringLiteral("TRA"));
    QCOMPARE(child<QLabel>(&w, QStringLiteral("lblMinutos"))->text(), QStringLiteral("1:15,500"));

    auto status = [&](int row) {
        return f.value("select status from resultados where codigo=?",
                       {w.qryResultPiloto->value(row, QStringLiteral("CODIGO"))})
            .toString();
    };
    // The reason typed goes with the decision (the results site shows it) and
    // belongs to it: a later decision without one clears it.
    auto motivo = [&](int row) {
        return f.value("select motivo from resultados where codigo=?",
                       {w.qryResultPiloto->value(row, QStringLiteral("CODIGO"))});
    };
    auto *edtMotivo = child<QLineEdit>(&w, QStringLiteral("edtMotivo"));
    // The typed reason is trimmed before it is stored. The edit box is cleared after the decision,
    // and the grid row shows the new status.
    w.qryResultPiloto->setCurrentIndex(2);
    edtMotivo->setText(QStringLiteral("  Pneu fora da faixa  "));
    child<QAbstractButton>(&w, QStringLiteral("SpeedButton2"))->click();
    QCOMPARE(status(2), QStringLiteral("Desclass"));
    QCOMPARE(motivo(2).toString(), QStringLiteral("Pneu fora da faixa"));
    QCOMPARE(edtMotivo->text(), QString());
    QCOMPARE(w.qryResultPiloto->text(QStringLiteral("STATUS")), QStringLiteral("Desclass"));
    // Marking the run valid again, with no reason typed, sets motivo to NULL.
    child<QAbstractButton>(&w, QStringLiteral("SpeedButton1"))->click();
    QCOMPARE(status(2), QStringLiteral("Valido"));
    QVERIFY(motivo(2).isNull());

    // Moves of a 6.400 s run: under TRA's 6.500 it is disqualified, at HC's 6.400 or into OUT it keeps its status.
    const struct {
        int row;
        int categ;
        const char *status;
    } moves[] = {{0, hc, "Valido"}, {0, out, "Valido"}, {1, tra, "Desclass"}, {1, out, "Desclass"}};
    for (const auto &m : moves) {
        w.qryResultPiloto->setCurrentIndex(m.row);
        f.dialogs.modals << escolheCategoria(m.categ);
        child<QAbstractButton>(&w, QStringLiteral("SpeedButton4"))->click();
        QCOMPARE(f.scalar("select cod_categoria from resultados where codigo=?",
                          {w.qryResultPiloto->value(m.row, QStringLiteral("CODIGO"))}),
                 m.categ);
        QCOMPARE(status(m.row), QString::fromLatin1(m.status));
    }
    // A cancelled picker changes nothing.
    const QString antes = f.value("select list(cod_categoria || status) from resultados where cod_veiculo=?", {car}).toString();
    child<QAbstractButton>(&w, QStringLiteral("SpeedButton4"))->click();
    QCOMPARE(f.value("select list(cod_categoria || status) from resultados where cod_veiculo=?", {car}).toString(), antes);

    // The jeep penalty goes on once; the label follows at once.
    for (int vez = 0; vez < 2; ++vez)
        child<QAbstractButton>(&w, QStringLiteral("dxButton4"))->click();
    QCOMPARE(f.value("select total_sec from result_jeep where cod_veiculo=?", {car}).toDouble(), 1875.5);
    QCOMPARE(child<QLabel>(&w, QStringLiteral("lblMinutos"))->text(), QStringLiteral("31:15,500"));
    QCOMPARE(f.dialogs.lastText(),
             QStringLiteral("Esta soma já está desclassificada (30 minutos somados); nada foi alterado."));
}

void TestRounds::reviewOfACarWithoutRuns()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int car = f.codVeiculo(f.novoCarro(QStringLiteral("556"), {}));
    TfrmCadDesclassica w(f.dm.get());
    // Count and sum of the run codes together act as a fingerprint of the resultados table.
    const QString antes = f.value("select count(*) || '-' || sum(codigo) from resultados").toString();
    // Before a car is chosen and with empty lists, no button writes anything.
    for (int vez = 0; vez < 2; ++vez) {
        for (const char *b : {"SpeedButton1", "SpeedButton2", "SpeedButton4", "dxButton4"})
            child<QAbstractButton>(&w, QLatin1String(b))->click();
        w.abreVeiculo(car);
        QCOMPARE(w.qryResultPiloto->recordCount(), 0);
        QCOMPARE(w.qryResult_jeep->recordCount(), 0);
    }
    QCOMPARE(f.value("select count(*) || '-' || sum(codigo) from resultados").toString(), antes);
    QVERIFY(f.dialogs.shown.isEmpty());
    // The picker, cancelled, keeps what the lists showed.
    child<QAbstractButton>(&w, QStringLiteral("SpeedButton3"))->click();
    QCOMPARE(child<QLabel>(&w, QStringLiteral("lblVeiculo"))->text(), QStringLiteral("556 GOL"));
}

// A saved duel, then the review: the run's shark-tank copy, the category
// record it set and the duel's winner follow each decision.
void TestRounds::reviewReachesTheCopyTheRecordAndTheDuel()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    semChave(f);
    const QSqlDatabase db = f.t.db();
    // The duel category is made by hand, with no area_rodada positions filled; the event's row is
    // inserted empty below.
    f.exec("insert into categoria (sigla, categoria, cod_campeonato, txt_painel, mata_mata, tree_mode) "
           "values ('R1', 'ROD1 2X3', ?, 'R1', 'A', 1)",
           {f.camp});
    const int rod = f.categoria("R1");
    const int shk = f.categoria("SHK");
    const QString p1 = f.novoCarro(QStringLiteral("601"), {rod}), p2 = f.novoCarro(QStringLiteral("602"), {rod});
    const int c2 = f.codVeiculo(p2);
    f.exec("insert into area_rodada (cod_evento) values (?)", {f.evento});
    f.poe('A', rod, p1);
    f.poe('B', rod, p2);
    // Here lane B is faster, 0.2 and 8.0 against 0.3 and 9.0, so car 602 wins and its run sets the
    // 8.0 record.
    SaveRequest r = f.pedido(LaneFixture::corrida(0.3, 9.0), LaneFixture::corrida(0.2, 8.0));
    QVERIFY(f.rec->salvar(r).saved());
    const int run = f.scalar("select codigo from resultados where cod_veiculo=? and cod_categoria=?", {c2, rod});
    // The records are brought up to date so that the category holds the duel run's record before
    // the review.
    records::atualiza(db, f.camp);

    // estado reads the statuses of the run's shark-tank copies, the category's record time and
    // holder, and the duel's winner, or "-" when there is none.
    auto estado = [&] {
        return QStringList{
            f.value("select list(status) from resultados where cod_resultado=? and sharktank='S'", {run}).toString(),
            f.value("select record_tempo || ' ' || record_piloto from categoria where codigo=?", {rod}).toString(),
            f.value("select coalesce(cast(venc_rod1_2x3 as varchar(12)), '-') from area_rodada where cod_evento=?",
                    {f.evento}).toString()};
    };
    const QStringList decidido{QStringLiteral("Valido"), QStringLiteral("8.000000000000000 #602 - TESTE"),
                               QString::number(c2)};
    QCOMPARE(estado(), decidido);
    // Disqualified: the copy too, the record goes up to the other car's run,
    // and the duel to the car whose run still stands.
    QVERIFY(revisao::mudaStatus(db, run, QStringLiteral("Desclass")));
    QCOMPARE(estado(), (QStringList{QStringLiteral("Desclass"), QStringLiteral("9.000000000000000 #601 - TESTE"),
                                    QString::number(f.codVeiculo(p1))}));
    // Valid again: all back.
    QVERIFY(revisao::mudaStatus(db, run, QStringLiteral("Valido")));
    QCOMPARE(estado(), decidido);
    // Moved into the shark tank: stored there once, and gone from the duel
    // and its category's record. Moved back, all returns.
    QCOMPARE(revisao::transfere(db, run, shk), QStringLiteral("Valido"));
    QCOMPARE(estado(), (QStringList{QString(), QStringLiteral("9.000000000000000 #601 - TESTE"), QStringLiteral("-")}));
    QCOMPARE(revisao::transfere(db, run, rod), QStringLiteral("Valido"));
    QCOMPARE(estado(), decidido);
}

void TestRounds::minutesLabel_data()
{
    QTest::addColumn<double>("segundos");
    QTest::addColumn<QString>("texto");
    // Seconds are shown as minutes:seconds,milliseconds; 75.5 gives 1:15,500.
    QTest::newRow("75.5") << 75.5 << "1:15,500";
    QTest::newRow("65.123") << 65.123 << "1:05,123";
    QTest::newRow("under a minute") << 9.87 << "0:09,870";
    // 59.9996 rounds to 60.000 s and is carried into the minutes, giving 1:00,000 rather than
    // 0:60,000.
    QTest::newRow("rounds up to a minute") << 59.9996 << "1:00,000";
}

void TestRounds::minutesLabel()
{
    QFETCH(double, segundos);
    QFETCH(QString, texto);
    QCOMPARE(revisao::minutosTexto(segundos), texto);
}

QTEST_MAIN(TestRounds)
#include "tst_rounds.moc"
