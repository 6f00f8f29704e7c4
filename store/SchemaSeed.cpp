// The demo filling: a believable office for demos, training and tests, and a
// whole season for measuring the programs on a database of realistic size.
// The values come from a fixed pseudo-random sequence, so every filling of
// a given size is the same apart from the dates, which follow the clock.

#include "Schema.h"

#include "CopiaShark.h"
#include "Duelos.h"
#include "Rodadas.h"

#include "Clock.h"
#include "ErrorHook.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <random>

namespace schema {
namespace {

struct Sizes {
    int eventsPerChampionship;
    int carsPerChampionship;
    int carsPerEvent;      // inscribed in each event
    int runsPerCar;        // per event, in events already held
    bool sharkCopies = false;  // every run also ranked in the shark tank
    bool dialIns = false;      // handicap pairs stored with their dial-in delays
};

// The demo shows the shark tank at work; the season keeps its measured size.
const Sizes kDemo{3, 20, 20, 3, true, true};
// 2 x 15 events, 2 x 1000 cars; 620 inscriptions per event, nine in ten
// approved, 3 runs each: 30 x 558 x 3 = 50,220 runs.
const Sizes kSeason{15, 1000, 620, 3};

struct CategorySeed {
    const char *sigla;
    const char *name;
    const char *painel;
    const char *mataMata;
    int treeMode;
    const char *shark;
    const char *lista;
    const char *dialAuto;
    double tempoMinimo;
};

// Every bracket mode and tree mode, one shark-tank and one list category. The
// bracket duels ("A") are not listed: the latest event builds them from its
// round area, as the office does.
const CategorySeed kCategories[] = {
    {"DIA", "DIANTEIRA ATÉ 2.0", "DIANT", "N", 0, "N", "N", "N", 0.0},
    {"TRA", "TRAÇÃO TRASEIRA", "TRAS", "N", 1, "N", "N", "N", 6.5},
    {"HC", "HANDICAP", "HANDC", "N", 2, "N", "N", "S", 0.0},
    {"OUT", "OUTLAW 4X4", "OUTLW", "N", 3, "N", "N", "N", 0.0},
    {"SHK", "SHARK TANK", "SHARK", "N", 0, "S", "N", "N", 0.0},
    {"LST", "LISTA DOS 10", "LISTA", "N", 1, "N", "S", "N", 0.0},
    {"TT", "TIRA-TEIMA", "X1", "S", 1, "N", "N", "N", 0.0},
    {"MM1", "MATA-MATA 1 X 2", "MM", "S", 1, "N", "N", "N", 0.0},
};
// Cars are inscribed in the ordinary categories only (the first four).
const int kOrdinaryCategories = 4;

const char *const kFirstNames[] = {"JOÃO", "JOSÉ", "ANTÔNIO", "MÁRCIO", "LUÍS", "SÉRGIO", "FÁBIO", "CAIO",
                                   "ANDRÉ", "MÔNICA", "LÚCIA", "PATRÍCIA", "RENATO", "VINÍCIUS", "CÁSSIO"};
const char *const kLastNames[] = {"D'ÁVILA", "CONCEIÇÃO", "GONÇALVES", "ARAÚJO", "D'ALMEIDA", "SIMÕES",
                                  "BRANDÃO", "LEÃO", "FALCÃO", "MELO", "ROMÃO", "SANT'ANNA", "ESTÊVÃO"};
const char *const kCities[] = {"SÃO PAULO", "SANTA BÁRBARA D'OESTE", "JOÃO D'ÁVILA", "GOIÂNIA", "CRICIÚMA",
                               "PAU D'ARCO", "MARÍLIA", "CAMPINAS", "OLHO D'ÁGUA", "JUNDIAÍ"};
const char *const kCars[] = {"GOL GTI", "OPALA SS 4.1", "CHEVETTE 1.6", "FUSCA 2.0 AP", "CIVIC SI",
                             "MAVERICK V8", "GOLF GTI", "JEEP WILLYS", "TROLLER T4", "UNO TURBO"};

template <std::size_t N>
QString pick(const char *const (&list)[N], int index)
{
    return QString::fromUtf8(list[static_cast<std::size_t>(index) % N]);
}

class Seeder {
public:
    Seeder(QSqlDatabase &db, const Sizes &sizes) : m_db(db), m_sizes(sizes), m_random(20240611) {}

    void run()
    {
        const QDate today = clock_source::now().date();
        exec(prepare(QStringLiteral(
                         "INSERT INTO ORGANIZADOR (ORGANIZADOR, SITE, EMAIL, CIDADE, FONE, WEB, CONTROLEWEB, OP_MONITOR) "
                         "VALUES (?, ?, ?, ?, ?, 'N', ?, 1)")),
             {QStringLiteral("VELARDA ARRANCADAS LTDA"), QStringLiteral("www.velarda.com.br"),
              QStringLiteral("contato@velarda.com.br"), QStringLiteral("SÃO JOSÉ DOS CAMPOS"),
              QStringLiteral("(12) 3333-4444"), QStringLiteral("DEMO-CONTROLE-0001")});
        exec(prepare(QStringLiteral("INSERT INTO CONFIGURACAO (IMPRESSORA_TICKET, LADO_PISTA, S_50M, S_100M, "
                                    "PRINT_TICKET_AUTO, AUTO_START) VALUES ('8', 'E', '50M', '100M', 'M', 'N')")),
             {});

        QSqlQuery championship = prepare(QStringLiteral(
            "INSERT INTO CAMPEONATO (CAMPEONATO, DETALHES, WEB, BONUS, TEMPO_MINIMO, JEEP, PATROCINADOR, "
            "LARG_LANCADA, VEL_MAX_LANCADO) VALUES (?, ?, 'N', 'N', 'N', ?, ?, 'N', 0) RETURNING CODIGO"));
        m_event = prepare(QStringLiteral(
            "INSERT INTO EVENTO (EVENTO, DATA, LOCAL, COD_CAMPEONATO, WEB, COMPRIMENTO_PISTA, APROVA_AUTO, "
            "DIAL_AUTO, PARCIAL01, PARCIAL02, LINK_TEMPOS_SITE) "
            "VALUES (?, ?, ?, ?, 'N', 201, 'S', 'N', 50, 100, ?) RETURNING CODIGO"));
        m_category = prepare(QStringLiteral(
            "INSERT INTO CATEGORIA (SIGLA, CATEGORIA, DESCRICAO, COD_CAMPEONATO, WEB, TEMPO_MINIMO, "
            "MIN_PISTA_TOTAL, TXT_PAINEL, SHARKTANK, TREE_MODE, MATA_MATA, LISTA, DIAL_AUTO) "
            "VALUES (?, ?, ?, ?, 'N', ?, 'P', ?, ?, ?, ?, ?, ?) RETURNING CODIGO"));
        m_vehicle = prepare(QStringLiteral(
            "INSERT INTO VEICULO (PLACA, VEICULO, PILOTO, CIDADE, EQUIPE, EMAIL, CELULAR, COD_CAMPEONATO, WEB, "
            "CPF, TMP_DIAL, NOSHARK, APELIDO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, 'N', ?) RETURNING CODIGO"));
        m_inscription = prepare(QStringLiteral(
            "INSERT INTO INSCRICAO (COD_EVENTO, COD_CATEGORIA, COD_VEICULO, VALIDO, WEB) VALUES (?, ?, ?, ?, 'N')"));
        m_run = prepare(QStringLiteral(
            "INSERT INTO RESULTADOS (COD_EVENTO, COD_VEICULO, COD_CATEGORIA, LADO_PISTA, STATUS, BATERIA, DATA, "
            "HORA, REACAO, TPES, T50, T100, TPISTA, TFINAL, TBONUS, TPENALIZACAO, TVEL_FINAL, VEL_INICIAL, "
            "VEL_FINAL, VEL_PARC1, VEL_PARC2, SHARKTANK, LISTA, WEB) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 0, ?, ?, ?, 'N', 'N', 'N') RETURNING CODIGO"));
        m_desclass = prepare(QStringLiteral(
            "INSERT INTO DESCLASSICADOS (COD_EVENTO, COD_RESULTADO, COD_CATEGORIA, COD_PILOTO, BATERIA, TFINAL, MOTIVO) "
            "VALUES (?, ?, ?, ?, ?, ?, 'TEMPO PISTA ABAIXO DO MINIMO DA CATEGORIA.')"));

        const struct {
            QString name;
            QString jeep;
            QString sponsor;
        } championships[] = {
            {QStringLiteral("CAMPEONATO PAULISTA DE ARRANCADA %1").arg(today.year()), QStringLiteral("N"),
             QStringLiteral("AUTO PEÇAS D'ÁVILA")},
            {QStringLiteral("COPA JEEP TERRA VERMELHA %1").arg(today.year()), QStringLiteral("S"),
             QStringLiteral("OFICINA DO JOÃO")},
        };
        int carNumberBase = 100;
        for (const auto &c : championships) {
            const int codCampeonato = insertReturning(championship,
                {c.name, QStringLiteral("Temporada de demonstração"), c.jeep, c.sponsor});
            seedChampionship(codCampeonato, today, carNumberBase);
            // The next championship's numbers start past this one's.
            carNumberBase += std::max(1000, (m_sizes.carsPerChampionship + 999) / 1000 * 1000);
        }
    }

private:
    void seedChampionship(int codCampeonato, const QDate &today, int carNumberBase)
    {
        QVector<int> ordinary;
        int sharkTank = 0;
        for (const CategorySeed &s : kCategories) {
            const int code = insertReturning(m_category,
                {QString::fromUtf8(s.sigla), QString::fromUtf8(s.name),
                 QStringLiteral("Categoria %1").arg(QString::fromUtf8(s.name)), codCampeonato, s.tempoMinimo,
                 QString::fromUtf8(s.painel), QString::fromUtf8(s.shark), s.treeMode,
                 QString::fromUtf8(s.mataMata), QString::fromUtf8(s.lista), QString::fromUtf8(s.dialAuto)});
            if (ordinary.size() < kOrdinaryCategories)
                ordinary << code;
            if (*s.shark == 'S')
                sharkTank = code;
            m_minimo.insert(code, s.tempoMinimo);
            if (s.treeMode == 2)
                m_handicap = code;
        }

        QVector<int> cars;
        for (int i = 0; i < m_sizes.carsPerChampionship; ++i)
            cars << insertCar(codCampeonato, carNumberBase + i, i);

        // The first event lies in last season, the others in this one, two
        // weeks apart and ending before today: every event has been held.
        const int n = m_sizes.eventsPerChampionship;
        for (int e = 0; e < n; ++e) {
            const QDate date = e == 0 ? today.addYears(-1) : today.addDays(-14 * (n - e));
            const int codEvento = insertReturning(m_event,
                {QStringLiteral("%1ª ETAPA").arg(e + 1), date, pick(kCities, e + codCampeonato), codCampeonato,
                 QStringLiteral("https://tempos.velarda.com.br/evento/%1").arg(e + 1)});
            seedEvent(codEvento, date, cars, ordinary);
            if (m_sizes.dialIns)
                seedDialIns(codEvento);
            if (e == n - 1) {
                seedRoundArea(codCampeonato, codEvento, date);
                seedTrainingAndSharkTank(codEvento, date, cars, sharkTank);
            }
            if (m_sizes.sharkCopies)
                shark::copiaEvento(m_db, codEvento);
        }
    }

    // The latest event's initial rank is its twelve best valid totals (a "list of twelve"), and
    // round 1 is built from it by the round area's own code and raced, so
    // the demo goes on with round 2 at once, up to the final rank.
    void seedRoundArea(int codCampeonato, int codEvento, const QDate &date)
    {
        QSqlQuery best = prepare(QStringLiteral(
            "SELECT FIRST 12 COD_VEICULO FROM RESULTADOS WHERE COD_EVENTO=? AND STATUS='Valido' "
            "GROUP BY COD_VEICULO ORDER BY MIN(TFINAL), COD_VEICULO"));
        exec(best, {codEvento});
        QStringList sets;
        QVariantList values;
        while (best.next()) {
            sets << rodadas::colunaPosicao(rodadas::prefixoRank(), int(sets.size()) + 1) + QStringLiteral("=?");
            values << best.value(0);
        }
        best.finish();
        const int linha = rodadas::garanteLinha(m_db, codEvento);
        if (sets.isEmpty())
            return;
        values << linha;
        exec(prepare(QStringLiteral("UPDATE AREA_RODADA SET %1 WHERE CODIGO=?").arg(sets.join(QLatin1Char(',')))),
             values);
        rodadas::montaRodada1(m_db, codCampeonato, codEvento);
        raceRound1(codCampeonato, codEvento, date);
    }

    // Each round-1 duel raced on both lanes in the evening; the faster total
    // wins, written where a saved duel writes it.
    void raceRound1(int codCampeonato, int codEvento, const QDate &date)
    {
        const rodadas::Posicoes rank =
            rodadas::posicoes(rodadas::leLinha(m_db, codEvento), rodadas::prefixoRodada(1));
        QSqlQuery duel = prepare(QStringLiteral("SELECT CODIGO FROM CATEGORIA WHERE COD_CAMPEONATO=? AND CATEGORIA=?"));
        QTime hour(19, 0);
        for (int p : rodadas::primeirasDoPar(1)) {
            if (rank[p] <= 0 || rank[p + 1] <= 0)
                continue;
            const QString name = rodadas::nomeDuelo(1, p);
            exec(duel, {codCampeonato, name});
            if (!duel.next())
                continue;
            const int category = duel.value(0).toInt();
            duel.finish();
            double total[2];
            for (int lane = 0; lane < 2; ++lane) {
                const double reacao = roundTo3(uniform(0.1, 0.4));
                const double tpista = roundTo3(uniform(6.5, 9.5));
                const double velFinal = uniform(140.0, 200.0);
                total[lane] = roundTo3(reacao + tpista);
                exec(m_run, {codEvento, rank[p + lane], category,
                             lane == 0 ? QStringLiteral("Esquerda") : QStringLiteral("Direita"), QStringLiteral("Valido"),
                             QStringLiteral("1"), date, hour, reacao, roundTo3(tpista * 0.26), roundTo3(tpista * 0.55),
                             roundTo3(tpista * 0.80), tpista, total[lane], roundTo3(tpista * 0.95), roundTo3(velFinal),
                             roundTo3(velFinal * 0.7), roundTo3(velFinal * 0.85)});
            }
            hour = hour.addSecs(300);
            if (total[0] == total[1])
                continue;
            const int winner = total[0] < total[1] ? 0 : 1;
            rodadas::decideDuelo(m_db, codEvento, name, rank[p + winner], rank[p + 1 - winner]);
        }
    }

    // The newest event also has a morning of training runs and a shark tank
    // waiting to be raced, so every kind of heat can be tried at once.
    void seedTrainingAndSharkTank(int codEvento, const QDate &date, const QVector<int> &cars, int sharkTank)
    {
        QSqlQuery training = prepare(QStringLiteral(
            "INSERT INTO RESULT_TREINOS (COD_EVENTO, PLACA, VEICULO, PILOTO, LADO_PISTA, VEL_FINAL, STATUS, BATERIA, "
            "DATA, HORA, REACAO, TPES, TPISTA, TFINAL) SELECT ?, PLACA, VEICULO, PILOTO, ?, ?, 'Valido', 'T', ?, ?, "
            "?, ?, ?, ? FROM VEICULO WHERE CODIGO=?"));
        QTime hour(8, 0);
        const int trained = std::min<int>(6, cars.size());
        for (int i = 0; i < trained; ++i) {
            const bool laneB = i % 2 == 1;
            const double reacao = roundTo3(uniform(0.1, 0.5));
            const double tpista = roundTo3(uniform(6.5, 10.5));
            hour = hour.addSecs(laneB ? 0 : 240);
            exec(training, {codEvento, laneB ? QStringLiteral("Direita") : QStringLiteral("Esquerda"),
                            laneB ? QVariant(0) : QVariant(QMetaType(QMetaType::Int)), date, hour, reacao,
                            roundTo3(tpista * 0.26), tpista, roundTo3(reacao + tpista), cars.at(i)});
        }
        if (sharkTank == 0)
            return;
        for (int i = 0; i < std::min<int>(4, cars.size()); ++i)
            exec(m_inscription, {codEvento, sharkTank, cars.at(i), QStringLiteral("S")});
        // One pair already raced in the shark tank itself: stored there once.
        if (m_sizes.sharkCopies && cars.size() >= 2)
            for (int i = 0; i < 2; ++i)
                insertRun(codEvento, cars.at(i), sharkTank, date, QTime(13, 0), 0, i);
    }

    int insertCar(int codCampeonato, int number, int i)
    {
        const QString pilot = pick(kFirstNames, i) + QLatin1Char(' ') + pick(kLastNames, i / 3 + i);
        const int phone = 90000000 + static_cast<int>(m_random() % 9999999);
        const QString cpf = QStringLiteral("%1.%2.%3-%4")
                                .arg(100 + i % 900, 3, 10, QLatin1Char('0'))
                                .arg(number % 1000, 3, 10, QLatin1Char('0'))
                                .arg(codCampeonato % 1000, 3, 10, QLatin1Char('0'))
                                .arg(i % 100, 2, 10, QLatin1Char('0'));
        return insertReturning(m_vehicle,
            {QString::number(number), pick(kCars, i), pilot, pick(kCities, i * 7),
             QStringLiteral("EQUIPE %1").arg(pick(kLastNames, i)),
             QStringLiteral("piloto%1@exemplo.com.br").arg(number),
             QStringLiteral("(%1) 9%2-%3").arg(11 + i % 80).arg(phone / 10000 % 10000, 4, 10, QLatin1Char('0'))
                 .arg(phone % 10000, 4, 10, QLatin1Char('0')),
             codCampeonato, cpf, i % 5 == 0 ? 5.0 + (i % 40) / 10.0 : 0.0,
             pick(kFirstNames, i).left(15)});
    }

    void seedEvent(int codEvento, const QDate &date, const QVector<int> &cars, const QVector<int> &categories)
    {
        const int entered = std::min<int>(m_sizes.carsPerEvent, cars.size());
        // A different slice of the field comes to each event.
        const int offset = static_cast<int>(m_random() % static_cast<unsigned>(cars.size()));
        const int pairsPerHeat = (entered + 1) / 2;
        for (int i = 0; i < entered; ++i) {
            const int car = cars.at((offset + i) % cars.size());
            const int category = categories.at(i % categories.size());
            // One in ten inscriptions is still waiting for approval.
            const bool approved = i % 10 != 9;
            exec(m_inscription, {codEvento, category, car, approved ? QStringLiteral("S") : QStringLiteral("N")});
            if (!approved)
                continue;
            // Cars race two by two, each heat after the last: a car and the
            // next one share the moment of their run, on opposite lanes, so
            // the time images find their pairs.
            for (int r = 0; r < m_sizes.runsPerCar; ++r)
                insertRun(codEvento, car, category, date, QTime(9, 0).addSecs((r * pairsPerHeat + i / 2) * 30), r, i);
        }
    }

    // The demo's handicap pairs race with the delays the lane entry gives
    // them: when lane A's class is the handicap one, the slower car's lane
    // waits the difference of the two cars' best valid track times so far.
    void seedDialIns(int codEvento)
    {
        struct Run {
            int codigo, car, category;
            QTime hora;
            bool laneA, valid;
            double pista;
        };
        QVector<Run> runs;
        QSqlQuery q = prepare(QStringLiteral("SELECT CODIGO, COD_VEICULO, COD_CATEGORIA, HORA, LADO_PISTA, STATUS, "
                                             "TPISTA FROM RESULTADOS WHERE COD_EVENTO=? ORDER BY HORA, CODIGO"));
        exec(q, {codEvento});
        while (q.next())
            runs.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toTime(),
                         q.value(4).toString().startsWith(QLatin1Char('E')),
                         q.value(5).toString() == QLatin1String("Valido"), q.value(6).toDouble()});
        q.finish();
        QSqlQuery dial = prepare(QStringLiteral("UPDATE RESULTADOS SET DIAL=? WHERE CODIGO=?"));
        QHash<int, double> best;
        for (int i = 0; i < runs.size();) {
            int j = i;
            while (j < runs.size() && runs[j].hora == runs[i].hora)
                ++j;
            if (j - i == 2 && runs[i].laneA != runs[i + 1].laneA) {
                const Run &a = runs[i].laneA ? runs[i] : runs[i + 1];
                const Run &b = runs[i].laneA ? runs[i + 1] : runs[i];
                const double ba = best.value(a.car), bb = best.value(b.car);
                if (a.category == m_handicap && ba > 1 && bb > 1 && roundTo3(ba) != roundTo3(bb))
                    exec(dial, {roundTo3(std::fabs(ba - bb)), ba > bb ? a.codigo : b.codigo});
            }
            for (int k = i; k < j; ++k)
                if (runs[k].valid && runs[k].pista > 2)
                    best[runs[k].car] = best.contains(runs[k].car) ? std::min(best[runs[k].car], runs[k].pista)
                                                                   : runs[k].pista;
            i = j;
        }
    }

    double uniform(double low, double high)
    {
        return low + (high - low) * (static_cast<double>(m_random()) / static_cast<double>(m_random.max()));
    }

    void insertRun(int codEvento, int car, int category, const QDate &date, const QTime &hour, int heat, int i)
    {
        const double reacao = uniform(0.05, 0.6);
        const double tpista = uniform(6.0, 11.0);
        const double tpes = tpista * 0.26;
        const double t50 = tpista * 0.55;
        const double t100 = tpista * 0.80;
        const double velFinal = uniform(120.0, 220.0);
        // Every fifteenth run is a jumped start, stored with 99.999 as total.
        const bool queimou = (i + heat) % 15 == 14;
        // Under the category's minimum a run is disqualified with its reason,
        // as the save does: the demo keeps the rules it demonstrates.
        const bool desclass = !queimou && roundTo3(tpista) < m_minimo.value(category);
        const QString status = queimou ? QStringLiteral("Queimou")
                               : desclass ? QStringLiteral("Desclass")
                                          : QStringLiteral("Valido");
        const QString lado = (i + heat) % 2 == 0 ? QStringLiteral("Esquerda") : QStringLiteral("Direita");
        const double tfinal = queimou ? 99.999 : roundTo3(reacao + tpista);
        const int codigo = insertReturning(m_run, {codEvento, car, category, lado, status, QString::number(heat + 1),
                     date, hour, roundTo3(reacao), roundTo3(tpes), roundTo3(t50), roundTo3(t100), roundTo3(tpista),
                     tfinal, roundTo3(tpista * 0.95), roundTo3(velFinal),
                     roundTo3(velFinal * 0.7), roundTo3(velFinal * 0.85)});
        if (desclass)
            exec(m_desclass, {codEvento, codigo, category, car, QString::number(heat + 1).left(1), tfinal});
    }

    static double roundTo3(double v) { return std::round(v * 1000.0) / 1000.0; }

    QSqlQuery prepare(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.prepare(sql))
            throw VelardaError(QStringLiteral("%1 (%2)").arg(q.lastError().text(), sql));
        return q;
    }

    void exec(QSqlQuery &q, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            throw VelardaError(QStringLiteral("%1 (%2)").arg(q.lastError().text(), q.lastQuery()));
    }
    void exec(QSqlQuery &&q, const QVariantList &values) { exec(q, values); }

    int insertReturning(QSqlQuery &q, const QVariantList &values)
    {
        exec(q, values);
        if (!q.next())
            throw VelardaError(QStringLiteral("Sem CODIGO devolvido (%1)").arg(q.lastQuery()));
        const int code = q.value(0).toInt();
        q.finish();
        return code;
    }

    QSqlDatabase &m_db;
    Sizes m_sizes;
    std::mt19937 m_random;
    QSqlQuery m_event, m_category, m_vehicle, m_inscription, m_run, m_desclass;
    QHash<int, double> m_minimo;  // category -> TEMPO_MINIMO
    int m_handicap = 0;           // the championship's handicap class
};

}  // namespace

void seedDemo(QSqlDatabase &db, SeedSize size, int scale)
{
    // Demo rows mixed into an office's own data could not be told apart.
    QSqlQuery existing(db);
    if (!existing.exec(QStringLiteral("SELECT FIRST 1 CODIGO FROM CAMPEONATO")))
        throw VelardaError(existing.lastError().text());
    if (existing.next())
        throw VelardaError(QStringLiteral("O banco de dados já tem campeonatos; os dados de demonstração não foram "
                                          "gravados."));
    existing.finish();
    if (!db.transaction())
        throw VelardaError(QStringLiteral("Não foi possível iniciar a transação: %1").arg(db.lastError().text()));
    try {
        // Queries are prepared inside the transaction: QIBASE ties a prepared
        // statement to the transaction that was current when it was made.
        Sizes sizes = size == SeedSize::Season ? kSeason : kDemo;
        if (size == SeedSize::Season && scale > 1) {
            sizes.carsPerChampionship *= scale;
            sizes.carsPerEvent *= scale;
        }
        Seeder(db, sizes).run();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw VelardaError(QStringLiteral("Não foi possível gravar os dados: %1").arg(db.lastError().text()));
}

}  // namespace schema
