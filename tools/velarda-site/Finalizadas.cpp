#include "Finalizadas.h"

#include "RunOutcome.h"
#include "RunPair.h"
#include "SitePages.h"

#include <QDate>
#include <QJsonDocument>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace site {

namespace {

long long ms(double s) { return std::llround(s * 1000); }

outcome::Lane resultado(const PistaFeita &p)
{
    outcome::Lane l;
    l.carro = p.temCarro();
    l.status = p.status;
    l.desclassificado = p.desclassificado;
    l.total = p.total;
    // A handicap pair is decided, and its margin measured, at the line:
    // the same rule and delays as the run's slip.
    l.dialMs = p.dialMs;
    return l;
}

void decide(ParFeito &p)
{
    const QChar v = outcome::vencedor(resultado(p.pistas[0]), resultado(p.pistas[1]));
    p.pistas[0].vencedor = v == QLatin1Char('A');
    p.pistas[1].vencedor = v == QLatin1Char('B');
}

// "3º" -> 3; 0 when it is no place.
int lugar(const QString &t)
{
    QString d;
    for (const QChar c : t) {
        if (!c.isDigit())
            break;
        d += c;
    }
    return d.toInt();
}

// A clean run that beats the car's best so far is a new best; the first
// clean run has nothing to beat. Training runs never count.
void melhor(PistaFeita &p, QHash<QString, double> &melhores)
{
    if (!p.limpa() || p.bateria == QLatin1String("T"))
        return;
    const double antes = melhores.value(p.numero, 0);
    if (antes > 0 && ms(p.total) < ms(antes))
        p.melhora = antes - p.total;
    if (antes <= 0 || p.total < antes)
        melhores.insert(p.numero, p.total);
}

QJsonObject pistaJson(const PistaFeita &p)
{
    QJsonObject o;
    if (!p.temCarro())
        return o;
    o.insert(QStringLiteral("numero"), p.numero);
    o.insert(QStringLiteral("piloto"), p.piloto);
    o.insert(QStringLiteral("categoria"), p.categoria);
    // A jump start's total is the station's filler, not a time.
    o.insert(QStringLiteral("total"), p.total > 0 && !p.queimou() ? pagina::tempo(p.total) : QString());
    o.insert(QStringLiteral("status"), p.status);
    o.insert(QStringLiteral("bateria"), p.bateria);
    o.insert(QStringLiteral("posicao"), p.posicao);
    // Values only a few runs have are left out when absent: the list rides
    // in every frame.
    const int antes = lugar(p.posAnterior), depois = lugar(p.posicao);
    if (antes > 0 && depois > 0)
        o.insert(QStringLiteral("sobe"), antes - depois);
    if (p.melhora > 0)
        o.insert(QStringLiteral("pb"), pagina::tempo(p.melhora));
    if (p.vencedor)
        o.insert(QStringLiteral("vencedor"), true);
    if (p.queimou())
        o.insert(QStringLiteral("queimou"), true);
    if (p.desclassificado)
        o.insert(QStringLiteral("desclassificado"), true);
    if (p.breakout)
        o.insert(QStringLiteral("breakout"), true);
    if (p.codigo > 0)
        o.insert(QStringLiteral("r"), p.codigo);
    return o;
}

QJsonObject parJson(const ParFeito &p)
{
    QJsonObject o{{QStringLiteral("pistas"), QJsonArray{pistaJson(p.pistas[0]), pistaJson(p.pistas[1])}}};
    const QString m = margem(p);
    if (!m.isEmpty())
        o.insert(QStringLiteral("margem"), m);
    return o;
}

// Both lanes of one start, by the rule of the station's time strips.
bool mesmoPar(const CorridaFeita &a, const CorridaFeita &b)
{
    const auto data = [](const CorridaFeita &c) { return QDate::fromString(c.data, Qt::ISODate); };
    const auto hora = [](const CorridaFeita &c) { return QTime::fromString(c.hora, QStringLiteral("hh:mm:ss")); };
    return a.lado.left(1) != b.lado.left(1) && par::mesmaLargada(data(a), hora(a), data(b), hora(b), b.total);
}

// Place in the category as the station gives it: the cars with a better
// best total, plus one; tied cars share a place.
QString posicao(const QHash<int, double> &categoria, int veiculo)
{
    const auto eu = categoria.constFind(veiculo);
    if (eu == categoria.constEnd())
        return QString();
    int melhores = 0;
    for (auto it = categoria.constBegin(); it != categoria.constEnd(); ++it)
        melhores += it.key() != veiculo && ms(it.value()) < ms(*eu);
    return QString::number(melhores + 1) + QStringLiteral("º");
}

}  // namespace

bool PistaFeita::limpa() const { return resultado(*this).limpa(); }

QString ParFeito::chave() const
{
    QStringList lados;
    for (const PistaFeita &p : pistas)
        if (p.temCarro())
            // A jump start's total is the station's filler, whatever it shows.
            lados << p.numero + QLatin1Char('/') + (p.queimou() ? QStringLiteral("Q") : QString::number(ms(p.total)));
    lados.sort();
    return lados.join(QLatin1Char('|'));
}

QString margem(const ParFeito &p)
{
    const PistaFeita &a = p.pistas[0], &b = p.pistas[1];
    if (!(a.vencedor || b.vencedor))
        return QString();
    const std::optional<double> m = par::margem(resultado(a), resultado(b));
    return m ? pagina::tempo(*m) : QString();
}

QList<ParFeito> Finalizadas::pareia(const QList<CorridaFeita> &corridas, QHash<QString, double> *melhores)
{
    QList<ParFeito> out;
    QHash<int, QHash<int, double>> categorias;  // category -> vehicle -> best total
    QHash<int, double> pistas;                  // vehicle -> best track time: its dial-in
    for (int i = 0; i < corridas.size(); ++i) {
        QList<const CorridaFeita *> par{&corridas[i]};
        if (i + 1 < corridas.size() && mesmoPar(corridas[i], corridas[i + 1]))
            par << &corridas[++i];
        ParFeito p;
        bool handicap = false;
        for (const CorridaFeita *c : par)
            handicap = handicap || c->handicap || !c->dial.isNull();
        for (const CorridaFeita *c : par) {
            PistaFeita &l = p.pistas[c->lado.startsWith(QLatin1Char('D')) ? 1 : 0];
            l.numero = c->numero;
            l.piloto = c->piloto;
            l.categoria = c->categoria;
            l.status = c->status;
            l.bateria = c->bateria;
            l.total = c->total;
            l.dialMs = c->dial.isNull() ? 0 : int(std::lround(c->dial.toDouble() * 1000));
            l.desclassificado = c->desclassificado || c->status == QLatin1String("Desclass");
            l.codigo = c->codigo;
            l.posAnterior = posicao(categorias[c->codCategoria], c->codVeiculo);
            // The dial-in the lane entry gave the car: its best track time before the pair.
            const auto dial = pistas.constFind(c->codVeiculo);
            l.breakout = handicap && dial != pistas.constEnd() && par::quebrouDial(c->tpista, *dial);
        }
        // The station places both cars after it has saved both runs.
        for (const CorridaFeita *c : par) {
            if (c->bateria == QLatin1String("T") || c->status != QLatin1String("Valido"))
                continue;
            if (c->total > 0) {
                QHash<int, double> &cat = categorias[c->codCategoria];
                const auto it = cat.constFind(c->codVeiculo);
                if (it == cat.constEnd() || c->total < *it)
                    cat.insert(c->codVeiculo, c->total);
            }
            const double tp = c->tpista.toDouble();
            if (tp > 2 && (!pistas.contains(c->codVeiculo) || tp < pistas.value(c->codVeiculo)))
                pistas.insert(c->codVeiculo, tp);
        }
        for (const CorridaFeita *c : par) {
            PistaFeita &l = p.pistas[c->lado.startsWith(QLatin1Char('D')) ? 1 : 0];
            l.posicao = posicao(categorias[c->codCategoria], c->codVeiculo);
            melhor(l, *melhores);
        }
        decide(p);
        out << p;
    }
    return out;
}

void Finalizadas::salvou(const RaceSnapshot &r)
{
    ParFeito p;
    for (int i = 0; i < 2; ++i) {
        const LaneRun &l = r.lanes[i];
        PistaFeita &f = p.pistas[i];
        if (!l.hasCar())
            continue;
        f.numero = l.numero;
        f.piloto = l.piloto;
        f.categoria = l.categoria;
        f.status = l.status;
        f.bateria = l.bateria;
        f.posicao = l.posicao;
        f.posAnterior = l.posAnterior;
        f.total = totalDoTexto(l.total);
        f.desclassificado = l.desclassificado;
        // The board's word: between two clean runs the station's, which
        // knows a handicap pair's dial-in delays.
        f.vencedor = l.vencedor;
    }
    if (!p.pistas[0].temCarro() && !p.pistas[1].temCarro())
        return;
    // A second save of the same pair (the operator's confirmation) is the same pair.
    const QString k = p.chave();
    m_hub.erase(std::remove_if(m_hub.begin(), m_hub.end(), [&](const ParFeito &h) { return h.chave() == k; }),
                m_hub.end());
    m_hub << p;
    // Only the newest matter once the store has the older ones.
    while (m_hub.size() > 2 * kMaxPares)
        m_hub.removeFirst();
    recompoe();
}

void Finalizadas::doBanco(const QList<CorridaFeita> &corridas, int conta, int evento)
{
    m_melhores.clear();
    m_banco = pareia(corridas, &m_melhores);
    m_conta = conta;
    m_evento = evento;
    recompoe();
}

void Finalizadas::limpa()
{
    m_banco.clear();
    m_hub.clear();
    m_melhores.clear();
    m_conta = m_evento = 0;
    recompoe();
}

void Finalizadas::recompoe()
{
    QSet<QString> conhecidos;
    for (const ParFeito &p : m_banco)
        conhecidos.insert(p.chave());
    QList<ParFeito> todos = m_banco;
    // The hub's pairs the store does not hold yet come after its own: the
    // station publishes in the order it saves. Their new bests are measured
    // against everything the store holds.
    QHash<QString, double> melhores = m_melhores;
    for (ParFeito p : m_hub) {
        if (conhecidos.contains(p.chave()))
            continue;
        for (PistaFeita &l : p.pistas) {
            l.melhora = 0;
            if (l.temCarro())
                melhor(l, melhores);
        }
        todos << p;
    }
    m_lista.clear();
    QJsonArray pares;
    qsizetype bytes = 0;
    for (auto it = todos.crbegin(); it != todos.crend() && m_lista.size() < kMaxPares; ++it) {
        const QJsonObject o = parJson(*it);
        bytes += QJsonDocument(o).toJson(QJsonDocument::Compact).size() + 1;
        if (bytes > kMaxBytes)
            break;
        pares.append(o);
        m_lista << *it;
    }
    m_json = QJsonObject{{QStringLiteral("pares"), pares}};
    if (m_conta > 0) {
        m_json.insert(QStringLiteral("c"), m_conta);
        m_json.insert(QStringLiteral("e"), m_evento);
    }
}

}  // namespace site
