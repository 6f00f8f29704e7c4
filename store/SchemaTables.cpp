// The tables as data. Each column is written "NAME TYPE [!] [=DEFAULT]":
// I integer, Vn varchar(n), F double precision, DT date, TM time,
// TS timestamp, B blob; "!" marks not null.

#include "Schema.h"

#include "Rodadas.h"

namespace schema {
namespace {

Column parseColumn(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Column c;
    c.name = parts.at(0);
    const QString type = parts.at(1);
    if (type == QLatin1String("I"))
        c.kind = Kind::Integer;
    else if (type == QLatin1String("F"))
        c.kind = Kind::Double;
    else if (type == QLatin1String("DT"))
        c.kind = Kind::Date;
    else if (type == QLatin1String("TM"))
        c.kind = Kind::Time;
    else if (type == QLatin1String("TS"))
        c.kind = Kind::Timestamp;
    else if (type == QLatin1String("B"))
        c.kind = Kind::Blob;
    else {
        c.kind = Kind::Varchar;
        c.length = type.mid(1).toInt();
    }
    for (int i = 2; i < parts.size(); ++i) {
        if (parts.at(i) == QLatin1String("!"))
            c.notNull = true;
        else if (parts.at(i).startsWith(QLatin1Char('=')))
            c.defaultSql = parts.at(i).mid(1);
    }
    return c;
}

Table makeTable(const QString &name, std::initializer_list<const char *> columns,
                std::initializer_list<std::pair<const char *, const char *>> indexes = {})
{
    Table t;
    t.name = name;
    t.columns.append(parseColumn(QStringLiteral("CODIGO I !")));
    for (const char *c : columns)
        t.columns.append(parseColumn(QString::fromLatin1(c)));
    // "DESC A,B" makes a descending index.
    for (const auto &ix : indexes) {
        QString columns = QString::fromLatin1(ix.second);
        const bool descending = columns.startsWith(QLatin1String("DESC "));
        if (descending)
            columns.remove(0, 5);
        t.indexes.append({QString::fromLatin1(ix.first), columns.split(QLatin1Char(',')), descending});
    }
    return t;
}

// The bracket's columns follow the names the recording and the round area
// build at run time; they come from the same functions.
Table makeAreaRodada()
{
    Table t = makeTable(QStringLiteral("AREA_RODADA"), {"COD_EVENTO I"},
                        {{"IX_AREA_RODADA_EVENTO", "COD_EVENTO"}});
    for (const QString &name : rodadas::colunasDaArea()) {
        Column c;
        c.name = name;
        t.columns.append(c);
    }
    return t;
}

QVector<Table> buildTables()
{
    QVector<Table> all;
    all.append(makeTable(QStringLiteral("CAMPEONATO"),
                         {"CAMPEONATO V75", "DETALHES V250", "WEB V1 ='N'", "BONUS V1 ='N'",
                          "TEMPO_MINIMO V1 ='N'", "JEEP V1 ='N'", "PATROCINADOR V30", "LOGOTIPO V150",
                          "LARG_LANCADA V1 ! ='N'", "VEL_MAX_LANCADO I"}));
    all.append(makeTable(QStringLiteral("ORGANIZADOR"),
                         {"ORGANIZADOR V80", "SITE V100", "EMAIL V100", "CIDADE V80", "FONE V15",
                          "WEB V1 ='N'", "CONTROLEWEB V75", "OP_MONITOR I =1"}));
    all.append(makeTable(QStringLiteral("EVENTO"),
                         {"EVENTO V120", "DATA DT", "LOCAL V50", "COD_CAMPEONATO I", "WEB V1 ='N'",
                          "LOGOTIPO_EVENTO V200", "COMPRIMENTO_PISTA I =201", "APROVA_AUTO V1 ='S'",
                          "DIAL_AUTO V1 ='N'", "PARCIAL01 I", "PARCIAL02 I", "PARCIAL03 I",
                          "QRCODE_TEMPOS V200", "LINK_TEMPOS_SITE V200", "IMG_QRCODE B", "IMG_LOGO_EVENTO B"},
                         {{"IX_EVENTO_CAMPEONATO", "COD_CAMPEONATO,DATA"},
                          // The kiosk's latest event, read from the top of the index.
                          {"IX_EVENTO_DATA_DESC", "DESC DATA,CODIGO"}}));
    all.append(makeTable(QStringLiteral("VEICULO"),
                         {"PLACA V8 !", "VEICULO V60", "PILOTO V60 !", "CIDADE V70", "DETALHES_VEICULO V250",
                          "EQUIPE V100", "EMAIL V75", "CELULAR V15", "COD_CAMPEONATO I", "WEB V1 ='N'",
                          "CPF V14", "CNH V14", "FOTO V200", "TMP_DIAL F", "NOSHARK V1 ='N'", "APELIDO V15",
                          "RG V12", "TMP_DIAL_AUTO F", "DT_HR_CAD TS =CURRENT_TIMESTAMP", "FOTO_PILOTO B"},
                         {{"IX_VEICULO_CAMP_PLACA", "COD_CAMPEONATO,PLACA"}, {"IX_VEICULO_PLACA", "PLACA"},
                          // The kiosk's first list: the newest vehicles, from the top of the index.
                          {"IX_VEICULO_CODIGO_DESC", "DESC CODIGO"}}));
    all.append(makeTable(QStringLiteral("CATEGORIA"),
                         {"SIGLA V5", "CATEGORIA V50", "DESCRICAO V200", "COD_CAMPEONATO I", "WEB V1 ='N'",
                          "TEMPO_MINIMO F", "RECORD_TEMPO F", "RECORD_PILOTO V100", "DATA_RECORD DT",
                          "MIN_PISTA_TOTAL V1", "TEMPO_MAX F", "TXT_PAINEL V5", "SHARKTANK V1 ='N'",
                          "TREE_MODE I =0", "MATA_MATA V1 ='N'", "LISTA V1 ='N'", "DIAL_AUTO V1 ='N'"},
                         {{"IX_CATEGORIA_CAMPEONATO", "COD_CAMPEONATO,SIGLA"}}));
    all.append(makeTable(QStringLiteral("INSCRICAO"),
                         {"COD_EVENTO I", "COD_CATEGORIA I", "COD_VEICULO I", "VALIDO V1", "WEB V1 ='N'"},
                         {{"IX_INSCRICAO_EVENTO_CATEG", "COD_EVENTO,COD_CATEGORIA,COD_VEICULO"},
                          {"IX_INSCRICAO_VEIC_EVENTO", "COD_VEICULO,COD_EVENTO"}}));
    all.append(makeTable(QStringLiteral("RESULTADOS"),
                         {"COD_EVENTO I", "COD_VEICULO I", "COD_CATEGORIA I", "LADO_PISTA V8", "STATUS V10",
                          "BATERIA V2", "DATA DT", "HORA TM", "REACAO F", "TPES F", "T50 F", "T100 F",
                          "TPISTA F", "TFINAL F", "TBONUS F", "TPENALIZACAO F", "TVEL_FINAL F",
                          "VEL_INICIAL I", "VEL_FINAL F", "VEL_PARC1 F", "VEL_PARC2 F", "DIAL F",
                          "SHARKTANK V1 ='N'", "LISTA V1 ='N'", "WEB V1 ='N'", "SMS_ENVIADO V1 ='N'",
                          "WHATS_ENVIADO V1 ='N'",
                          // A shark-tank copy's own run (CODIGO): the copy follows it.
                          "COD_RESULTADO I"},
                         {{"IX_RESULTADOS_VEIC_EVENTO", "COD_VEICULO,COD_EVENTO"},
                          {"IX_RESULTADOS_EVENTO_CATEG", "COD_EVENTO,COD_CATEGORIA"},
                          // A car's place: the cars with a better total, counted on the index.
                          {"IX_RESULTADOS_CATEG_TFINAL", "COD_EVENTO,COD_CATEGORIA,TFINAL"}}));
    all.append(makeTable(QStringLiteral("RESULT_TREINOS"),
                         {"COD_EVENTO I", "PLACA V5", "VEICULO V50", "PILOTO V50", "LADO_PISTA V8",
                          "VEL_FINAL I", "STATUS V10", "BATERIA V1", "DATA DT", "HORA TM", "REACAO F",
                          "TPES F", "TPISTA F", "TFINAL F", "WEB V1 ='N'"},
                         {{"IX_RESULT_TREINOS_EVENTO", "COD_EVENTO"}}));
    all.append(makeTable(QStringLiteral("DESCLASSICADOS"),
                         {"COD_EVENTO I", "COD_RESULTADO I", "MOTIVO V250", "WEB V1 ='N'", "COD_CATEGORIA I",
                          "COD_PILOTO I", "BATERIA V1", "TFINAL F", "SIGLA V15"},
                         {{"IX_DESCLASSICADOS_EVENTO", "COD_EVENTO"}}));
    all.append(makeTable(QStringLiteral("RESULT_JEEP"),
                         {"COD_EVENTO I", "COD_VEICULO I", "COD_CATEGORIA I", "BATERIA V1", "TTOTAL TM",
                          "TOTAL_SEC F"},
                         {{"IX_RESULT_JEEP_EVENTO", "COD_EVENTO,COD_CATEGORIA,COD_VEICULO"}}));
    all.append(makeTable(QStringLiteral("CONFIGURACAO"),
                         {"IMPRESSORA_TICKET V1 ='8'", "LADO_PISTA V1 ='E'", "S_50M V10 ='50M'",
                          "S_100M V10 ='100M'", "PRINT_TICKET_AUTO V1 ='M'", "AUTO_START V1"}));
    all.append(makeAreaRodada());
    all.append(makeTable(QStringLiteral("RANK_LARGADAS"),
                         {"COD_VEICULO I", "PILOTO V60", "COD_EVENTO I", "QUANT I"},
                         {{"IX_RANK_LARGADAS_EVENTO", "COD_EVENTO"}}));
    // Tables added after the first release: an older file gets them on
    // opening (acrescentaColunas). How a duel was decided when not by the
    // timing (W.O., by hand), and the call list of the lanes, whose pairs
    // stay with their state (F waiting, S raced, X taken out) so that a
    // pair leaving it reaches the results site like any change.
    all.append(makeTable(QStringLiteral("DUELO_DECISAO"),
                         {"COD_EVENTO I", "DUELO V20", "MODO V2", "COD_VENCEDOR I", "COD_PERDEDOR I",
                          "MOMENTO TS =CURRENT_TIMESTAMP", "WEB V1 ='N'"},
                         {{"IX_DUELO_DECISAO_EVENTO", "COD_EVENTO,DUELO"}}));
    all.append(makeTable(QStringLiteral("FILA_PISTA"),
                         {"COD_EVENTO I", "COD_CATEGORIA_A I", "PLACA_A V8", "COD_CATEGORIA_B I", "PLACA_B V8",
                          "DUELO V20", "MOMENTO TS =CURRENT_TIMESTAMP", "SITUACAO V1 ='F'", "WEB V1 ='N'"},
                         {{"IX_FILA_PISTA_EVENTO", "COD_EVENTO,CODIGO"}}));
    // Columns added after the first release: nullable, so that an older
    // file gets them on opening (acrescentaColunas).
    for (Table &t : all)
        if (t.name == QLatin1String("RESULTADOS") || t.name == QLatin1String("RESULT_TREINOS"))
            t.columns.append(parseColumn(QStringLiteral("CHAVE_GRAVACAO V32")));  // the save that wrote the row
    for (Table &t : all)
        if (t.name == QLatin1String("AREA_RODADA"))
            t.columns.append(parseColumn(QStringLiteral("WEB V1 ='N'")));  // the list goes to the results site
    return all;
}

}  // namespace

const QVector<Table> &tables()
{
    static const QVector<Table> all = buildTables();
    return all;
}

}  // namespace schema
