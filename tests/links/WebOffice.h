/*
 * Builds the publishing tests' office on a fresh test database. The constructor points the program
 * folder at the database's folder and inserts an organizer, a championship and its event, keeping
 * their codes in camp and evento. The helpers then add categories, vehicles and runs tied to that
 * championship and event, and each returns the new row's code. The reading helpers query the same
 * database through store::exec. When the database is not valid the constructor inserts nothing,
 * and the destructor clears the program folder again.
 */
#pragma once
// A small office for the publishing tests: one championship with its
// organizer, categories, event, vehicles and runs on a fresh database file,
// and the test site on 127.0.0.1.

#include "ProgramFolder.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "WebTestSite.h"

#include <QDate>
#include <QSqlQuery>
#include <QTime>
#include <QtTest>

struct WebOffice {
    TestDatabase t;
    WebTestSite site;
    // Code of the championship inserted by the constructor; every category, vehicle and run made
    // by the helpers belongs to it.
    int camp = 0;
    int evento = 0;

    WebOffice()
    {
        // With no usable database nothing is inserted, so camp and evento stay 0.
        if (!t.isValid())
            return;
        setProgramFolder(t.folder());
        exec("insert into organizador (organizador, controleweb) values ('KIV CRONOMETRAGEM', 'conta&chave=1')");
        exec("insert into campeonato (campeonato, detalhes, bonus, tempo_minimo, jeep, patrocinador, larg_lancada) "
             "values (?, ?, 'N', 'S', 'N', ?, 'N')",
             {QStringLiteral("COPA SÃO JOÃO"), QStringLiteral("ETAPA ÚNICA"), QStringLiteral("AUTO PEÇAS")});
        // The new row's code is read back as the largest codigo, which is correct only while codes
        // grow with each insert.
        camp = scalar("select max(codigo) from campeonato");
        exec("insert into evento (evento, data, local, cod_campeonato) values (?, ?, ?, ?)",
             {QStringLiteral("1ª ETAPA"), QDate(2024, 3, 5), QStringLiteral("AUTÓDROMO"), camp});
        evento = scalar("select max(codigo) from evento");
    }
    // Clears the program folder so that a later fixture does not inherit this one's.
    ~WebOffice() { setProgramFolder(QString()); }

    int categoria(const char *sigla, const char *nome, double tempoMinimo)
    {
        exec("insert into categoria (sigla, categoria, descricao, cod_campeonato, tempo_minimo) values (?, ?, ?, ?, ?)",
             {sigla, QString::fromUtf8(nome), QStringLiteral("DESCRIÇÃO ") + QString::fromUtf8(nome), camp, tempoMinimo});
        return scalar("select max(codigo) from categoria");
    }
    int veiculo(const char *placa, const QString &piloto)
    {
        exec("insert into veiculo (placa, veiculo, piloto, cidade, cod_campeonato, celular, cpf) "
             "values (?, 'OPALA', ?, 'ITU', ?, '(11) 99999-0000', '000.000.000-00')",
             {placa, piloto, camp});
        return scalar("select max(codigo) from veiculo");
    }
    // sharktank: "N", "S", "n" or a null QVariant.
    int corrida(int veic, int categ, double tfinal, const QVariant &sharktank = QStringLiteral("N"))
    {
        // tpista is tfinal minus the fixed 0.25 reaction, so tfinal 8.5 gives tpista 8.25; the
        // date, time and other timing columns are fixed.
        exec("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, vel_final, status, "
             "bateria, data, hora, reacao, tpista, tfinal, tpes, t50, tvel_final, t100, tpenalizacao, sharktank) "
             "values (?, ?, ?, 'Esquerda', 152.5, 'Valido', '1', ?, ?, 0.25, ?, ?, 1.5, 4, 7.9, 6.25, 0, ?)",
             {evento, veic, categ, QDate(2024, 3, 5), QTime(14, 7, 9), tfinal - 0.25, tfinal, sharktank});
        return scalar("select max(codigo) from resultados");
    }
    // n runs of one car in one category, 9 s, 10 s, ...: their codes.
    QList<int> corridas(int n)
    {
        // Each call adds a new category and a new vehicle, so two calls give two separate sets.
        const int cat = categoria("A", "A", 0);
        const int v = veiculo("1", QStringLiteral("ANA"));
        QList<int> out;
        // Run i gets tfinal 9 + i: for n = 3 the runs are 9, 10 and 11 s, returned in insertion
        // order.
        for (int i = 0; i < n; ++i)
            out << corrida(v, cat, 9 + i);
        return out;
    }
    QString web(const char *table, int codigo)
    {
        QSqlQuery q = store::exec(t.db(), QStringLiteral("select web from %1 where codigo=?").arg(QLatin1String(table)),
                                  {codigo});
        // Gives an empty string when no row has that code.
        return q.next() ? q.value(0).toString() : QString();
    }
    int marked(const char *table)
    {
        // Counts the rows marked as published with web 'S'; the table name is put into the SQL as
        // it is given.
        return scalar(QStringLiteral("select count(*) from %1 where web='S'").arg(QLatin1String(table)).toUtf8());
    }
    QVariant value(const char *sql, const QVariantList &values = {})
    {
        QSqlQuery q = store::exec(t.db(), QLatin1String(sql), values);
        // Gives a null QVariant when the query returns no row, which scalar turns into 0.
        return q.next() ? q.value(0) : QVariant();
    }
    int scalar(const QByteArray &sql, const QVariantList &values = {})
    {
        return value(sql.constData(), values).toInt();
    }
    void exec(const char *sql, const QVariantList &values = {}) { store::exec(t.db(), QString::fromUtf8(sql), values); }
};
