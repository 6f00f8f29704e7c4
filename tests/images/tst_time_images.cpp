// The time images on a real database with stored runs: which runs make a
// pair, the marks, the names of the files and folders, the transparency,
// the cards, and a file that cannot be written.

#include <QtTest>
#include <QSqlQuery>

#include "AoVivo.h"
#include "Dialogs.h"
#include "NamedQuery.h"
#include "ProgramFolder.h"
#include "ReportConventions.h"
#include "RunPairs.h"
#include "TDM.h"
#include "TestDatabase.h"
#include "TfrmImgTempoCarros.h"
#include "TfrmImgTemposVideo.h"
#include "TimeDrawing.h"

#include <QDir>
#include <QImageReader>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

using namespace images;

namespace {

// Provides a test database holding one championship, one event on a fixed date and the PRO
// category, opened through TDM with its event and championship queries aimed at them. Fields are
// built in declaration order, so db exists before dm.
struct Pista {
    TestDatabase db;
    TDM dm;
    dlg::ScriptedDialogs dialogs;
    // Holds the codes returned by the constructor's inserts; they stay at zero until then.
    int camp = 0, evento = 0, pro = 0;
    const QDate dia{2024, 3, 5};

    explicit Pista(const QString &nomeEvento = QStringLiteral("FINAL"))
    {
        // Points the program folder at the database's folder so that every output folder lands
        // beside it. The destructor clears it, so one test does not leave it set for the next.
        setProgramFolder(db.folder());
        camp = insert("insert into campeonato (campeonato) values ('COPA SUL') returning codigo");
        evento = insert("insert into evento (evento, data, cod_campeonato) values (?, ?, ?) returning codigo",
                        {nomeEvento, dia, camp});
        pro = insert("insert into categoria (sigla, categoria, cod_campeonato) values ('PRO', 'PRO STREET', ?) "
                     "returning codigo",
                     {camp});
        dm.openDatabase(db.path());
        dm.qryEvento->setParam(QStringLiteral("codigo"), evento);
        dm.qryCampeonato->setParam(QStringLiteral("codigo"), camp);
        dm.qryCampeonato->open();
    }
    ~Pista() { setProgramFolder(QString()); }

    // Prepares the statement, binds the values positionally, and returns column 0 of the first
    // row. This is why every statement passed here ends in "returning codigo". Any failure ends
    // the whole test run through qFatal.
    int insert(const char *sql, const QVariantList &values = {})
    {
        QSqlQuery q(db.db());
        q.prepare(QString::fromUtf8(sql));
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            qFatal("%s", qPrintable(q.lastError().text()));
        return q.value(0).toInt();
    }
    // Adds a vehicle to this championship and a valid registration in the event, in categ or, when
    // categ is 0, in PRO. Returns the vehicle's code.
    int carro(const char *placa, const QString &piloto, int categ = 0)
    {
        const int v = insert("insert into veiculo (placa, piloto, veiculo, cod_campeonato) values (?, ?, 'OPALA', ?) "
                             "returning codigo",
                             {QString::fromUtf8(placa), piloto, camp});
        insert("insert into inscricao (cod_evento, cod_categoria, cod_veiculo, valido) values (?, ?, ?, 'S') "
               "returning codigo",
               {evento, categ ? categ : pro, v});
        return v;
    }
    // Stores a run in heat 2 with a reaction of 0.25 and fixed splits and speed. The track time is
    // tfinal minus 0.25, so 7.5 stores 7.25. Returns the run's code.
    int corre(int veiculo, const char *lado, const char *hora, double tfinal, const char *status = "Valido",
              const char *shark = "N")
    {
        return insert("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, status, bateria, "
                      "data, hora, reacao, tpes, t100, tpista, vel_final, tfinal, sharktank) values "
                      "(?, ?, ?, ?, ?, '2', ?, ?, 0.25, 1.9, 5.2, ?, 181.25, ?, ?) returning codigo",
                      {evento, veiculo, pro, QString::fromUtf8(lado), QString::fromUtf8(status), dia,
                       QTime::fromString(QString::fromUtf8(hora)), tfinal - 0.25, tfinal, QString::fromUtf8(shark)});
    }
    // Returns the strips' folder, named by the event code and "_FINAL". It matches only an event
    // created under the default name.
    QString pasta() const { return QDir(db.folder()).filePath(QStringLiteral("imgTempCcarro/%1_FINAL").arg(evento)); }
    // Sorts the PNG names by name, so list comparisons don't depend on the order the directory
    // returns them in.
    QStringList faixas() const
    {
        return QDir(pasta()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    }
    QImage faixa(const QString &nome) const { return QImage(QDir(pasta()).filePath(nome)); }
    // Runs the strip form for the event and clicks its button. Reaching the progress bar's maximum
    // shows that the whole batch was processed.
    void filtra()
    {
        TfrmImgTemposVideo frm(&dm);
        frm.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        QCOMPARE(frm.ProgressBar1->value(), frm.ProgressBar1->maximum());
    }
};

// A point well inside a lane's mark, clear of its text.
QRgb marca(const QImage &img, QChar lado)
{
    // areaMarca gives the rectangle of lane 'A' or 'B'. Reading the same offset on every image
    // lets colours be compared directly with corMarca.
    const QRect r = areaMarca(lado);
    return img.pixel(r.left() + 3, r.top() + 3);
}

}  // namespace

// Each test builds its own Pista, so every case starts from a fresh database and an empty event.
class TestTimeImages : public QObject {
    Q_OBJECT
private slots:
    void namesAndValues_data();
    void namesAndValues();
    void safeNames_data();
    void safeNames();
    void pairWinnerAndTransparency();
    void marksOfEachCase_data();
    void marksOfEachCase();
    void runsTooFarApartAndShortTotals();
    void unwritableFileIsReportedAndTheBatchGoesOn();
    void vehicleCards();
    void liveStripReplacesItsFile();
};

void TestTimeImages::namesAndValues_data()
{
    QTest::addColumn<QString>("piloto");
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<QString>("ultimo");
    // The rows give the first and last words of names with extra spaces. A single word has no last
    // name, and an empty name gives empty strings.
    QTest::newRow("two words") << "JOÃO SILVA" << "JOÃO" << "SILVA";
    QTest::newRow("many words") << "MARIA DA CONCEIÇÃO  SOUZA " << "MARIA" << "SOUZA";
    QTest::newRow("one word") << "  TIGRÃO" << "TIGRÃO" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TestTimeImages::namesAndValues()
{
    QFETCH(QString, piloto);
    QFETCH(QString, primeiro);
    QFETCH(QString, ultimo);
    QCOMPARE(primeiroNome(piloto), primeiro);
    QCOMPARE(ultimoNome(piloto), ultimo);
    // The value forms of the strip: masks, and nothing for a missing value.
    QCOMPARE(valorTempo(7.5), QStringLiteral("7,500"));
    // Speeds keep one decimal after a comma, so 181.25 becomes "181,3". An empty QVariant gives an
    // empty string.
    QCOMPARE(valorVelocidade(181.25), QStringLiteral("181,3"));
    QCOMPARE(valorTempo(QVariant()), QString());
}

void TestTimeImages::safeNames_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("seguro");
    QTest::newRow("plain") << "2ª ETAPA" << "2ª ETAPA";
    QTest::newRow("slash") << "ETAPA 1/2" << "ETAPA 1-2";
    // The tab and the control byte each become a dash, just as the slash in the row above does.
    QTest::newRow("control") << QStringLiteral("A\tB\x01") << "A-B-";
    QTest::newRow("leading dots") << "..ETAPA" << "--ETAPA";
    // A name left with only dots or blanks falls back to the default passed in, here "X".
    QTest::newRow("only dots") << ".." << "X";
    QTest::newRow("empty") << "  " << "X";
}

void TestTimeImages::safeNames()
{
    QFETCH(QString, texto);
    QFETCH(QString, seguro);
    QCOMPARE(reports::nomeSeguro(texto, QStringLiteral("X")), seguro);
}

// A pair from both of its runs gives one file; black is see-through, the
// rest opaque; the faster car on lane A wins; a missing base folder is made.
void TestTimeImages::pairWinnerAndTransparency()
{
    Pista p;
    QVERIFY2(p.db.isValid(), qPrintable(p.db.error()));
    const int a = p.carro("12", QStringLiteral("JOÃO SILVA"));
    const int b = p.carro("34", QStringLiteral("PEDRO"));
    p.corre(a, "Esquerda", "20:01:00", 7.5);
    p.corre(b, "Direita", "20:01:02", 7.6);
    p.corre(b, "Direita", "20:01:02", 7.6, "Valido", "S");  // the shark-tank copy is never a lane
    // Confirms the base folder is absent first, so the test shows that filtra creates it.
    QVERIFY(!QDir(p.db.folder() + QStringLiteral("/imgTempCcarro")).exists());
    p.filtra();
    // Each name is day-month-year and hour-minute-second of a run, then both plates with their
    // category. The runs at 20:01:00 and 20:01:02 give two such files.
    QCOMPARE(p.faixas(), QStringList({QStringLiteral("05032024-200100 #12 - PRO x #34 - PRO.png"),
                                      QStringLiteral("05032024-200102 #12 - PRO x #34 - PRO.png")}));
    QImageReader leitor(QDir(p.pasta()).filePath(p.faixas().first()));
    // QImageReader reports the size from the file header before decoding: 1000 by 272.
    QCOMPARE(leitor.size(), QSize(1000, 272));
    const QImage img = leitor.read();
    QVERIFY(img.hasAlphaChannel());
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);       // black margin
    QCOMPARE(qAlpha(img.pixel(250, 136)), 255); // lane B's panel
    // Samples every seventh pixel in both directions. A pure black pixel must be fully
    // transparent, and any other pixel fully opaque.
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7) {
            const QRgb px = img.pixel(x, y);
            QVERIFY(qAlpha(px) == (qRed(px) || qGreen(px) || qBlue(px) ? 255 : 0));
        }
    // Lane A's total of 7.5 beats lane B's 7.6.
    QCOMPARE(marca(img, QLatin1Char('A')), corMarca(Marca::Ganha));
    QVERIFY(marca(img, QLatin1Char('B')) != corMarca(Marca::Ganha));

    // Equal totals name nobody, as on the hub and in the drivers' messages.
    const QVector<Corrida> rs = corridasDoEvento(p.db.db(), p.evento);
    // Only two runs come back out of the three stored, because the shark-tank copy is left out.
    QCOMPARE(rs.size(), 2);
    // Copies the runs and gives the second the first's total, building a tie.
    QVector<Corrida> empate = rs;
    empate[1].tfinal = empate[0].tfinal;
    const Faixa f = faixaDe(empate, empate[0]);
    QVERIFY(!f.ganhaB && !f.ganhaA);

    // Handicap: lane A's tree held it 0.2 s, so its 7.5 crossed after B's 7.6.
    QSqlQuery dial(p.db.db());
    QVERIFY(dial.exec(QStringLiteral("update resultados set dial = 0.2 where lado_pista = 'Esquerda'")));
    const QVector<Corrida> comDial = corridasDoEvento(p.db.db(), p.evento);
    // The dial is stored in seconds and read back in milliseconds, so 0.2 becomes 200.
    QCOMPARE(comDial[0].dialMs, 200);
    const Faixa h = faixaDe(comDial, comDial[0]);
    QVERIFY(h.ganhaB && !h.ganhaA);
}

void TestTimeImages::marksOfEachCase_data()
{
    QTest::addColumn<QString>("statusA");
    QTest::addColumn<QString>("statusB");
    QTest::addColumn<int>("marcaA");  // -1 none, else Marca
    QTest::addColumn<int>("marcaB");
    // The clean run beats a jump start, a disqualification and a missing time.
    QTest::newRow("jump start A") << "Queimou" << "Valido" << int(Marca::Queima) << int(Marca::Ganha);
    QTest::newRow("disqualified B") << "Valido" << "Desclass" << int(Marca::Ganha) << int(Marca::Desc);
    QTest::newRow("B wins") << "Valido" << "Valido" << -1 << int(Marca::Ganha);
    // An error status on A leaves A unmarked, while B still takes the win.
    QTest::newRow("error on A") << "ErroFA" << "Valido" << -1 << int(Marca::Ganha);
    // With both lanes out, each lane shows its own fault and neither wins.
    QTest::newRow("both out") << "Queimou" << "Desclass" << int(Marca::Queima) << int(Marca::Desc);
}

void TestTimeImages::marksOfEachCase()
{
    QFETCH(QString, statusA);
    QFETCH(QString, statusB);
    QFETCH(int, marcaA);
    QFETCH(int, marcaB);
    Pista p;
    const int a = p.carro("12", QStringLiteral("ANA"));
    const int b = p.carro("34", QStringLiteral("BIA"));
    // A jump start is stored with a total of 99.999. Otherwise A's 8.0 loses to B's 7.9, which is
    // why the "B wins" row expects B's mark.
    p.corre(a, "Esquerda", "10:00:00", statusA == QLatin1String("Queimou") ? 99.999 : 8.0,
            statusA.toUtf8().constData());
    p.corre(b, "Direita", "10:00:00", 7.9, statusB.toUtf8().constData());
    p.filtra();
    QCOMPARE(p.faixas().size(), 1);
    const QImage img = p.faixa(p.faixas().first());
    // The mark colour on the bare background strip stands for "no mark".
    const QRgb semMarca = marca(fundoFaixa(), QLatin1Char('A'));
    QCOMPARE(marca(img, QLatin1Char('A')), marcaA < 0 ? semMarca : corMarca(Marca(marcaA)));
    QCOMPARE(marca(img, QLatin1Char('B')), marcaB < 0 ? semMarca : corMarca(Marca(marcaB)));
}

// Six seconds apart is no pair: each run gets its own one-lane strip. A run
// of 3 s or less is in no strip, yet still gives an empty one of its time.
void TestTimeImages::runsTooFarApartAndShortTotals()
{
    Pista p;
    const int a = p.carro("12", QStringLiteral("ANA"));
    const int b = p.carro("34", QStringLiteral("BIA"));
    p.corre(a, "Esquerda", "10:00:00", 8.0);
    p.corre(b, "Direita", "10:00:05", 7.9);
    // This 2.9 s total is in no pair, so its file name carries only the time, with no plates.
    p.corre(a, "Esquerda", "11:00:00", 2.9);
    p.filtra();
    // A lone lane-B run still has the "x" separator before its plate.
    QCOMPARE(p.faixas(), QStringList({QStringLiteral("05032024-100000 #12 - PRO.png"),
                                      QStringLiteral("05032024-100005 x #34 - PRO.png"),
                                      QStringLiteral("05032024-110000.png")}));
    const QImage sozinho = p.faixa(p.faixas().first());
    QCOMPARE(marca(sozinho, QLatin1Char('A')), marca(fundoFaixa(), QLatin1Char('A')));  // no winner alone
}

void TestTimeImages::unwritableFileIsReportedAndTheBatchGoesOn()
{
    // The event name holds a parent-folder part, a slash and a control byte. The expected folder
    // below shows each slash and the control byte turned into a dash.
    Pista p(QStringLiteral("../ETAPA/1\x01"));
    const int a = p.carro("12", QStringLiteral("ANA"));
    // The plate "3/4" checks that plates are made safe in file names too, becoming "#3-4".
    const int b = p.carro("3/4", QStringLiteral("BIA"));
    p.corre(a, "Esquerda", "10:00:00", 8.0);
    p.corre(b, "Direita", "12:00:00", 7.9);
    // The event's name stays inside the strips' folder, one level deep.
    const QString pasta = QDir(p.db.folder()).filePath(QStringLiteral("imgTempCcarro/%1_..-ETAPA-1-/").arg(p.evento));
    // A folder carrying the first strip's file name makes that one save fail.
    QVERIFY(QDir().mkpath(pasta + QStringLiteral("05032024-100000 #12 - PRO.png")));  // a folder in the way
    TfrmImgTemposVideo frm(&p.dm);
    frm.Button1->click();
    // The form's folder ends with a slash, so file names can be appended to it directly.
    QCOMPARE(frm.pasta(), pasta);
    QVERIFY(QFileInfo::exists(pasta + QStringLiteral("05032024-120000 x #3-4 - PRO.png")));
    // Exactly one dialog appears, naming the blocked file, while the later strip is still written.
    QCOMPARE(p.dialogs.shown.size(), 1);
    QVERIFY2(p.dialogs.lastText().contains(pasta + QStringLiteral("05032024-100000 #12 - PRO.png")),
             qPrintable(p.dialogs.lastText()));
}

// Cards of a category: with a photo, without one, without a valid run.
void TestTimeImages::vehicleCards()
{
    Pista p;
    const int com = p.carro("12", QStringLiteral("ANA"));
    const int sem = p.carro("7", QStringLiteral("BIA"));
    const int nada = p.carro("9", QStringLiteral("CAU"));
    p.corre(com, "Esquerda", "10:00:00", 8.0);
    // Two valid runs; the faster one, 7.0, is the one expected as best.
    p.corre(com, "Esquerda", "11:00:00", 7.0);
    // These vehicles have only a disqualification or only a jump start, so neither has a valid
    // run.
    p.corre(sem, "Direita", "10:00:00", 6.0, "Desclass");
    p.corre(nada, "Direita", "11:00:00", 9.0, "Queimou");
    // Photos are looked up as fotos/<championship code>/<vehicle code>.jpg.
    QVERIFY(QDir().mkpath(p.db.folder() + QStringLiteral("/fotos/%1").arg(p.camp)));
    QImage foto(400, 300, QImage::Format_RGB32);
    foto.fill(QColor(0, 200, 0));
    QVERIFY(foto.save(p.db.folder() + QStringLiteral("/fotos/%1/%2.jpg").arg(p.camp).arg(com)));

    Cartao melhor;
    melhorCorrida(p.db.db(), p.evento, p.pro, com, &melhor);
    QVERIFY(melhor.temCorrida);
    QCOMPARE(melhor.tfinal.toDouble(), 7.0);
    melhorCorrida(p.db.db(), p.evento, p.pro, sem, &melhor);
    // Reusing the same Cartao shows that a call finding no valid run clears temCorrida.
    QVERIFY(!melhor.temCorrida);

    TfrmImgTempoCarros frm(&p.dm);
    frm.FormActivate();
    // All three registered vehicles are listed, including those without a valid run.
    QCOMPARE(frm.qryVeiculos->recordCount(), 3);
    frm.Button1->click();
    QCOMPARE(p.dialogs.lastText(), QStringLiteral("ok"));
    // Cards are written to img/<championship>/<event>/<category code>/, one JPEG per plate.
    const QString pasta = p.db.folder() + QStringLiteral("/img/%1/%2/PRO/").arg(p.camp).arg(p.evento);
    QCOMPARE(QDir(pasta).entryList(QDir::Files, QDir::Name),
             QStringList({QStringLiteral("12.jpg"), QStringLiteral("7.jpg"), QStringLiteral("9.jpg")}));
    QImageReader leitor(pasta + QStringLiteral("12.jpg"));
    QCOMPARE(leitor.format(), QByteArray("jpeg"));
    // Cards come out at 1053 by 600.
    QCOMPARE(leitor.size(), QSize(1053, 600));
    // This point lies inside the photo's frame: green where a photo exists, not green where there
    // is none.
    const QColor noQuadro = QImage(pasta + QStringLiteral("12.jpg")).pixelColor(280, 350);
    QVERIFY2(noQuadro.green() > 170 && noQuadro.red() < 60, qPrintable(noQuadro.name()));
    const QColor semFoto = QImage(pasta + QStringLiteral("7.jpg")).pixelColor(280, 350);
    QVERIFY2(semFoto.green() < 100, qPrintable(semFoto.name()));
}

// With the option on, each save's pair replaces "ao_vivo.png"; off, or a
// save that stored no new run, leaves it alone.
void TestTimeImages::liveStripReplacesItsFile()
{
    Pista p;
    const int a = p.carro("12", QStringLiteral("ANA"));
    const int b = p.carro("34", QStringLiteral("BIA"));
    p.corre(a, "Esquerda", "09:00:00", 8.0);  // before the station started
    // AoVivo gets the connection name and a function that returns the current event's code.
    AoVivo vivo(p.db.connectionName(), [&] { return p.evento; });
    QSignalSpy gravados(&vivo, &AoVivo::gravado);
    QSignalSpy erros(&vivo, &AoVivo::errorOccurred);
    const QString arquivo = p.db.folder() + QStringLiteral("/imgTempCcarro/ao_vivo.png");

    const int antes = p.corre(a, "Esquerda", "10:00:00", 8.0);
    // The option starts off, so after espera returns true no file may exist.
    vivo.runSaved({antes});  // option off
    QVERIFY(vivo.espera());
    QVERIFY(!QFileInfo::exists(arquivo));

    // Turns the option on, and checks that it reads back as on.
    setAoVivoLigado(true);
    QVERIFY(aoVivoLigado());
    const int queimou = p.corre(a, "Esquerda", "10:05:00", 8.0, "Queimou");
    // Passes both runs of the 10:05:00 pair. The gravado signal carries the path of the file it
    // replaced.
    vivo.runSaved({queimou, p.corre(b, "Direita", "10:05:00", 7.9)});
    QVERIFY(gravados.wait(10000));
    QCOMPARE(gravados.last().first().toString(), arquivo);
    QImage img(arquivo);
    QCOMPARE(img.size(), QSize(1000, 272));
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    QCOMPARE(marca(img, QLatin1Char('A')), corMarca(Marca::Queima));

    // A training heat stores no run: nothing new to show.
    vivo.runSaved({});
    QVERIFY(vivo.espera());
    // Processing events lets any queued gravado signal arrive before the count is checked, so a
    // stray save would show up.
    QCoreApplication::processEvents();
    QCOMPARE(gravados.size(), 1);

    // A later save holding only B's disqualified run replaces the file again, now with B's mark.
    vivo.runSaved({p.corre(b, "Direita", "10:09:00", 7.9, "Desclass")});
    QVERIFY(gravados.wait(10000));
    img = QImage(arquivo);
    QCOMPARE(marca(img, QLatin1Char('B')), corMarca(Marca::Desc));
    QCOMPARE(QDir(p.db.folder() + QStringLiteral("/imgTempCcarro")).entryList(QDir::Files),
             QStringList({QStringLiteral("ao_vivo.png")}));  // no temporary left behind
    QCOMPARE(erros.size(), 0);
}

// Uses QTEST_MAIN rather than the GUI-less form, because the tests build widget forms.
QTEST_MAIN(TestTimeImages)
#include "tst_time_images.moc"
