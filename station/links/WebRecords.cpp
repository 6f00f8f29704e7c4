/*
 * Reads each kind of record of a championship or event from the station's database into WebRecord
 * values. Each value holds the fields always posted, the extras posted only to sites of a high
 * enough level, the web mark, and the revision (versao, alterado). It also counts what is still
 * due and writes the mark back only when the row's revision has not changed since it was read.
 * postFields() puts together what one post carries, given the organizer's control text and the
 * site's level.
 */
#include "WebRecords.h"

#include "ErrorHook.h"
#include "SqlExec.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace web {

namespace {
using Kind = WebRecord::Kind;

// Only an exact "S" marks a record; null, "s" and "N" all leave it due, as the "is distinct from
// 'S'" counts in pendentes() do.
bool ehMarcado(const QVariant &v) { return v.toString() == QLatin1String("S"); }

// The revision columns follow each list's own columns, from index i.
void revisao(WebRecord &r, const QSqlQuery &q, int i)
{
    // A null revision reads as 1. marca() later matches on this number, so the revision read here
    // is the one that gets marked.
    r.versao = q.value(i).isNull() ? 1 : q.value(i).toInt();
    const QDateTime quando = q.value(i + 1).toDateTime();
    // The change time goes out as day/month/year text, or empty when the column is null or not a
    // valid date and time.
    r.alterado = quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

// Each list is one read: a transaction of its own (joined when the caller
// has one open) so it sees what the console committed a moment ago.
template <class Row>
QList<WebRecord> le(const QSqlDatabase &db, const QString &sql, const QVariantList &values, Row row)
{
    // Rows come back in the query's order, each mapped by row(); a query with no rows gives an
    // empty list.
    QList<WebRecord> out;
    store::Transacao t(db);
    QSqlQuery q = store::exec(db, sql, values);
    while (q.next())
        out.append(row(q));
    t.commit();
    return out;
}
}  // namespace

// Kinds without a case here get an empty path.
QString path(Kind kind)
{
    switch (kind) {
    case Kind::Campeonato: return QStringLiteral("/server/cad_campeonato.php");
    case Kind::Categoria: return QStringLiteral("/server/cad_categorias.php");
    case Kind::Evento: return QStringLiteral("/server/cad_evento.php");
    case Kind::Veiculo: return QStringLiteral("/server/cad_veiculo.php");
    case Kind::Resultado: return QStringLiteral("/server/cad_resultado.php");
    }
    return QString();
}

QString startMessage(const WebRecord &r)
{
    switch (r.kind) {
    case Kind::Campeonato: return QStringLiteral("Iniciando cadastro de Campeonato.");
    case Kind::Categoria: return QStringLiteral("Iniciando cadastro de Categoria: ") + r.rotulo;
    case Kind::Evento: return QStringLiteral("Iniciando cadastro do Evento.");
    case Kind::Veiculo: return QStringLiteral("Iniciando cadastro de Veiculo: ") + r.rotulo;
    case Kind::Resultado: return QStringLiteral("Iniciando cadastro de Resultado: ") + r.rotulo;
    }
    return QString();
}

QString okMessage(const WebRecord &r)
{
    switch (r.kind) {
    case Kind::Campeonato: return QStringLiteral("Campeonato cadastrado com sucesso.");
    case Kind::Categoria: return QStringLiteral("Categoria cadastrado com sucesso.");
    case Kind::Evento: return QStringLiteral("Evento cadastrado com sucesso.");
    case Kind::Veiculo: return QStringLiteral("Veiculo cadastrado com sucesso.");
    case Kind::Resultado: return QStringLiteral("Resultado cadastrado com sucesso.");
    }
    return QString();
}

QString existeMessage(const WebRecord &r)
{
    switch (r.kind) {
    case Kind::Campeonato: return QStringLiteral("Campeonato ja existe no sistema web.");
    case Kind::Categoria: return QStringLiteral("Categoria ja existe no sistema web.");
    case Kind::Evento: return QStringLiteral("Evento ja existe no sistema web.");
    case Kind::Veiculo: return QStringLiteral("Veiculo ja existe no sistema web. ") + r.placa;
    case Kind::Resultado: return QStringLiteral("Resultado ja existe no sistema web.");
    }
    return QString();
}

QString skippedMessage(const WebRecord &r)
{
    switch (r.kind) {
    case Kind::Campeonato: return QStringLiteral("Campeonato ja cadastrado sistema web.");
    case Kind::Categoria: return QStringLiteral("Categoria ja cadastrado sistema web.");
    // The event has no skipped message: the window sends it every time.
    case Kind::Evento: return QString();
    case Kind::Veiculo: return QStringLiteral("Veiculo ja cadastrado sistema web.");
    case Kind::Resultado: return QStringLiteral("Resultado ja cadastrado sistema web.");
    }
    return QString();
}

// The code is the key, so the list holds one record, or none when the championship does not exist.
QList<WebRecord> campeonato(const QSqlDatabase &db, int codCampeonato)
{
    return le(db,
              QStringLiteral("select codigo, campeonato, detalhes, bonus, tempo_minimo, jeep, patrocinador, web, "
                             "versao, alterado, larg_lancada from campeonato where codigo=?"),
              {codCampeonato}, [](const QSqlQuery &q) {
                  WebRecord r;
                  r.kind = Kind::Campeonato;
                  r.codigo = q.value(0).toInt();
                  r.marcado = ehMarcado(q.value(7));
                  r.fields = {{QStringLiteral("CODIGO"), intValue(q.value(0))},
                              {QStringLiteral("CAMPEONATO"), textValue(q.value(1))},
                              {QStringLiteral("DETALHES"), textValue(q.value(2))},
                              {QStringLiteral("BONUS"), textValue(q.value(3))},
                              {QStringLiteral("TEMPO_MINIMO"), textValue(q.value(4))},
                              {QStringLiteral("JEEP"), textValue(q.value(5))},
                              {QStringLiteral("PATROCINADOR"), textValue(q.value(6))}};
                  revisao(r, q, 8);
                  // The flag is normalised: " s " goes as "S", and null or any other value goes as
                  // "N".
                  const bool lancada = q.value(10).toString().trimmed().toUpper() == QLatin1String("S");
                  r.extras = {{QStringLiteral("LARG_LANCADA"), lancada ? QStringLiteral("S") : QStringLiteral("N")}};
                  return r;
              });
}

QList<WebRecord> categorias(const QSqlDatabase &db, int codCampeonato)
{
    // Ordering by sigla and then code keeps the send order the same from turn to turn.
    // COD_CAMPEONATO repeats the parameter, while CODIGO_CAMP comes from the row.
    return le(db,
              QStringLiteral("select codigo, categoria, sigla, descricao, cod_campeonato, tempo_minimo, web, "
                             "versao, alterado, tree_mode, dial_auto from categoria where cod_campeonato=? order by sigla, codigo"),
              {codCampeonato}, [codCampeonato](const QSqlQuery &q) {
                  WebRecord r;
                  r.kind = Kind::Categoria;
                  r.codigo = q.value(0).toInt();
                  r.marcado = ehMarcado(q.value(6));
                  r.rotulo = textValue(q.value(1));
                  r.fields = {{QStringLiteral("CODIGO"), intValue(q.value(0))},
                              {QStringLiteral("CATEGORIA"), textValue(q.value(1))},
                              {QStringLiteral("SIGLA"), textValue(q.value(2))},
                              {QStringLiteral("DESCRICAO"), textValue(q.value(3))},
                              {QStringLiteral("CODIGO_CAMP"), intValue(q.value(4))},
                              {QStringLiteral("TEMPO_MINIMO"), realValue(q.value(5))},
                              {QStringLiteral("COD_CAMPEONATO"), QString::number(codCampeonato)}};
                  revisao(r, q, 7);
                  // TREE_MODE 2 is a handicap class; DIAL_AUTO says its dial-ins
                  // come from the cars' best track times.
                  const bool dialAuto = q.value(10).toString().trimmed().toUpper() == QLatin1String("S");
                  // A null TREE_MODE goes as an empty value.
                  r.extras = {{QStringLiteral("TREE_MODE"), intValue(q.value(9))},
                              {QStringLiteral("DIAL_AUTO"), dialAuto ? QStringLiteral("S") : QStringLiteral("N")}};
                  return r;
              });
}

QList<WebRecord> evento(const QSqlDatabase &db, int codEvento)
{
    return le(db,
              QStringLiteral("select codigo, evento, data, local, cod_campeonato, web, versao, alterado, "
                             "comprimento_pista, parcial01, parcial02, parcial03 from evento where codigo=?"),
              {codEvento}, [](const QSqlQuery &q) {
                  WebRecord r;
                  r.kind = Kind::Evento;
                  r.codigo = q.value(0).toInt();
                  r.fields = {{QStringLiteral("CODIGO"), intValue(q.value(0))},
                              {QStringLiteral("EVENTO"), textValue(q.value(1))},
                              {QStringLiteral("DATA"), dateValue(q.value(2))},
                              {QStringLiteral("LOCAL"), textValue(q.value(3))},
                              {QStringLiteral("COD_CAMPEONATO"), intValue(q.value(4))}};
                  // The window sends the event every time; the mark tells the
                  // automatic mode whether the site holds this revision.
                  r.marcado = ehMarcado(q.value(5));
                  revisao(r, q, 6);
                  r.extras = {{QStringLiteral("COMPRIMENTO_PISTA"), intValue(q.value(8))},
                              {QStringLiteral("PARCIAL01"), intValue(q.value(9))},
                              {QStringLiteral("PARCIAL02"), intValue(q.value(10))},
                              {QStringLiteral("PARCIAL03"), intValue(q.value(11))}};
                  return r;
              });
}

// The pilot's name labels the progress lines, and the plate is added to the "already exists"
// message.
QList<WebRecord> veiculos(const QSqlDatabase &db, int codCampeonato)
{
    return le(db,
              QStringLiteral("select codigo, placa, veiculo, piloto, cidade, detalhes_veiculo, equipe, email, "
                             "celular, web, cpf, cnh, versao, alterado from veiculo where cod_campeonato=? order by piloto, codigo"),
              {codCampeonato}, [codCampeonato](const QSqlQuery &q) {
                  WebRecord r;
                  r.kind = Kind::Veiculo;
                  r.codigo = q.value(0).toInt();
                  r.marcado = ehMarcado(q.value(9));
                  r.rotulo = textValue(q.value(3));
                  r.placa = textValue(q.value(1));
                  r.fields = {{QStringLiteral("CODIGO"), intValue(q.value(0))},
                              {QStringLiteral("PLACA"), textValue(q.value(1))},
                              {QStringLiteral("VEICULO"), textValue(q.value(2))},
                              {QStringLiteral("PILOTO"), textValue(q.value(3))},
                              {QStringLiteral("CIDADE"), textValue(q.value(4))},
                              {QStringLiteral("DETALHES_VEICULO"), textValue(q.value(5))},
                              {QStringLiteral("EQUIPE"), textValue(q.value(6))},
                              {QStringLiteral("EMAIL"), textValue(q.value(7))},
                              {QStringLiteral("CELULAR"), textValue(q.value(8))},
                              {QStringLiteral("WEB"), textValue(q.value(9))},
                              {QStringLiteral("CPF"), textValue(q.value(10))},
                              {QStringLiteral("CNH"), textValue(q.value(11))},
                              {QStringLiteral("COD_CAMPEONATO"), QString::number(codCampeonato)}};
                  revisao(r, q, 12);
                  return r;
              });
}

// Results go in code order. Only VEL_FINAL is rounded to a whole number; the times keep their
// decimals with a comma.
QList<WebRecord> resultados(const QSqlDatabase &db, int codEvento, int codCampeonato)
{
    // A null SHARKTANK is not "N": such a row is never published.
    return le(db,
              QStringLiteral("select codigo, cod_evento, cod_veiculo, cod_categoria, lado_pista, vel_final, status, "
                             "bateria, data, hora, reacao, tpista, tfinal, tpes, t50, tbonus, tpenalizacao, "
                             "tvel_final, t100, web, versao, alterado, motivo, dial from resultados where cod_evento=? and upper(sharktank)='N' "
                             "order by codigo"),
              {codEvento}, [codCampeonato](const QSqlQuery &q) {
                  WebRecord r;
                  r.kind = Kind::Resultado;
                  r.codigo = q.value(0).toInt();
                  r.marcado = ehMarcado(q.value(19));
                  // A result has no name, so its code labels it in the messages.
                  r.rotulo = intValue(q.value(0));
                  r.fields = {{QStringLiteral("CODIGO"), intValue(q.value(0))},
                              {QStringLiteral("COD_EVENTO"), intValue(q.value(1))},
                              {QStringLiteral("COD_VEICULO"), intValue(q.value(2))},
                              {QStringLiteral("COD_CATEGORIA"), intValue(q.value(3))},
                              {QStringLiteral("LADO_PISTA"), textValue(q.value(4))},
                              {QStringLiteral("VEL_FINAL"), wholeValue(q.value(5))},
                              {QStringLiteral("STATUS"), textValue(q.value(6))},
                              {QStringLiteral("BATERIA"), textValue(q.value(7))},
                              {QStringLiteral("DATA"), dateValue(q.value(8))},
                              {QStringLiteral("HORA"), timeValue(q.value(9))},
                              {QStringLiteral("REACAO"), realValue(q.value(10))},
                              {QStringLiteral("TPISTA"), realValue(q.value(11))},
                              {QStringLiteral("TFINAL"), realValue(q.value(12))},
                              {QStringLiteral("TPES"), realValue(q.value(13))},
                              {QStringLiteral("T50"), realValue(q.value(14))},
                              {QStringLiteral("TBONUS"), realValue(q.value(15))},
                              {QStringLiteral("TPENALIZACAO"), realValue(q.value(16))},
                              {QStringLiteral("TVEL_FINAL"), realValue(q.value(17))},
                              {QStringLiteral("T100"), realValue(q.value(18))},
                              {QStringLiteral("COD_CAMPEONATO"), QString::number(codCampeonato)}};
                  revisao(r, q, 20);
                  // MOTIVO and DIAL are extras, sent only by postFields() with a base and at a
                  // level that allows them.
                  r.extras = {{QStringLiteral("MOTIVO"), textValue(q.value(22))},
                              {QStringLiteral("DIAL"), realValue(q.value(23))}};
                  return r;
              });
}

// The organizer with the lowest code gives the control text; with no organizer it is empty.
QString controleWeb(const QSqlDatabase &db)
{
    store::Transacao t(db);
    QSqlQuery q = store::exec(db, QStringLiteral("select first 1 controleweb from organizador order by codigo"));
    const QString v = q.next() ? textValue(q.value(0)) : QString();
    t.commit();
    return v;
}

// One row from rdb$database sums five counts, and the parameters follow the placeholders in order.
// Example: an unmarked championship, 2 categories and 10 results give 13. Null web columns count
// as due.
int pendentes(const QSqlDatabase &db, int codCampeonato, int codEvento)
{
    store::Transacao t(db);
    QSqlQuery q = store::exec(
        db,
        QStringLiteral("select "
                       "(select count(*) from campeonato where codigo=? and web is distinct from 'S') + "
                       "(select count(*) from evento where codigo=? and web is distinct from 'S') + "
                       "(select count(*) from categoria where cod_campeonato=? and web is distinct from 'S') + "
                       "(select count(*) from veiculo where cod_campeonato=? and web is distinct from 'S') + "
                       "(select count(*) from resultados where cod_evento=? and upper(sharktank)='N' "
                       "and web is distinct from 'S') from rdb$database"),
        {codCampeonato, codEvento, codCampeonato, codCampeonato, codEvento});
    // With no row the count is 0.
    const int n = q.next() ? q.value(0).toInt() : 0;
    t.commit();
    return n;
}

namespace {
QString tabela(Kind kind)
{
    switch (kind) {
    case Kind::Campeonato: return QStringLiteral("campeonato");
    case Kind::Categoria: return QStringLiteral("categoria");
    case Kind::Evento: return QStringLiteral("evento");
    case Kind::Veiculo: return QStringLiteral("veiculo");
    case Kind::Resultado: return QStringLiteral("resultados");
    }
    return QString();
}
}  // namespace

// The one-record form goes through the list form and returns its single answer.
bool marca(const QSqlDatabase &db, const WebRecord &r) { return marca(db, QList<WebRecord>{r}).value(0); }

// All updates share one transaction, and the answers follow the input order. A row counts only if
// both code and revision still match: a result read at versao 3 but edited to 4 during the
// transfer updates nothing, gives false and stays due.
QList<bool> marca(const QSqlDatabase &db, const QList<WebRecord> &records)
{
    QList<bool> out;
    store::Transacao t(db);
    for (const WebRecord &r : records) {
        QSqlQuery q = store::exec(
            db, QStringLiteral("update %1 set web='S' where codigo=? and versao=?").arg(tabela(r.kind)),
            {r.codigo, r.versao});
        out << (q.numRowsAffected() > 0);
    }
    t.commit();
    return out;
}

// Fields not in the list, such as LARG_LANCADA and MOTIVO, are level 1 and go to any site that
// takes extras.
int nivelDoExtra(const QString &campo)
{
    static const QStringList nivel2{QStringLiteral("DIAL"),           QStringLiteral("TREE_MODE"),
                                    QStringLiteral("DIAL_AUTO"),      QStringLiteral("COMPRIMENTO_PISTA"),
                                    QStringLiteral("PARCIAL01"),      QStringLiteral("PARCIAL02"),
                                    QStringLiteral("PARCIAL03")};
    return nivel2.contains(campo) ? 2 : 1;
}

// The header is trimmed and parsed as a number: " 2\r\n" gives 2, while text, zero or a negative
// number give 0.
int nivelDoSite(const QByteArray &cabecalho)
{
    bool ok = false;
    const int n = cabecalho.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

Fields postFields(const WebRecord &r, const QString &controleWeb, const QString &base, int nivel)
{
    // The three form fields the site expects lead every post, followed by the record's own fields
    // in their order.
    Fields fields = {{QStringLiteral("cadastra"), QStringLiteral("sim")},
                     {QStringLiteral("MM_insert"), QStringLiteral("form1")},
                     {QStringLiteral("CONTROLEWEB"), controleWeb}};
    fields += r.fields;
    // Without a base the post is the plain form, with no revision and no extras.
    if (base.isEmpty())
        return fields;
    fields += {{QStringLiteral("BASE"), base},
               {QStringLiteral("VERSAO"), QString::number(r.versao)},
               {QStringLiteral("ALTERADO"), r.alterado}};
    // Extras go only up to the site's level: at level 1 a result sends MOTIVO but not DIAL, at 2
    // both, and at 0 none.
    for (const auto &e : r.extras)
        if (nivelDoExtra(e.first) <= nivel)
            fields += e;
    return fields;
}

}  // namespace web
