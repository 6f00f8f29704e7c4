/*
 * Turns a station's form post into a checked record. decodificaForm splits the urlencoded body and
 * decodes each name and value from Windows-1252 bytes, refusing bad escapes, undefined bytes and
 * control characters. lePost then checks the fields against one kind from the static especies
 * table, which especie finds by path, and leValor turns each value into a typed QVariant. The
 * first problem stops the read and leaves a Portuguese reason in *erro, so a post is either read
 * whole or refused. Only fields marked guardado reach the record's columns; personal fields are
 * validated and then dropped.
 */
#include "SitePosts.h"

#include "Formats.h"
#include "Win1252.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace site {

namespace {

// Limit on a value's length in characters after decoding, checked in lePost before the value form:
// a 300-character field is refused as too long.
constexpr int kMaxTexto = 255;

// Field builders: inteiro is kept and optional unless told otherwise, texto and real are kept and
// optional, privado is checked but never stored, and alterado is the revision time every kind
// lists among its extras.
Campo inteiro(const char *n, bool obrigatorio = false) { return {n, Tipo::Inteiro, true, obrigatorio}; }
Campo texto(const char *n) { return {n, Tipo::Texto, true, false}; }
Campo privado(const char *n) { return {n, Tipo::Texto, false, false}; }
Campo real(const char *n) { return {n, Tipo::Real, true, false}; }
Campo alterado() { return {"ALTERADO", Tipo::DataHora, true, false}; }

// The five bytes Windows-1252 leaves undefined: no station sends them.
bool indefinido(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

// Why a piece was refused; Nenhuma means it decoded. Escape reports no byte, while the other two
// report the refused byte through decodifica's out-parameter.
enum class Falha { Nenhuma, Escape, Indefinido, Controle };

// Decodes one name or value; *byte tells which byte was refused.
Falha decodifica(const QByteArray &parte, bool quebras, QString *out, unsigned char *byte)
{
    // Works in two stages: bytes are gathered with '+' and %XX undone, then the whole run is
    // converted from Windows-1252 at once. The '+' test sees only the raw character, so "a%2Bb+c"
    // gives "a+b c".
    QByteArray bytes;
    bytes.reserve(parte.size());
    for (qsizetype i = 0; i < parte.size(); ++i) {
        char c = parte[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            // A '%' needs two characters after it: in "x%4" the escape at i=1 has i+2 equal to the
            // size, so it is refused.
            if (i + 2 >= parte.size())
                return Falha::Escape;
            const int hi = fmt::hexDigit(parte[i + 1]), lo = fmt::hexDigit(parte[i + 2]);
            if (hi < 0 || lo < 0)
                return Falha::Escape;
            c = char(hi * 16 + lo);
            i += 2;
        }
        // The checks apply to the decoded byte, so %0A counts as a line break and %81 as
        // undefined, exactly as the raw bytes would.
        const auto b = static_cast<unsigned char>(c);
        *byte = b;
        if (indefinido(b))
            return Falha::Indefinido;
        // The station's multi-line boxes store their line breaks: they are text.
        const bool quebra = quebras && (b == '\r' || b == '\n');
        // Below 0x20 only CR and LF pass, and only in values, where quebras is true; tab and DEL
        // are refused everywhere.
        if ((b < 0x20 && !quebra) || b == 0x7F)
            return Falha::Controle;
        bytes.append(c);
    }
    *out = win1252::decode(bytes);
    return Falha::Nenhuma;
}

QString motivo(Falha f, unsigned char byte, const QString &onde)
{
    // The byte is printed as two upper-case hex digits, so byte 9 shows as 0x09.
    const QString hex = QStringLiteral("0x") + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    switch (f) {
    case Falha::Escape:
        return QStringLiteral("codificação %-escape inválida em ") + onde;
    case Falha::Indefinido:
        return QStringLiteral("caractere inexistente em Windows-1252 (byte %1) em ").arg(hex) + onde;
    case Falha::Controle:
        return QStringLiteral("caractere de controle (byte %1) não aceito em ").arg(hex) + onde +
               QStringLiteral(" (só quebras de linha)");
    case Falha::Nenhuma:
        break;
    }
    return QString();
}

// A typed null, so every driver binds an empty value as NULL of the column's kind.
QVariant nulo(Tipo t)
{
    // Date, time, date-time, yes/no and text columns all get a null string, since leValor stores
    // their values as text.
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
    // Built once on first call and kept for the program's life, so the pointers that especie
    // returns and that Registro holds stay valid. Every field in a kind's campos must be present
    // in a post, while its extras may be left out. All five kinds require CODIGO to carry a value.
    static const QList<Especie> lista = {
        {"/server/cad_campeonato.php", "campeonato",
         {inteiro("CODIGO", true), texto("CAMPEONATO"), texto("DETALHES"), texto("BONUS"), texto("TEMPO_MINIMO"),
          texto("JEEP"), texto("PATROCINADOR")},
         {alterado(), {"LARG_LANCADA", Tipo::SimNao, true, false}}},
        {"/server/cad_categorias.php", "categoria",
         {inteiro("CODIGO", true), texto("CATEGORIA"), texto("SIGLA"), texto("DESCRICAO"), inteiro("CODIGO_CAMP"),
          real("TEMPO_MINIMO"), inteiro("COD_CAMPEONATO", true)},
         {alterado(), inteiro("TREE_MODE"), {"DIAL_AUTO", Tipo::SimNao, true, false}}},
        {"/server/cad_evento.php", "evento",
         {inteiro("CODIGO", true), texto("EVENTO"), {"DATA", Tipo::Data, true, false}, texto("LOCAL"),
          inteiro("COD_CAMPEONATO", true)},
         {alterado(), inteiro("COMPRIMENTO_PISTA"), inteiro("PARCIAL01"), inteiro("PARCIAL02"), inteiro("PARCIAL03")}},
        {"/server/cad_veiculo.php", "veiculo",
         {inteiro("CODIGO", true), texto("PLACA"), texto("VEICULO"), texto("PILOTO"), texto("CIDADE"),
          texto("DETALHES_VEICULO"), texto("EQUIPE"), privado("EMAIL"), privado("CELULAR"), privado("WEB"),
          privado("CPF"), privado("CNH"), inteiro("COD_CAMPEONATO", true)},
         {alterado()}},
        {"/server/cad_resultado.php", "resultados",
         {inteiro("CODIGO", true), inteiro("COD_EVENTO", true), inteiro("COD_VEICULO", true),
          inteiro("COD_CATEGORIA", true), texto("LADO_PISTA"), real("VEL_FINAL"), texto("STATUS"),
          texto("BATERIA"), {"DATA", Tipo::Data, true, false}, {"HORA", Tipo::Hora, true, false}, real("REACAO"),
          real("TPISTA"), real("TFINAL"), real("TPES"), real("T50"), real("TBONUS"), real("TPENALIZACAO"),
          real("TVEL_FINAL"), real("T100"), inteiro("COD_CAMPEONATO", true)},
         {alterado(), texto("MOTIVO"), real("DIAL")}},
    };
    return lista;
}

const Especie *especie(const QString &caminho)
{
    // Exact match on the request path in table order; null for any path not listed.
    for (const Especie &e : especies())
        if (caminho == QLatin1String(e.caminho))
            return &e;
    return nullptr;
}

bool leReal(const QString &texto, double *valor)
{
    // At most nine integer digits and, after a decimal comma, one to seventeen more; a point is
    // refused. "-0,25" becomes -0.25, while "8.5" and ",5" fail.
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]{1,9}(,[0-9]{1,17})?$"));
    if (!forma.match(texto).hasMatch())
        return false;
    bool ok = false;
    *valor = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

bool leInteiro(const QString &texto, qint64 *valor)
{
    // Nine digits at most, so any accepted value also fits an int, which leValor relies on when it
    // narrows; "+5" and "1e3" fail.
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]{1,9}$"));
    if (!forma.match(texto).hasMatch())
        return false;
    *valor = texto.toLongLong();
    return true;
}

bool decodificaForm(const QByteArray &body, QList<QPair<QString, QString>> *campos, QString *erro)
{
    // The list is cleared first, so on failure it holds only the pairs read before the bad one.
    campos->clear();
    // Empty pieces, as in "a=1&&b=2", are skipped. Only the first '=' splits, so "x=a=b" gives
    // name x and value "a=b", and a piece without '=' is a name with an empty value.
    for (const QByteArray &par : body.split('&')) {
        if (par.isEmpty())
            continue;
        const qsizetype igual = par.indexOf('=');
        QString nome, valor;
        unsigned char byte = 0;
        // The name is not known until it decodes, so its error says only "um nome de campo"; a
        // value's error names its field.
        Falha f = decodifica(par.left(igual < 0 ? par.size() : igual), false, &nome, &byte);
        if (f != Falha::Nenhuma) {
            *erro = motivo(f, byte, QStringLiteral("um nome de campo"));
            return false;
        }
        f = decodifica(igual < 0 ? QByteArray() : par.mid(igual + 1), true, &valor, &byte);
        if (f != Falha::Nenhuma) {
            *erro = motivo(f, byte, nome);
            return false;
        }
        // Repeated names are kept in order here; lePost is where a repeat is refused.
        campos->append({nome, valor});
    }
    return true;
}

namespace {

// Reads one field's text in its value form; false when it is not in it.
bool leValor(const Campo &c, const QString &v, QVariant *valor)
{
    // An empty value becomes a typed null for every kind of field; lePost has already refused it
    // where the field is obligatory.
    if (v.isEmpty()) {
        *valor = nulo(c.tipo);
        return true;
    }
    switch (c.tipo) {
    case Tipo::Texto:
        *valor = v;
        return true;
    case Tipo::SimNao:
        *valor = v;
        // Only an upper-case S or N is accepted.
        return v == QLatin1String("S") || v == QLatin1String("N");
    case Tipo::Inteiro: {
        qint64 n = 0;
        const bool ok = leInteiro(v, &n);
        *valor = int(n);
        return ok;
    }
    case Tipo::Real: {
        double d = 0;
        const bool ok = leReal(v, &d);
        *valor = d;
        return ok;
    }
    case Tipo::Data: {
        // Dates arrive as dd/MM/yyyy and are stored in ISO form; the length test demands exactly
        // ten characters, so only the two-digit form passes.
        const QDate d = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
        *valor = d.toString(Qt::ISODate);
        return d.isValid() && v.size() == 10;
    }
    case Tipo::Hora: {
        // Times keep their hh:mm:ss text and must be exactly eight characters long.
        const QTime t = QTime::fromString(v, QStringLiteral("hh:mm:ss"));
        *valor = t.toString(QStringLiteral("hh:mm:ss"));
        return t.isValid() && v.size() == 8;
    }
    case Tipo::DataHora: {
        // A revision time goes from dd/MM/yyyy hh:mm:ss to yyyy-MM-dd hh:mm:ss and must be exactly
        // nineteen characters long.
        const QDateTime t = QDateTime::fromString(v, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        *valor = t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return t.isValid() && v.size() == 19;
    }
    }
    return false;
}

}  // namespace

bool lePost(const Especie &e, const QByteArray &body, Registro *r, QString *erro)
{
    QList<QPair<QString, QString>> lidos;
    if (!decodificaForm(body, &lidos, erro))
        return false;
    // Names go into a hash first, so a repeat is caught before any other check.
    QHash<QString, QString> valores;
    for (const auto &c : lidos) {
        if (valores.contains(c.first)) {
            *erro = QStringLiteral("campo repetido: ") + c.first;
            return false;
        }
        valores.insert(c.first, c.second);
    }
    const QString kBase = QStringLiteral("BASE"), kVersao = QStringLiteral("VERSAO");
    // The accepted names are the form's fixed ones, BASE and VERSAO, and each field and extra of
    // the kind; any other name refuses the post.
    QSet<QString> esperados{QStringLiteral("cadastra"), QStringLiteral("MM_insert"), QStringLiteral("CONTROLEWEB"),
                            kBase, kVersao};
    for (const Campo &c : e.campos + e.extras)
        esperados.insert(QLatin1String(c.nome));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (!esperados.contains(it.key())) {
            *erro = QStringLiteral("campo desconhecido: ") + it.key();
            return false;
        }
    // Both markers must hold these exact values; an absent one reads as empty and fails.
    if (valores.value(QStringLiteral("cadastra")) != QLatin1String("sim") ||
        valores.value(QStringLiteral("MM_insert")) != QLatin1String("form1")) {
        *erro = QStringLiteral("formulário inválido");
        return false;
    }
    // The record is written only after the form checks pass, so an earlier refusal leaves *r as it
    // was.
    r->especie = &e;
    r->conta = valores.value(QStringLiteral("CONTROLEWEB"));
    r->colunas.clear();
    r->base.clear();
    r->versao = 0;
    // BASE and VERSAO come together or not at all; without them base stays empty and versao 0.
    if (valores.contains(kBase) != valores.contains(kVersao)) {
        *erro = QStringLiteral("BASE e VERSAO vão sempre juntos");
        return false;
    }
    if (valores.contains(kBase)) {
        static const QRegularExpression forma(QStringLiteral("^[0-9a-f]{32}$"));
        qint64 versao = 0;
        r->base = valores.value(kBase);
        if (!forma.match(r->base).hasMatch()) {
            *erro = QStringLiteral("valor inválido em BASE (32 dígitos hexadecimais minúsculos): ") + r->base;
            return false;
        }
        // VERSAO goes through the integer form, so it has at most nine digits, and it must be 1 or
        // more.
        if (!leInteiro(valores.value(kVersao), &versao) || versao < 1) {
            *erro = QStringLiteral("valor inválido em VERSAO (número inteiro a partir de 1): ") + valores.value(kVersao);
            return false;
        }
        r->versao = int(versao);
    }
    // Positions below this count are the kind's campos, which must be present; the extras after
    // them may be absent.
    const int obrigatorios = int(e.campos.size());
    const QList<Campo> todos = e.campos + e.extras;
    for (int i = 0; i < todos.size(); ++i) {
        const Campo &c = todos[i];
        const QString nome = QLatin1String(c.nome);
        if (!valores.contains(nome)) {
            if (i < obrigatorios) {
                *erro = QStringLiteral("campo ausente: ") + nome;
                return false;
            }
            continue;
        }
        const QString v = valores.value(nome);
        // Length, emptiness and form are checked in that order, and the first failure names the
        // field.
        if (v.size() > kMaxTexto) {
            *erro = QStringLiteral("campo longo demais: ") + nome;
            return false;
        }
        if (v.isEmpty() && c.obrigatorio) {
            *erro = QStringLiteral("campo vazio: ") + nome;
            return false;
        }
        QVariant valor;
        if (!leValor(c, v, &valor)) {
            *erro = QStringLiteral("valor inválido em ") + nome + QStringLiteral(": ") + v;
            return false;
        }
        // CODIGO is read out here even though it is also kept as a column.
        if (nome == QLatin1String("CODIGO"))
            r->codigo = valor.toInt();
        // Columns follow table order, campos then extras, named in lower case, so COD_EVENTO
        // becomes cod_evento; privado fields stop here.
        if (c.guardado)
            r->colunas.append({nome.toLower(), valor});
    }
    return true;
}

}  // namespace site
