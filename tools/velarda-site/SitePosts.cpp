#include "SitePosts.h"

#include "Formats.h"
#include "Win1252.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace site {

namespace {

constexpr int kMaxTexto = 255;

Campo inteiro(const char *n, bool obrigatorio = false) { return {n, Tipo::Inteiro, true, obrigatorio}; }
Campo texto(const char *n) { return {n, Tipo::Texto, true, false}; }
Campo privado(const char *n) { return {n, Tipo::Texto, false, false}; }
Campo real(const char *n) { return {n, Tipo::Real, true, false}; }

// The five bytes Windows-1252 leaves undefined: no station sends them.
bool indefinido(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

bool decodifica(const QByteArray &parte, QString *out)
{
    QByteArray bytes;
    bytes.reserve(parte.size());
    for (qsizetype i = 0; i < parte.size(); ++i) {
        char c = parte[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            if (i + 2 >= parte.size())
                return false;
            const int hi = fmt::hexDigit(parte[i + 1]), lo = fmt::hexDigit(parte[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            c = char(hi * 16 + lo);
            i += 2;
        }
        const auto b = static_cast<unsigned char>(c);
        if (indefinido(b) || b < 0x20 || b == 0x7F)
            return false;
        bytes.append(c);
    }
    *out = win1252::decode(bytes);
    return true;
}

// A typed null, so every driver binds an empty value as NULL of the column's kind.
QVariant nulo(Tipo t)
{
    switch (t) {
    case Tipo::Inteiro:
        return QVariant(QMetaType(QMetaType::Int));
    case Tipo::Real:
        return QVariant(QMetaType(QMetaType::Double));
    default:
        return QVariant(QMetaType(QMetaType::QString));
    }
}

}  // namespace

const QList<Especie> &especies()
{
    static const QList<Especie> lista = {
        {"/server/cad_campeonato.php", "campeonato",
         {inteiro("CODIGO", true), texto("CAMPEONATO"), texto("DETALHES"), texto("BONUS"), texto("TEMPO_MINIMO"),
          texto("JEEP"), texto("PATROCINADOR")}},
        {"/server/cad_categorias.php", "categoria",
         {inteiro("CODIGO", true), texto("CATEGORIA"), texto("SIGLA"), texto("DESCRICAO"), inteiro("CODIGO_CAMP"),
          real("TEMPO_MINIMO"), inteiro("COD_CAMPEONATO", true)}},
        {"/server/cad_evento.php", "evento",
         {inteiro("CODIGO", true), texto("EVENTO"), {"DATA", Tipo::Data, true, false}, texto("LOCAL"),
          inteiro("COD_CAMPEONATO", true)}},
        {"/server/cad_veiculo.php", "veiculo",
         {inteiro("CODIGO", true), texto("PLACA"), texto("VEICULO"), texto("PILOTO"), texto("CIDADE"),
          texto("DETALHES_VEICULO"), texto("EQUIPE"), privado("EMAIL"), privado("CELULAR"), privado("WEB"),
          privado("CPF"), privado("CNH"), inteiro("COD_CAMPEONATO", true)}},
        {"/server/cad_resultado.php", "resultados",
         {inteiro("CODIGO", true), inteiro("COD_EVENTO", true), inteiro("COD_VEICULO", true),
          inteiro("COD_CATEGORIA", true), texto("LADO_PISTA"), real("VEL_FINAL"), texto("STATUS"),
          texto("BATERIA"), {"DATA", Tipo::Data, true, false}, {"HORA", Tipo::Hora, true, false}, real("REACAO"),
          real("TPISTA"), real("TFINAL"), real("TPES"), real("T50"), real("TBONUS"), real("TPENALIZACAO"),
          real("TVEL_FINAL"), real("T100"), inteiro("COD_CAMPEONATO", true)}},
    };
    return lista;
}

const Especie *especie(const QString &caminho)
{
    for (const Especie &e : especies())
        if (caminho == QLatin1String(e.caminho))
            return &e;
    return nullptr;
}

bool leReal(const QString &texto, double *valor)
{
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]{1,9}(,[0-9]{1,17})?$"));
    if (!forma.match(texto).hasMatch())
        return false;
    bool ok = false;
    *valor = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

bool leInteiro(const QString &texto, qint64 *valor)
{
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]{1,9}$"));
    if (!forma.match(texto).hasMatch())
        return false;
    *valor = texto.toLongLong();
    return true;
}

bool decodificaForm(const QByteArray &body, QList<QPair<QString, QString>> *campos, QString *erro)
{
    campos->clear();
    for (const QByteArray &par : body.split('&')) {
        if (par.isEmpty())
            continue;
        const qsizetype igual = par.indexOf('=');
        QString nome, valor;
        if (!decodifica(par.left(igual < 0 ? par.size() : igual), &nome) ||
            !decodifica(igual < 0 ? QByteArray() : par.mid(igual + 1), &valor)) {
            *erro = QStringLiteral("codificação inválida");
            return false;
        }
        campos->append({nome, valor});
    }
    return true;
}

bool lePost(const Especie &e, const QByteArray &body, Registro *r, QString *erro)
{
    QList<QPair<QString, QString>> lidos;
    if (!decodificaForm(body, &lidos, erro))
        return false;
    QHash<QString, QString> valores;
    for (const auto &c : lidos) {
        if (valores.contains(c.first)) {
            *erro = QStringLiteral("campo repetido: ") + c.first;
            return false;
        }
        valores.insert(c.first, c.second);
    }
    QSet<QString> esperados{QStringLiteral("cadastra"), QStringLiteral("MM_insert"), QStringLiteral("CONTROLEWEB")};
    for (const Campo &c : e.campos)
        esperados.insert(QLatin1String(c.nome));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (!esperados.contains(it.key())) {
            *erro = QStringLiteral("campo desconhecido: ") + it.key();
            return false;
        }
    if (valores.value(QStringLiteral("cadastra")) != QLatin1String("sim") ||
        valores.value(QStringLiteral("MM_insert")) != QLatin1String("form1")) {
        *erro = QStringLiteral("formulário inválido");
        return false;
    }
    r->especie = &e;
    r->conta = valores.value(QStringLiteral("CONTROLEWEB"));
    r->colunas.clear();
    for (const Campo &c : e.campos) {
        const QString nome = QLatin1String(c.nome);
        if (!valores.contains(nome)) {
            *erro = QStringLiteral("campo ausente: ") + nome;
            return false;
        }
        const QString v = valores.value(nome);
        if (v.size() > kMaxTexto) {
            *erro = QStringLiteral("campo longo demais: ") + nome;
            return false;
        }
        if (v.isEmpty() && c.obrigatorio) {
            *erro = QStringLiteral("campo vazio: ") + nome;
            return false;
        }
        QVariant valor;
        bool ok = true;
        if (!v.isEmpty()) {
            switch (c.tipo) {
            case Tipo::Texto:
                valor = v;
                break;
            case Tipo::Inteiro: {
                qint64 n = 0;
                ok = leInteiro(v, &n);
                valor = int(n);
                break;
            }
            case Tipo::Real: {
                double d = 0;
                ok = leReal(v, &d);
                valor = d;
                break;
            }
            case Tipo::Data: {
                const QDate d = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
                ok = d.isValid() && v.size() == 10;
                valor = d.toString(Qt::ISODate);
                break;
            }
            case Tipo::Hora: {
                const QTime t = QTime::fromString(v, QStringLiteral("hh:mm:ss"));
                ok = t.isValid() && v.size() == 8;
                valor = t.toString(QStringLiteral("hh:mm:ss"));
                break;
            }
            }
        }
        if (!ok) {
            *erro = QStringLiteral("valor inválido em ") + nome + QStringLiteral(": ") + v;
            return false;
        }
        if (nome == QLatin1String("CODIGO"))
            r->codigo = valor.toInt();
        if (c.guardado)
            r->colunas.append({nome.toLower(), valor.isNull() ? nulo(c.tipo) : valor});
    }
    return true;
}

}  // namespace site
