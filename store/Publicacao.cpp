/*
 * Keeps, inside the database, what the results site needs: revision columns, triggers that raise
 * them, and a one-row identity table. tabelas builds the published tables and columns once, and
 * the DDL helpers turn that list into ALTER TABLE, CREATE OR ALTER TRIGGER and INSERT statements.
 * garante reads the catalog through levanta and issues only what is missing, in three groups that
 * are each committed on their own: columns, the ALTERADO back-fill, then triggers with the
 * identity. If that fails, it reads the catalog again and accepts work another program finished
 * first. identidade reads the stored value; renovaIdentidade replaces it and marks every published
 * row due.
 */
#include "Publicacao.h"

#include "ErrorHook.h"
#include "SqlExec.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace publicacao {

namespace {

QVector<Tabela> montaTabelas()
{
    auto t = [](const char *nome, const char *colunas) {
        // The lists are split on commas with no trimming, so a column name written with a space
        // would carry it into the trigger and into vigia's search.
        return Tabela{QString::fromLatin1(nome), QString::fromLatin1(colunas).split(QLatin1Char(','))};
    };
    return {t("CAMPEONATO", "CAMPEONATO,DETALHES,BONUS,TEMPO_MINIMO,JEEP,PATROCINADOR,LARG_LANCADA"),
            // TREE_MODE and DIAL_AUTO tell the site a handicap class.
            t("CATEGORIA", "SIGLA,CATEGORIA,DESCRICAO,COD_CAMPEONATO,TEMPO_MINIMO,TREE_MODE,DIAL_AUTO"),
            // The sensor distances label a run's splits on the site.
            t("EVENTO", "EVENTO,DATA,LOCAL,COD_CAMPEONATO,COMPRIMENTO_PISTA,PARCIAL01,PARCIAL02,PARCIAL03"),
            t("VEICULO", "PLACA,VEICULO,PILOTO,CIDADE,DETALHES_VEICULO,EQUIPE,EMAIL,CELULAR,COD_CAMPEONATO,CPF,CNH"),
            // SHARKTANK decides whether a run is published at all; MOTIVO is the
            // race direction's reason for its status.
            t("RESULTADOS", "COD_EVENTO,COD_VEICULO,COD_CATEGORIA,LADO_PISTA,VEL_FINAL,STATUS,BATERIA,DATA,HORA,"
                            "REACAO,TPISTA,TFINAL,TPES,T50,T100,TBONUS,TPENALIZACAO,TVEL_FINAL,SHARKTANK,MOTIVO,DIAL")};
}

// levanta finds these triggers by the TPV_ prefix, so the name must keep it; EVENTO's trigger is
// TPV_EVENTO.
QString nomeGatilho(const Tabela &t) { return QStringLiteral("TPV_") + t.nome; }

// Columns the revisions add, per table: name and type.
QList<QPair<QString, QString>> colunasNovas(const Tabela &t)
{
    // Every published table gets VERSAO and ALTERADO. RESULTADOS also gets MOTIVO, which is among
    // its published columns, so its trigger watches a column that this list adds.
    QList<QPair<QString, QString>> out{{QStringLiteral("VERSAO"), QStringLiteral("INTEGER DEFAULT 1 NOT NULL")},
                                       {QStringLiteral("ALTERADO"), QStringLiteral("TIMESTAMP")}};
    if (t.nome == QLatin1String("RESULTADOS"))
        out.append({QStringLiteral("MOTIVO"), QStringLiteral("VARCHAR(250)")});
    return out;
}

// The same text is what vigia looks for in a stored trigger source, which levanta upper-cases, so
// it must stay upper case and match gatilhoSql exactly, e.g. "NEW.PLACA IS DISTINCT FROM
// OLD.PLACA".
QString mudouSql(const QString &coluna) { return QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(coluna); }

QString gatilhoSql(const Tabela &t)
{
    // IS DISTINCT FROM counts a change from null to a value as a change, which a plain <> would
    // not.
    QStringList mudou;
    for (const QString &c : t.colunas)
        mudou << mudouSql(c);
    // Marking WEB alone is no change: the station's own mark must not make
    // the record due again.
    return QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS BEGIN "
                          "IF (INSERTING) THEN BEGIN "
                          "IF (NEW.VERSAO IS NULL OR NEW.VERSAO < 1) THEN NEW.VERSAO = 1; "
                          "IF (NEW.ALTERADO IS NULL) THEN NEW.ALTERADO = CURRENT_TIMESTAMP; "
                          "END ELSE IF (%3) THEN BEGIN "
                          "NEW.VERSAO = COALESCE(OLD.VERSAO, 0) + 1; "
                          "NEW.ALTERADO = CURRENT_TIMESTAMP; "
                          "NEW.WEB = 'N'; "
                          "END END")
        .arg(nomeGatilho(t), t.nome, mudou.join(QStringLiteral(" OR ")));
}

QString tabelaIdentidadeSql()
{
    return QStringLiteral("CREATE TABLE %1 (CODIGO INTEGER NOT NULL, IDENTIDADE VARCHAR(32) NOT NULL, "
                          "CONSTRAINT PK_%1 PRIMARY KEY (CODIGO))")
        .arg(QLatin1String(kTabelaIdentidade));
}

QString insereIdentidadeSql(const QString &identidade)
{
    return QStringLiteral("INSERT INTO %1 (CODIGO, IDENTIDADE) VALUES (1, '%2')")
        .arg(QLatin1String(kTabelaIdentidade), identidade);
}

// What the file already has: "TABELA.COLUNA", trigger names, the identity table.
struct Existente {
    QSet<QString> colunas;
    QSet<QString> gatilhos;
    QHash<QString, QString> fontes;  // trigger name -> its source
    bool tabelaIdentidade = false;
    bool identidade = false;
};

Existente levanta(const QSqlDatabase &db)
{
    Existente e;
    store::Transacao tr(db);
    // System names are padded with blanks, hence TRIM; a row for IDENTIDADE on the identity table
    // itself is what reveals that the table exists.
    QSqlQuery c = store::exec(db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) FROM "
                                                 "RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME IN "
                                                 "('VERSAO', 'ALTERADO', 'MOTIVO', 'IDENTIDADE')"));
    while (c.next()) {
        const QString tabela = c.value(0).toString().toUpper();
        if (tabela == QLatin1String(kTabelaIdentidade))
            e.tabelaIdentidade = true;
        e.colunas.insert(tabela + QLatin1Char('.') + c.value(1).toString().toUpper());
    }
    // Only active triggers count, so an inactive TPV_ trigger is recreated, and the statement
    // declares it ACTIVE.
    QSqlQuery g = store::exec(db, QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
                                                 "WHERE RDB$TRIGGER_NAME STARTING WITH 'TPV_' AND "
                                                 "COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0"));
    while (g.next()) {
        const QString nome = g.value(0).toString().toUpper();
        e.gatilhos.insert(nome);
        e.fontes.insert(nome, QString::fromUtf8(g.value(1).toByteArray()).toUpper());
    }
    if (e.tabelaIdentidade) {
        QSqlQuery i = store::exec(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(kTabelaIdentidade)));
        // An existing but empty identity table still counts as having no identity, so garante
        // inserts the row.
        e.identidade = i.next() && i.value(0).toInt() > 0;
    }
    tr.commit();
    return e;
}

// Whether a file's trigger already watches every column of its table: one
// made by an older build misses the columns published since, and a change
// of those would never reach the site.
bool vigia(const QString &fonte, const Tabela &t)
{
    // A trigger written before CNH was published lacks "NEW.CNH IS DISTINCT FROM OLD.CNH" and is
    // rewritten; a missing trigger gives an empty source and fails at the first column.
    for (const QString &c : t.colunas)
        if (!fonte.contains(mudouSql(c)))
            return false;
    return true;
}

// Data definition must be committed before the rows may use it: each group
// runs in a transaction of its own.
void executa(QSqlDatabase &db, const QStringList &statements)
{
    // An empty group opens no transaction at all.
    if (statements.isEmpty())
        return;
    store::Transacao tr(db);
    for (const QString &sql : statements)
        store::exec(db, sql);
    tr.commit();
}

}  // namespace

const QVector<Tabela> &tabelas()
{
    static const QVector<Tabela> all = montaTabelas();
    return all;
}

QStringList colunasRevisao(const QString &tabela)
{
    QStringList out;
    for (const Tabela &t : tabelas())
        if (t.nome.compare(tabela, Qt::CaseInsensitive) == 0)
            for (const auto &c : colunasNovas(t))
                out << c.first;
    return out;
}

QStringList colunasDdl()
{
    QStringList out;
    for (const Tabela &t : tabelas())
        for (const auto &c : colunasNovas(t))
            out << QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t.nome, c.first, c.second);
    out << tabelaIdentidadeSql();
    return out;
}

QStringList gatilhosDdl(const QString &identidade)
{
    QStringList out;
    for (const Tabela &t : tabelas())
        out << gatilhoSql(t);
    out << insereIdentidadeSql(identidade);
    return out;
}

QString geraIdentidade()
{
    QString id;
    // Four 32-bit values, each padded to 8 hex digits, give 32 characters, which fits IDENTIDADE
    // VARCHAR(32).
    for (int i = 0; i < 4; ++i)
        id += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return id;
}

void garante(QSqlDatabase &db)
{
    Existente e = levanta(db);
    QStringList colunas, preenche, gatilhos;
    for (const Tabela &t : tabelas()) {
        for (const auto &c : colunasNovas(t))
            if (!e.colunas.contains(t.nome + QLatin1Char('.') + c.first))
                colunas << QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t.nome, c.first, c.second);
        // The back-fill runs only in the run that adds ALTERADO. That column has no default, while
        // VERSAO is declared DEFAULT 1 NOT NULL.
        if (!e.colunas.contains(t.nome + QStringLiteral(".ALTERADO")))
            preenche << QStringLiteral("UPDATE %1 SET ALTERADO = CURRENT_TIMESTAMP WHERE ALTERADO IS NULL").arg(t.nome);
        // A trigger is rewritten when it is absent, inactive, or misses a published column.
        if (!e.gatilhos.contains(nomeGatilho(t)) || !vigia(e.fontes.value(nomeGatilho(t)), t))
            gatilhos << gatilhoSql(t);
    }
    if (!e.tabelaIdentidade)
        colunas << tabelaIdentidadeSql();
    // The fast path: nothing is written when the catalog already holds everything.
    if (colunas.isEmpty() && gatilhos.isEmpty() && e.identidade)
        return;
    try {
        executa(db, colunas);
        // Rows older than their revision: revision 1, dated when it began.
        executa(db, preenche);
        // The identity row is committed in the same transaction as the triggers, after the columns
        // exist.
        if (!e.identidade)
            gatilhos << insereIdentidadeSql(geraIdentidade());
        executa(db, gatilhos);
    } catch (const VelardaError &erro) {
        // Another program may have done the same a moment before.
        e = levanta(db);
        // Recovery accepts the file only when it now has an identity and every table's trigger
        // watches all of its columns; otherwise the engine's text is passed on.
        bool todos = e.identidade;
        for (const Tabela &t : tabelas())
            todos = todos && vigia(e.fontes.value(nomeGatilho(t)), t);
        if (todos)
            return;
        throw VelardaError(QStringLiteral("Não foi possível preparar as revisões de publicação do banco de "
                                          "dados: %1")
                               .arg(erro.message()));
    }
}

QString identidade(const QSqlDatabase &db)
{
    store::Transacao tr(db);
    // The lowest CODIGO is read and surrounding blanks are trimmed. The read runs in its own
    // transaction, which is committed before returning.
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT FIRST 1 IDENTIDADE FROM %1 ORDER BY CODIGO")
                                      .arg(QLatin1String(kTabelaIdentidade)));
    if (!q.next())
        throw VelardaError(QStringLiteral("O banco de dados não tem identidade."));
    const QString id = q.value(0).toString().trimmed();
    tr.commit();
    return id;
}

QString renovaIdentidade(QSqlDatabase &db)
{
    // garante runs first so that the identity table and its row exist before the UPDATE, which has
    // no WHERE and so rewrites every identity row.
    garante(db);
    const QString id = geraIdentidade();
    store::Transacao tr(db);
    store::exec(db, QStringLiteral("UPDATE %1 SET IDENTIDADE = ?").arg(QLatin1String(kTabelaIdentidade)), {id});
    for (const Tabela &t : tabelas())
        store::exec(db, QStringLiteral("UPDATE %1 SET WEB = 'N' WHERE WEB IS DISTINCT FROM 'N'").arg(t.nome));
    tr.commit();
    return id;
}

}  // namespace publicacao
