/*
 * Builds a complete race night in a temporary database and opens the data module on it, so report
 * tests can print and read back real classifications. The constructor first points the program
 * folder and the Arrancada folder at temporary directories. It then inserts championships,
 * organizer, configuration, events, categories, vehicles and runs through insert. Only after that
 * does it open TDM and pick the normal championship and event with choose. Tests then call
 * categoriaAtual or inscreve, print with paperLines, and check the printed order with inOrder.
 */
#pragma once
// A small race night on a fresh database, with what makes a classification
// hard: ties, a car without valid runs, a category without valid runs,
// training-only runs, a run under two seconds, a time over a minute, accented
// names, a category code that cannot be a file name, and a rolling-start
// championship. The data module is opened on it with the normal
// championship and its event chosen.

#include "Dialogs.h"
#include "PdfText.h"
#include "ProgramFolder.h"
#include "Render.h"
#include "ReportConventions.h"
#include "TDM.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The members are built in declaration order, so the temporary folders exist before the database
// and the data module, and they are removed only after both are gone.
struct RaceNight {
    QTemporaryDir folder;
    QTemporaryDir documentos;
    TestDatabase db;
    TDM dm;
    dlg::ScriptedDialogs dialogs;
    // Codes returned by insert; camp has larg_lancada 'N' and campLancada has 'S', and each event
    // belongs to one of them.
    int camp = 0, evento = 0, campLancada = 0, eventoLancada = 0;
    // Category codes; pr's sigla "P/R" holds a slash, and ll belongs to the rolling-start
    // championship.
    int dt4 = 0, tl = 0, pr = 0, ll = 0;
    // Vehicle codes, each carrying one hard case: treino has only heat "T" runs, queimou only a
    // false start, lento times over a minute, and ze a 1.8 s run beside a training run.
    int joao = 0, maria = 0, ze = 0, treino = 0, queimou = 0, lento = 0;

    RaceNight()
    {
        setProgramFolder(folder.path() + QLatin1Char('/'));
        reports::setPastaArrancada(documentos.path() + QStringLiteral("/Arrancada"));
        reports::esqueceAvisoLogo();
        // Every statement ends in "returning codigo" because insert reads the first column of the
        // returned row as the new key.
        camp = insert("insert into campeonato (campeonato, larg_lancada) values (?, 'N') returning codigo",
                      {QStringLiteral("CAMPEONATO GAÚCHO DE ARRANCADA")});
        campLancada = insert("insert into campeonato (campeonato, larg_lancada) values (?, 'S') returning codigo",
                             {QStringLiteral("COPA LANÇADA")});
        insert("insert into organizador (organizador, site, email, fone) values (?, ?, ?, ?) returning codigo",
               {QStringLiteral("AUTO CLUBE DE ARRANCADA"), QStringLiteral("www.aca.com.br"),
                QStringLiteral("contato@aca.com.br"), QStringLiteral("(51) 3333-4444")});
        insert("insert into configuracao (s_50m, s_100m) values ('100M', '201M') returning codigo");
        // The normal event has a 402 track and the rolling one a 201 track, so reports that depend
        // on comprimento_pista differ between them.
        evento = insert("insert into evento (evento, data, local, cod_campeonato, comprimento_pista) "
                        "values (?, ?, ?, ?, 402) returning codigo",
                        {QStringLiteral("2ª ETAPA - SÃO JOSÉ"), QDate(2024, 3, 5),
                         QStringLiteral("AUTÓDROMO DE TARUMÃ"), camp});
        eventoLancada = insert("insert into evento (evento, data, local, cod_campeonato, comprimento_pista) "
                               "values ('1ª ETAPA', ?, 'PISTA LANÇADA', ?, 201) returning codigo",
                               {QDate(2024, 4, 9), campLancada});
        dt4 = categoria(camp, "DT4", "DIANTEIRA TURBO 4 CIL");
        tl = categoria(camp, "TL", "TURISMO LIVRE");
        pr = categoria(camp, "P/R", "PRÓ STREET");
        ll = categoria(campLancada, "LL", "LANÇADA LIVRE");

        joao = veiculo(camp, "127", "JOÃO D'ÁVILA", "GOL GTI", "SÃO LEOPOLDO", "EQUIPE AÇO");
        maria = veiculo(camp, "88", "MARIA DA CONCEIÇÃO", "OPALA SS", "CANOAS", "TURBO MÁXIMO");
        ze = veiculo(camp, "9", "ZÉ GONÇALVES", "FUSCA 1600", "PELOTAS", "");
        treino = veiculo(camp, "5", "TREINO SOMENTE", "CHEVETTE", "", "");
        queimou = veiculo(camp, "7", "SÓ QUEIMOU", "MAVERICK", "", "");
        lento = veiculo(camp, "3", "LENTO DEMAIS", "KOMBI", "", "");

        //   car     categ heat status    reaction 60ft  t50    t100   vel    track  total
        run(joao, dt4, "1", "Valido", 0.231, 1.812, 4.111, 5.222, 187.4, 7.423, 7.654, "20:01:00");
        run(joao, dt4, "2", "Valido", 0.300, 1.900, 4.300, 5.400, 180.0, 7.600, 7.900, "20:31:00");
        // A false start stores 99.999 as total, the same value the sample classifications use for
        // Queimou.
        run(joao, dt4, "3", "Queimou", -0.1, 1.7, 4.0, 5.1, 190.0, 7.3, 99.999, "21:01:00");
        // Maria's 7.654 equals João's heat 1 total, which gives the tie.
        run(maria, dt4, "1", "Valido", 0.254, 1.850, 4.150, 5.250, 185.0, 7.400, 7.654, "20:01:00");
        run(ze, dt4, "1", "Valido", 0.400, 1.950, 4.500, 5.600, 170.0, 7.700, 8.100, "20:05:00");
        run(ze, dt4, "2", "Valido", 0.050, 0.5, 0.9, 1.2, 60.0, 1.4, 1.8, "20:35:00");  // sensor fault
        run(ze, dt4, "T", "Valido", 0.100, 1.5, 3.5, 4.5, 200.0, 5.9, 6.0, "19:00:00");   // training
        run(treino, dt4, "T", "Valido", 0.2, 1.8, 4.0, 5.0, 190.0, 7.0, 7.2, "19:05:00");
        run(queimou, dt4, "1", "Queimou", -0.2, 1.8, 4.0, 5.0, 190.0, 7.0, 99.999, "20:10:00");
        // A 64.623 track time and a 65.123 total, both over a minute; the next run for this car is
        // ErroFA, so only this one is valid.
        run(lento, dt4, "1", "Valido", 0.500, 9.0, 30.0, 45.0, 40.2, 64.623, 65.123, "20:15:00");
        run(lento, dt4, "2", "ErroFA", 0.600, 9.5, 31.0, 46.0, 39.0, 66.0, 66.6, "20:45:00");
        // João's only TL run is ErroFA, so category TL has no valid run.
        run(joao, tl, "1", "ErroFA", 0.3, 1.9, 4.2, 5.3, 180.0, 7.5, 7.8, "21:10:00");
        run(maria, pr, "1", "Valido", 0.280, 2.0, 5.0, 6.5, 160.0, 9.220, 9.500, "21:20:00");

        const int l1 = veiculo(campLancada, "10", "VELOZ PRIMEIRO", "CAMARO", "", "");
        const int l2 = veiculo(campLancada, "20", "VELOZ SEGUNDO", "MUSTANG", "", "");
        const int l3 = veiculo(campLancada, "30", "SEM PISTA", "DODGE", "", "");
        // Rolling-start runs pass an initial speed and eventoLancada explicitly. The third car has
        // the highest final speed but a zero track time.
        run(l1, ll, "1", "Valido", 0.2, 1.5, 3.0, 4.0, 210.5, 5.0, 5.2, "18:00:00", 121, eventoLancada);
        run(l2, ll, "1", "Valido", 0.2, 1.5, 3.0, 4.0, 205.2, 5.1, 5.3, "18:05:00", 118, eventoLancada);
        run(l3, ll, "1", "Valido", 0.2, 1.5, 3.0, 4.0, 230.0, 0.0, 5.4, "18:10:00", 130, eventoLancada);

        // Opened only after every row is in, so the module's queries see the whole night.
        dm.openDatabase(db.path());
        choose(camp, evento);
    }
    // Clears both global folder settings so that later code does not keep paths to directories
    // that are about to be removed.
    ~RaceNight()
    {
        setProgramFolder(QString());
        reports::setPastaArrancada(QString());
    }

    // Only qryCampeonato is opened here; qryEvento only gets its parameter, set before the
    // championship query opens.
    void choose(int campeonato, int ev)
    {
        dm.qryEvento->setParam(QStringLiteral("codigo"), ev);
        dm.qryCampeonato->setParam(QStringLiteral("codigo"), campeonato);
        dm.qryCampeonato->open();
    }

    // Values bind positionally in list order. A failed statement, or one that returns no row,
    // aborts the whole test run with qFatal and prints the query.
    int insert(const char *sql, const QVariantList &values = {})
    {
        QSqlQuery q(db.db());
        q.prepare(QString::fromUtf8(sql));
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            qFatal("%s", qPrintable(q.lastQuery()));
        return q.value(0).toInt();
    }
    int categoria(int c, const char *sigla, const char *nome)
    {
        // Every category gets the same record, 7.123 by RECORDISTA.
        return insert("insert into categoria (sigla, categoria, cod_campeonato, record_tempo, record_piloto) "
                      "values (?, ?, ?, 7.123, 'RECORDISTA') returning codigo",
                      {QString::fromUtf8(sigla), QString::fromUtf8(nome), c});
    }
    int veiculo(int c, const char *placa, const char *piloto, const char *carro, const char *cidade,
                const char *equipe)
    {
        return insert("insert into veiculo (placa, piloto, veiculo, cidade, equipe, cod_campeonato) "
                      "values (?, ?, ?, ?, ?, ?) returning codigo",
                      {QString::fromUtf8(placa), QString::fromUtf8(piloto), QString::fromUtf8(carro),
                       QString::fromUtf8(cidade), QString::fromUtf8(equipe), c});
    }
    // An ev of 0 means the fixture's normal event. Every run uses the left lane and the same date,
    // and hora is parsed with QTime's default text format, for example "20:01:00".
    void run(int v, int cat, const char *bateria, const char *status, double reacao, double tpes, double t50,
             double t100, double vel, double tpista, double tfinal, const char *hora, int velInicial = 0,
             int ev = 0)
    {
        insert("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, status, bateria, "
               "data, hora, reacao, tpes, t50, t100, vel_final, tpista, tfinal, vel_inicial) "
               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) returning codigo",
               {ev ? ev : evento, v, cat, QStringLiteral("Esquerda"), QString::fromUtf8(status),
                QString::fromUtf8(bateria), QDate(2024, 3, 5), QTime::fromString(QString::fromUtf8(hora)), reacao,
                tpes, t50, t100, vel, tpista, tfinal, velInicial});
    }
    // Always inscribes in the normal event; valido defaults to "S".
    void inscreve(int v, int cat, const char *valido = "S")
    {
        insert("insert into inscricao (cod_evento, cod_categoria, cod_veiculo, valido) values (?, ?, ?, ?) "
               "returning codigo",
               {evento, cat, v, QString::fromUtf8(valido)});
    }
    // QVERIFY returns from this helper alone: the test is marked failed, but the caller goes on.
    void categoriaAtual(int codigo) { QVERIFY(dm.qryCategoria->locate(QStringLiteral("CODIGO"), codigo)); }
};

// What the operator reads on paper.
inline QStringList paperLines(const rpt::Document &doc, const QString &pdf, QStringList *pages = nullptr)
{
    // When pages is asked for, pdftotext runs twice: once for the page split and once for the
    // lines.
    QString err;
    if (!rpt::writePdf(doc, pdf, &err))
        qFatal("%s", qPrintable(err));
    if (pages)
        *pages = pdftest::pages(pdf);
    return pdftest::lines(pdftest::text(pdf));
}

// Checks that each group of needles is found on a line, in this order (a
// group may share the line of the one before: cells of one band side by side).
inline bool inOrder(const QStringList &lines, const QList<QStringList> &order, QString *missing)
{
    // The search restarts at the line where the previous group matched, not the one after it. So
    // two groups on one line pass, but a group above the previous one fails. An empty order
    // returns true.
    int at = 0;
    for (const QStringList &needles : order) {
        const int i = pdftest::find(lines, needles, at);
        if (i < 0) {
            *missing = needles.join(QStringLiteral(" / "));
            // the test's own message is cut short: say here what was looked for
            qWarning().noquote() << "not found after line" << at << ":" << *missing << "\n" << lines.join('\n');
            return false;
        }
        // Kept as i rather than i + 1 so that cells printed side by side in one band can be
        // matched one after the other.
        at = i;
    }
    return true;
}
