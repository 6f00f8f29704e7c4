/*
 * Builds a seeded test database for the kiosk tests: a TestDatabase plus the CODIGO of each row
 * the constructor inserts, so tests can refer to championships, events, categories, cars and runs
 * by code. Every insert goes through ins, which appends RETURNING CODIGO and aborts the process
 * with qFatal on any prepare, exec or fetch failure, so no test runs on a half-built office. car
 * and run fill in the fixed columns and store null strings as SQL NULL. The constructor inserts
 * championships, then events, categories, cars and runs inside one transaction, in that order
 * because each row refers to codes made before it.
 */
#pragma once
// A small office for the kiosk tests: two championships, the latest event and
// older ones, cars numbered so that text order and the 50-car limit show, and
// runs that the kiosk must show or hide.

#include "TestDatabase.h"

#include <QDate>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

struct KioskOffice {
    TestDatabase t;
    // Codes stay 0 when the office is built without data.
    int campA = 0, campB = 0;
    int evento = 0, eventoAntigo = 0, eventoB = 0;
    int cat = 0, catShark = 0, catLista = 0;
    QHash<QString, int> carA;  // PLACA -> CODIGO, championship A
    int carB31 = 0;            // championship B, registered last

    // Values are bound by position in list order, so the list must match the statement's
    // placeholders one for one.
    int ins(const QString &sql, const QVariantList &values)
    {
        QSqlQuery q(t.db());
        if (!q.prepare(sql + QStringLiteral(" RETURNING CODIGO")))
            qFatal("%s", qPrintable(q.lastError().text()));
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        // next() moves onto the RETURNING row; an insert that yields no row is treated as a
        // failure too.
        if (!q.exec() || !q.next())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.value(0).toInt();
    }

    // Every car gets the same model and city; a null apelido or equipe is stored as NULL, while an
    // empty but non-null string is stored as it is.
    int car(int camp, const QString &placa, const QString &piloto, const QString &apelido = QString(),
            const QString &equipe = QString())
    {
        return ins(QStringLiteral("INSERT INTO VEICULO (PLACA, VEICULO, PILOTO, CIDADE, COD_CAMPEONATO, APELIDO, EQUIPE) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {placa, QStringLiteral("OPALA SS 4.1"), piloto, QStringLiteral("SÃO PAULO"), camp,
                    apelido.isNull() ? QVariant() : apelido, equipe.isNull() ? QVariant() : equipe});
    }

    // Every run is on the left lane, valid, and has the same date as evento. times must hold
    // exactly seven values: the bound list is 6 + 7 + 2 = 15 values for the 15 placeholders.
    int run(int codEvento, int codVeiculo, int codCategoria, const QString &bateria, const QTime &hora,
            const QVariantList &times, const QString &shark = QStringLiteral("N"),
            const QString &lista = QStringLiteral("N"))  // a null lista is stored as NULL
    {
        // times: REACAO, TPES, T50, T100, TPISTA, TFINAL, VEL_FINAL (null = not measured)
        return ins(QStringLiteral("INSERT INTO RESULTADOS (COD_EVENTO, COD_VEICULO, COD_CATEGORIA, LADO_PISTA, STATUS, "
                                  "BATERIA, DATA, HORA, REACAO, TPES, T50, T100, TPISTA, TFINAL, VEL_FINAL, SHARKTANK, "
                                  "LISTA) VALUES (?, ?, ?, 'Esquerda', 'Valido', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   QVariantList{codEvento, codVeiculo, codCategoria, bateria, QDate(2024, 6, 9), hora}
                       + times + QVariantList{shark, lista.isNull() ? QVariant() : QVariant(lista)});
    }

    // With withData false only the empty database is kept, for tests of an office with no events;
    // a database that did not open aborts the process.
    explicit KioskOffice(bool withData = true)
    {
        if (!t.isValid())
            qFatal("%s", qPrintable(t.error()));
        if (!withData)
            return;
        // one commit for the whole office: a commit per row would make
        // every test wait
        t.db().transaction();
        campA = ins(QStringLiteral("INSERT INTO CAMPEONATO (CAMPEONATO) VALUES (?)"),
                    {QStringLiteral("CAMPEONATO PAULISTA")});
        campB = ins(QStringLiteral("INSERT INTO CAMPEONATO (CAMPEONATO) VALUES (?)"),
                    {QStringLiteral("COPA JEEP")});
        const QString ev = QStringLiteral(
            "INSERT INTO EVENTO (EVENTO, DATA, LOCAL, COD_CAMPEONATO, PARCIAL01, PARCIAL02, COMPRIMENTO_PISTA, "
            "LINK_TEMPOS_SITE) VALUES (?, ?, ?, ?, 50, 100, 201, ?)");
        // Two events of championship A, the older one first, so evento is A's latest by date;
        // eventoB belongs to B and gets a null QString as its link.
        eventoAntigo = ins(ev, {QStringLiteral("1ª ETAPA"), QDate(2024, 5, 1), QStringLiteral("CAMPINAS"), campA,
                                QStringLiteral("https://tempos/1")});
        evento = ins(ev, {QStringLiteral("2ª ETAPA"), QDate(2024, 6, 9), QStringLiteral("MARÍLIA"), campA,
                          QStringLiteral("https://tempos/2")});
        eventoB = ins(ev, {QStringLiteral("ETAPA JEEP"), QDate(2024, 6, 1), QStringLiteral("GOIÂNIA"), campB,
                           QString()});
        const QString ct = QStringLiteral(
            "INSERT INTO CATEGORIA (SIGLA, CATEGORIA, COD_CAMPEONATO, SHARKTANK, LISTA) VALUES (?, ?, ?, ?, ?)");
        // The SHARKTANK and LISTA flags make catShark and catLista the special categories; cat is
        // the ordinary one.
        cat = ins(ct, {QStringLiteral("TRA"), QStringLiteral("TRAÇÃO TRASEIRA"), campA, "N", "N"});
        catShark = ins(ct, {QStringLiteral("SHK"), QStringLiteral("SHARK TANK"), campA, "S", "N"});
        catLista = ins(ct, {QStringLiteral("LST"), QStringLiteral("LISTA DOS 10"), campA, "N", "S"});

        // Car 12 is the only car given a nickname and a team.
        carA[QStringLiteral("12")] = car(campA, QStringLiteral("12"), QStringLiteral("JOAO CARLOS DA SILVA"),
                                         QStringLiteral("ZEZE"), QStringLiteral("AB"));
        carA[QStringLiteral("7")] = car(campA, QStringLiteral("7"), QStringLiteral("SILVA"));
        // With 12, 7, these five and 100 to 155, championship A has 63 cars; 61 of them contain a
        // 1, more than 50, and in text order 21 falls after all of 1, 10, 100 to 155.
        for (const char *p : {"1", "2", "10", "11", "21"})
            carA[QString::fromLatin1(p)] = car(campA, QString::fromLatin1(p), QStringLiteral("PILOTO %1").arg(p));
        for (int n = 100; n < 156; ++n)
            carA[QString::number(n)] = car(campA, QString::number(n), QStringLiteral("PILOTO %1").arg(n));
        // Championship B reuses number 1, and carB31 is inserted last, so it is the newest
        // vehicle.
        car(campB, QStringLiteral("1"), QStringLiteral("OUTRO CAMPEONATO"));
        carB31 = car(campB, QStringLiteral("31"), QStringLiteral("MARCIO ROMAO"));

        const int c12 = carA.value(QStringLiteral("12"));
        const QVariantList t1{0.123, 1.75, 3.5, 5.25, 7.125, 7.248, 187.46};
        // Car 12 gets an ordinary run in each event of A, a shark-tank run and a list run in the
        // latest event, and the unmeasured second heat below.
        run(evento, c12, cat, QStringLiteral("1"), QTime(10, 0), t1);
        run(eventoAntigo, c12, cat, QStringLiteral("1"), QTime(10, 1), t1);
        run(evento, c12, catShark, QStringLiteral("1"), QTime(10, 2), t1, QStringLiteral("S"));
        run(evento, c12, catLista, QStringLiteral("1"), QTime(10, 3), t1, QStringLiteral("N"), QStringLiteral("S"));
        // Never measured, and stored without LISTA (a missing LISTA is no list run).
        run(evento, c12, cat, QStringLiteral("2"), QTime(11, 30),
            {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, QStringLiteral("N"),
            QString());
        // A failed commit is fatal, so tests never see a partly seeded office.
        if (!t.db().commit())
            qFatal("%s", qPrintable(t.db().lastError().text()));
    }
};
