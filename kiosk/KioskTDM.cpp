#include "KioskTDM.h"

#include "AcessoIni.h"
#include "Connection.h"
#include "Discovery.h"
#include "ErrorHook.h"
#include "ProgramFolder.h"

#include <QFileInfo>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace kiosk {

namespace {

// Only what the windows and the ticket use: the vehicle's photo blob would
// otherwise travel with every keystroke.
const QString kCamposVeiculo =
    QStringLiteral("CODIGO, PLACA, PILOTO, VEICULO, CIDADE, APELIDO, EQUIPE, COD_CAMPEONATO");

}  // namespace

QString padraoContem(const QString &texto)
{
    QString escaped;
    escaped.reserve(texto.size() + 4);
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

TDM::TDM(QObject *parent) : QObject(parent)
{
    const QString c = QString::fromLatin1(kConnection);
    // The event the main station runs; without it the latest event by date
    // and, among events of one day, the one registered last, so two kiosks
    // never disagree.
    qryEvento = new NamedQuery(c, {
        QStringLiteral("select first 1 campeonato.campeonato, evento.codigo, evento.parcial01, evento.parcial02,"),
        QStringLiteral("evento.comprimento_pista, evento.cod_campeonato, evento.evento, evento.data,"),
        QStringLiteral("evento.local, evento.img_qrcode, evento.img_logo_evento, evento.link_tempos_site"),
        QStringLiteral("from evento inner join campeonato on campeonato.codigo = evento.cod_campeonato"),
        QStringLiteral("order by case when evento.codigo = :principal then 0 else 1 end,"),
        QStringLiteral("evento.data desc, evento.codigo desc")}, this);
    qryEvento->setParam(QStringLiteral("principal"), 0);
    qryEvento->setObjectName(QStringLiteral("qryEvento"));

    qryPiloto = new NamedQuery(c, this);
    qryPiloto->setObjectName(QStringLiteral("qryPiloto"));

    qryResultados = new NamedQuery(c, {
        QStringLiteral("select resultados.codigo, resultados.cod_evento, resultados.cod_veiculo,"),
        QStringLiteral("resultados.cod_categoria, resultados.status, resultados.bateria, resultados.data,"),
        QStringLiteral("resultados.hora, resultados.reacao, resultados.tpes, resultados.t50, resultados.t100,"),
        QStringLiteral("resultados.tpista, resultados.tfinal, resultados.vel_final,"),
        QStringLiteral("left(resultados.lado_pista,1) as lado_pista, categoria.sigla, categoria.categoria"),
        QStringLiteral("from categoria inner join resultados on resultados.cod_categoria = categoria.codigo"),
        QStringLiteral("where resultados.cod_evento=:cod_evento"),
        QStringLiteral("and resultados.cod_veiculo=:cod_veiculo"),
        // Each run once (not its shark-tank copy); a run without LISTA is no
        // list run.
        QStringLiteral("AND coalesce(resultados.SHARKTANK, 'N')='N'"),
        QStringLiteral("AND coalesce(nullif(resultados.LISTA, ''), 'N')='N'"),
        QStringLiteral("order by resultados.codigo desc")}, this);
    qryResultados->setObjectName(QStringLiteral("qryResultados"));
    for (const char *f : {"REACAO", "TPES", "T50", "T100", "TPISTA", "TFINAL"})
        qryResultados->setFieldFormat(QString::fromLatin1(f), FieldFormat::Time);
    qryResultados->setFieldFormat(QStringLiteral("VEL_FINAL"), FieldFormat::Speed);

    // Every move through the vehicles shows that vehicle's runs.
    connect(qryPiloto, &NamedQuery::afterScroll, this, &TDM::abreResultados);
}

TDM::~TDM()
{
    fechaConsultas();
    store::closeDatabase(QString::fromLatin1(kConnection));
}

void TDM::fechaConsultas()
{
    qryResultados->close();
    qryPiloto->close();
    qryEvento->close();
}

void TDM::conectar(const QString &databaseLine)
{
    m_linha = databaseLine;
    m_conectado = false;
    const QVariant atual = qryPiloto->field(QStringLiteral("CODIGO"));
    fechaConsultas();
    if (m_aberturas++ > 0)
        ++m_reconexoes;
    try {
        store::openDatabase(databaseLine, QString::fromLatin1(kConnection));
    } catch (const VelardaError &) {
        const store::DatabaseTarget alvo = store::resolveDatabaseString(databaseLine, programFolder());
        // A folder with a server of its own is reached only through it.
        const QString pasta = QFileInfo(alvo.path).path() + QLatin1Char('/');
        if (!alvo.remote || !discovery::isThisComputer(alvo.host) || !QFileInfo(alvo.path).isFile()
            || store::leAcesso(pasta).servidorLocal)
            throw;
        store::openDatabase(alvo.path, QString::fromLatin1(kConnection));
    }
    m_conectado = true;
    qryEvento->open();
    switch (m_lista) {
    case Lista::Iniciais: abrePilotosIniciais(); break;
    case Lista::Busca: buscaPilotos(m_texto); break;
    case Lista::Fechada: return;
    }
    if (!atual.isNull())
        qryPiloto->locate(QStringLiteral("CODIGO"), atual);
}

void TDM::emTransacao(const std::function<void()> &work)
{
    // One transaction for the list and the runs of its first car: every
    // transaction start is a header-page write on the server, which with
    // forced writes costs more than the reading itself.
    QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(kConnection), false);
    const bool own = db.isOpen() && db.transaction();
    try {
        work();
    } catch (...) {
        if (own)
            db.rollback();
        throw;
    }
    if (own)
        db.commit();
}

void TDM::comReconexao(const std::function<void()> &work)
{
    if (!m_conectado) {
        conectar(m_linha);
        emTransacao(work);
        return;
    }
    try {
        emTransacao(work);
    } catch (const VelardaError &) {
        conectar(m_linha);
        emTransacao(work);
    }
}

bool TDM::acompanhaEvento()
{
    // Only the key: the event row carries the logo and QR pictures, too
    // heavy to fetch again on every key.
    QSqlQuery q(QSqlDatabase::database(QString::fromLatin1(kConnection), false));
    if (!q.prepare(QStringLiteral("select first 1 codigo from evento order by case when codigo = ? then 0 else 1 "
                                  "end, data desc, codigo desc")))
        throw VelardaError(QStringLiteral("Erro ao ler o evento: %1").arg(q.lastError().text()));
    q.addBindValue(m_eventoPrincipal);
    if (!q.exec())
        throw VelardaError(QStringLiteral("Erro ao ler o evento: %1").arg(q.lastError().text()));
    const QVariant ultimo = q.next() ? q.value(0) : QVariant();
    if (ultimo.toInt() == codEvento() && ultimo.isNull() == qryEvento->isEmpty())
        return false;
    qryEvento->open();
    return true;
}

bool TDM::setEventoPrincipal(int codigo)
{
    if (codigo == m_eventoPrincipal)
        return false;
    m_eventoPrincipal = codigo;
    qryEvento->setParam(QStringLiteral("principal"), codigo);
    if (!m_conectado)
        return false;
    const int antes = codEvento();
    qryEvento->open();
    return codEvento() != antes;
}

int TDM::codEvento() const { return qryEvento->integer(QStringLiteral("CODIGO")); }
int TDM::codCampeonato() const { return qryEvento->integer(QStringLiteral("COD_CAMPEONATO")); }

void TDM::abrePilotosIniciais()
{
    m_lista = Lista::Iniciais;
    qryPiloto->setSql({QStringLiteral("select first %1 %2 from VEICULO").arg(kInitialCount).arg(kCamposVeiculo),
                       QStringLiteral("ORDER BY CODIGO DESC")});
    qryPiloto->open();
}

void TDM::buscaPilotos(const QString &texto)
{
    if (texto.size() > kMaxNumero)
        throw VelardaError(QStringLiteral("O número do veículo tem no máximo %1 caracteres.").arg(kMaxNumero));
    m_lista = Lista::Busca;
    m_texto = texto;
    // The number is matched as text (1, 10, 11, 21 ...), so the order is the
    // text order as well. The typed text is a bound value, never SQL.
    qryPiloto->setSql({QStringLiteral("select first %1 %2 from VEICULO ").arg(kSearchCount).arg(kCamposVeiculo),
                       QStringLiteral("where placa like cast(:placa as varchar(40)) escape '\\'"),
                       QStringLiteral("and cod_campeonato = :cod_campeonato"),
                       QStringLiteral("ORDER BY placa")});
    qryPiloto->setParam(QStringLiteral("placa"), padraoContem(texto));
    qryPiloto->setParam(QStringLiteral("cod_campeonato"), codCampeonato());
    qryPiloto->open();
}

void TDM::fechaPilotos()
{
    m_lista = Lista::Fechada;
    qryPiloto->close();
}

void TDM::abreResultados()
{
    qryResultados->setParam(QStringLiteral("cod_evento"), codEvento());
    qryResultados->setParam(QStringLiteral("cod_veiculo"), qryPiloto->integer(QStringLiteral("CODIGO")));
    qryResultados->open();
}

}  // namespace kiosk
