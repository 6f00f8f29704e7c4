/*
 * Builds the station's shared queries once, each a child of this object on the one named
 * connection, and wires them together: where edits go, delete confirmations, the vehicle-to-runs
 * delete, per-field display formats and after-scroll cascades. Moving the championship reopens its
 * events and categories; moving the event reopens its own lists and the current vehicle's
 * inscriptions; moving a vehicle reopens its inscriptions and, while fotoFlag is "s", reports its
 * photo. openDatabase closes every query, upgrades and checks the file, then opens the main
 * queries.
 */
#include "TDM.h"

#include "Connection.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "ProgramFolder.h"
#include "Publicacao.h"
#include "Schema.h"
#include "SqlExec.h"

#include <QFileInfo>

namespace {
// Field names given the time, speed and dial formats; setRunFormats applies each list whole to
// every query it is handed, whatever columns that query returns.
const QStringList kTimeFields = {"REACAO", "TPES", "T50", "T100", "TPISTA", "TFINAL", "TBONUS",
                                 "TPENALIZACAO", "TVEL_FINAL", "TEMPO_MINIMO", "RECORD_TEMPO",
                                 "TEMPO_MAX", "TOTAL_SEC", "MELHOR"};
const QStringList kSpeedFields = {"VEL_FINAL", "VEL_PARC1", "VEL_PARC2"};
const QStringList kDialFields = {"TMP_DIAL", "TMP_DIAL_AUTO", "DIAL"};
}  // namespace

TDM::TDM(QObject *parent) : QObject(parent)
{
    // Each query is a list of SQL lines with named parameters that setParam fills while the query
    // is closed; qryCampeonato selects by one code, so a caller must set codigo before opening it,
    // as the console test fixture does.
    qryCampeonato = makeQuery("qryCampeonato", {"select * from campeonato", "where codigo=:codigo",
                                                "order by campeonato"});
    qryEvento = makeQuery("qryEvento", {"select * from evento", "where cod_campeonato=:cod_campeonato",
                                        "and codigo=:codigo"});
    qryOrganizador = makeQuery("qryOrganizador", {"select * from organizador"});
    qryConfiguracao = makeQuery("qryConfiguracao", {"SELECT * FROM CONFIGURACAO"});
    qryCategoria = makeQuery("qryCategoria", {"select * from categoria", "where COD_CAMPEONATO=:cod_campeonato",
                                              "order by sigla"});
    qryVerShark = makeQuery("qryVerShark", {"select codigo from categoria", "where COD_CAMPEONATO=:cod_campeonato",
                                            "and SHARKTANK='S'"});
    qryVeiculo = makeQuery("qryVeiculo", {"select * from veiculo", "where cod_campeonato=:cod_camp",
                                          "order by piloto"});
    qryVeicEdt = makeQuery("qryVeicEdt", {"select * from veiculo", "where codigo=:codigo"});
    // The category name and short code come along as read-only look-up fields.
    qryInscricao = makeQuery("qryInscricao",
                             {"select INSCRICAO.*, categoria.categoria as Categ, categoria.sigla as Sigla_categ",
                              "from INSCRICAO left join categoria on categoria.codigo = inscricao.cod_categoria",
                              "where cod_veiculo=:cod_veiculo", "and cod_evento=:cod_evento"});
    qryResultados = makeQuery("qryResultados", {"select first 1 * from resultados"});
    qryResult_Treinos = makeQuery("qryResult_Treinos", {"select first 1 * from result_treinos"});
    qryDesclassificados = makeQuery(
        "qryDesclassificados",
        {"select DESCLASSICADOS.CODIGO, DESCLASSICADOS.COD_EVENTO, DESCLASSICADOS.COD_RESULTADO,",
         " DESCLASSICADOS.MOTIVO, DESCLASSICADOS.WEB, DESCLASSICADOS.COD_CATEGORIA, DESCLASSICADOS.COD_PILOTO,",
         " DESCLASSICADOS.BATERIA, DESCLASSICADOS.TFINAL, CATEGORIA.SIGLA, VEICULO.PLACA, VEICULO.PILOTO",
         "from DESCLASSICADOS",
         "  left join CATEGORIA on (CATEGORIA.CODIGO = DESCLASSICADOS.COD_CATEGORIA)",
         "  left join VEICULO on (VEICULO.CODIGO = DESCLASSICADOS.COD_PILOTO)",
         "where DESCLASSICADOS.cod_evento=:cod_evento"});
    qryRESULT_JEEP = makeQuery(
        "qryRESULT_JEEP",
        {"select RESULT_JEEP.*, VEICULO.VEICULO, VEICULO.PILOTO, VEICULO.CIDADE, VEICULO.PLACA",
         "from RESULT_JEEP", "  inner join VEICULO on (VEICULO.CODIGO = RESULT_JEEP.COD_VEICULO)",
         "where RESULT_JEEP.cod_evento=:cod_evento",
         "order by RESULT_JEEP.COD_CATEGORIA, RESULT_JEEP.TOTAL_SEC"});
    qryAREA_RODADA = makeQuery("qryAREA_RODADA", {"select * from AREA_RODADA", "where cod_evento=:cod_evento"});
    qryMelhorTempoPista = makeQuery(
        "qryMelhorTempoPista",
        {"select resultados.cod_evento, resultados.cod_veiculo, min(resultados.tpista) as melhor",
         "from resultados", "where resultados.cod_evento=:cod_evento", "and resultados.cod_veiculo=:cod_veiculo",
         // Valid runs only: a jump start, a disqualified run or a training heat
         // sets no dial-in.
         "and resultados.tpista > 2", "and resultados.status = 'Valido'", "and resultados.bateria <> 'T'",
         "group by resultados.cod_evento, resultados.cod_veiculo"});
    // The codes of every run of one vehicle, in any event; it gets an update table but no delete
    // confirmation.
    qryDelResult = makeQuery("qryDelResult", {"select codigo, cod_veiculo from resultados",
                                              "where cod_veiculo=:cod_veiculo"});

    // The table edits are written to; the optional second list names columns handled apart, among
    // them every look-up a join brings in. qryVerShark and qryMelhorTempoPista get no update
    // table.
    qryCampeonato->setUpdateTable(QStringLiteral("CAMPEONATO"));
    qryEvento->setUpdateTable(QStringLiteral("EVENTO"));
    qryOrganizador->setUpdateTable(QStringLiteral("ORGANIZADOR"));
    qryConfiguracao->setUpdateTable(QStringLiteral("CONFIGURACAO"), {QStringLiteral("AUTO_START")});
    qryCategoria->setUpdateTable(QStringLiteral("CATEGORIA"));
    qryVeiculo->setUpdateTable(QStringLiteral("VEICULO"));
    qryVeicEdt->setUpdateTable(QStringLiteral("VEICULO"));
    qryInscricao->setUpdateTable(QStringLiteral("INSCRICAO"), {QStringLiteral("CATEG"), QStringLiteral("SIGLA_CATEG")});
    qryResultados->setUpdateTable(QStringLiteral("RESULTADOS"));
    qryResult_Treinos->setUpdateTable(QStringLiteral("RESULT_TREINOS"));
    qryDesclassificados->setUpdateTable(QStringLiteral("DESCLASSICADOS"),
                                        {QStringLiteral("SIGLA"), QStringLiteral("PLACA"), QStringLiteral("PILOTO")});
    qryRESULT_JEEP->setUpdateTable(QStringLiteral("RESULT_JEEP"),
                                   {QStringLiteral("VEICULO"), QStringLiteral("PILOTO"), QStringLiteral("CIDADE"),
                                    QStringLiteral("PLACA")});
    qryAREA_RODADA->setUpdateTable(QStringLiteral("AREA_RODADA"));
    qryDelResult->setUpdateTable(QStringLiteral("RESULTADOS"));

    // Deletes through these ten queries first call confirmaExclusao; qryConfiguracao, qryVerShark,
    // qryRESULT_JEEP, qryAREA_RODADA, qryMelhorTempoPista and qryDelResult get no beforeDelete.
    for (NamedQuery *q : {qryCampeonato, qryOrganizador, qryEvento, qryResultados, qryResult_Treinos, qryVeiculo,
                          qryVeicEdt, qryCategoria, qryInscricao, qryDesclassificados})
        q->beforeDelete = &TDM::confirmaExclusao;

    // A vehicle's runs go with it, in every event; its inscriptions stay.
    for (NamedQuery *q : {qryVeiculo, qryVeicEdt})
        q->deleteDependents = [](QSqlDatabase &db, const QVariant &key) {
            // The delete filters on the vehicle code alone; store::exec throws VelardaError if it
            // fails.
            store::exec(db, QStringLiteral("delete from resultados where cod_veiculo=?"), {key});
        };

    // qryMelhorTempoPista's min(tpista) is aliased MELHOR, which is in kTimeFields, so the best
    // time shows as a time.
    for (NamedQuery *q : {qryResultados, qryResult_Treinos, qryDesclassificados, qryRESULT_JEEP, qryCategoria,
                          qryMelhorTempoPista})
        setRunFormats(q);
    for (NamedQuery *q : {qryVeiculo, qryVeicEdt}) {
        setRunFormats(q);
        q->setFieldFormat(QStringLiteral("CELULAR"), FieldFormat::Mask, QStringLiteral("(99) 99999-9999;1;_"));
        q->setFieldFormat(QStringLiteral("CPF"), FieldFormat::Mask, QStringLiteral("000.000.000-00;1;_"));
    }
    for (NamedQuery *q : {qryEvento, qryResultados, qryResult_Treinos})
        q->setFieldFormat(QStringLiteral("DATA"), FieldFormat::Date);

    connect(qryCampeonato, &NamedQuery::afterScroll, this, &TDM::qryCampeonatoAfterScroll);
    connect(qryEvento, &NamedQuery::afterScroll, this, &TDM::qryEventoAfterScroll);
    // Both vehicle queries share one handler, so the lambda passes which of them moved and that
    // query's CODIGO is the one read.
    connect(qryVeiculo, &NamedQuery::afterScroll, this, [this] { qryVeiculoAfterScroll(qryVeiculo); });
    connect(qryVeicEdt, &NamedQuery::afterScroll, this, [this] { qryVeiculoAfterScroll(qryVeicEdt); });
}

// Closes the named connection; the child queries are destroyed only after this body runs, as with
// any QObject.
TDM::~TDM() { store::closeDatabase(QLatin1String(kConnection)); }

NamedQuery *TDM::makeQuery(const char *name, const QStringList &sql)
{
    // Parenting to the data module lets openDatabase reach every query through findChildren and
    // ties their lifetime to it.
    auto *q = new NamedQuery(QLatin1String(kConnection), sql, this);
    q->setObjectName(QLatin1String(name));
    return q;
}

void TDM::setRunFormats(NamedQuery *q)
{
    for (const QString &f : kTimeFields)
        q->setFieldFormat(f, FieldFormat::Time);
    for (const QString &f : kSpeedFields)
        q->setFieldFormat(f, FieldFormat::Speed);
    for (const QString &f : kDialFields)
        q->setFieldFormat(f, FieldFormat::Dial);
}

// Passing false returns the named connection as it stands, without trying to open it.
QSqlDatabase TDM::database() const { return QSqlDatabase::database(QLatin1String(kConnection), false); }

void TDM::openDatabase(const QString &databaseString)
{
    // Every query is closed before the connection is replaced, so none stays open on the previous
    // file.
    for (NamedQuery *q : findChildren<NamedQuery *>())
        q->close();
    QSqlDatabase db = store::openDatabase(databaseString, QLatin1String(kConnection));
    // A file of an older build gets the columns added since, so it keeps opening.
    schema::acrescentaColunas(db);
    const QStringList missing = schema::checkDatabase(db);
    // On a missing item the queries stay closed, and the message puts each missing item on its own
    // line.
    if (!missing.isEmpty())
        throw VelardaError(QStringLiteral("O banco de dados %1 não tem o que o sistema precisa:\n%2")
                               .arg(databaseString, missing.join(QLatin1Char('\n'))));
    // A file from an older station gets its publication revisions here.
    publicacao::garante(db);
    // qryVeiculo, qryVeicEdt, qryVerShark, qryRESULT_JEEP, qryAREA_RODADA, qryMelhorTempoPista and
    // qryDelResult are not opened here.
    for (NamedQuery *q : {qryOrganizador, qryConfiguracao, qryCampeonato, qryResultados, qryResult_Treinos,
                          qryInscricao, qryCategoria, qryEvento, qryDesclassificados})
        q->open();
}

// Both read CODIGO of the current row, so they follow whatever row the championship and event
// queries sit on.
int TDM::codCampeonato() const { return qryCampeonato->integer(QStringLiteral("CODIGO")); }
int TDM::codEvento() const { return qryEvento->integer(QStringLiteral("CODIGO")); }

QString TDM::photoPath(int codVeiculo) const
{
    // programFolder() is joined with no separator, so it must end in a slash, as the test fixture
    // sets it; championship 3 and vehicle 17 give <folder>fotos/3/17.jpg.
    return programFolder() + QStringLiteral("fotos/%1/%2.jpg").arg(codCampeonato()).arg(codVeiculo);
}

// Static, so its address can sit in each query's beforeDelete hook without an object.
bool TDM::confirmaExclusao()
{
    return dlg::ask(nullptr, QStringLiteral("Deseja EXCLUIR esse registro ??"), QStringLiteral("Confirmação"),
                    dlg::Icon::Warning, false);
}

void TDM::qryCampeonatoAfterScroll()
{
    const QVariant cod = qryCampeonato->field(QStringLiteral("CODIGO"));
    for (NamedQuery *q : {qryEvento, qryCategoria, qryVerShark}) {
        // Each dependant is closed before its parameter changes and reopened after, so it shows
        // only rows of the new championship.
        q->close();
        q->setParam(QStringLiteral("cod_campeonato"), cod);
        q->open();
    }
}

void TDM::qryEventoAfterScroll()
{
    const QVariant cod = qryEvento->field(QStringLiteral("CODIGO"));
    for (NamedQuery *q : {qryDesclassificados, qryRESULT_JEEP, qryAREA_RODADA}) {
        q->close();
        q->setParam(QStringLiteral("cod_evento"), cod);
        q->open();
    }
    // The start-up opens the vehicles before the event is chosen: without
    // this the vehicle window would first show the inscriptions of no event.
    if (qryVeiculo->isOpen() && qryVeiculo->currentIndex() >= 0)
        reabreInscricoes(qryVeiculo->integer(QStringLiteral("CODIGO")));
}

void TDM::reabreInscricoes(int codVeiculo)
{
    // The inscriptions need both the vehicle and the current event, so a move of either reaches
    // here.
    qryInscricao->close();
    qryInscricao->setParam(QStringLiteral("cod_veiculo"), codVeiculo);
    qryInscricao->setParam(QStringLiteral("cod_evento"), codEvento());
    qryInscricao->open();
}

void TDM::qryVeiculoAfterScroll(NamedQuery *moved)
{
    const int codVeiculo = moved->integer(QStringLiteral("CODIGO"));
    reabreInscricoes(codVeiculo);
    // Only the exact lowercase "s" goes on; any other value emits nothing and leaves the window's
    // photo as it was.
    if (fotoFlag != QLatin1String("s"))
        return;
    const QString path = photoPath(codVeiculo);
    // Whether the file exists is checked on each move, so a photo added while the window is open
    // shows on the next move.
    emit fotoVeiculo(QFileInfo::exists(path) ? path : QString());
}
