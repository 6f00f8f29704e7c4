/*
 * Turns field pairs into form-encoded Windows-1252 bodies and reads the site's first answer line
 * as ok, existe or something else. It renders column values in the forms the site parses, keeps
 * web.ini and checks the site's address.
 */
#include "WebPost.h"

#include "Formats.h"
#include "ProgramFolder.h"
#include "Win1252.h"

#include <QDate>
#include <QFileInfo>
#include <QSettings>
#include <QTime>
#include <QUrl>
#include <cmath>

namespace web {

namespace {
// Bytes are encoded, not characters: "a b" becomes "a+b", and an accented letter becomes one %XX
// of its Windows-1252 byte.
void appendEncoded(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = win1252::encode(text);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '_') {
            out.append(char(c));
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            // The high nibble comes before the low one, in upper-case hex.
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        }
    }
}
}  // namespace

// Pairs keep their order and are joined by "&". An empty list gives an empty body.
QByteArray formBody(const Fields &fields)
{
    QByteArray out;
    for (const Field &f : fields) {
        if (!out.isEmpty())
            out.append('&');
        appendEncoded(out, f.first);
        out.append('=');
        appendEncoded(out, f.second);
    }
    return out;
}

QString firstLine(const QString &body)
{
    // A body with no newline is its own first line; the trailing CR is dropped so CRLF answers
    // still match "ok".
    QString line = body.section(QLatin1Char('\n'), 0, 0);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

Answer classify(const QString &body)
{
    const QString line = firstLine(body);
    if (line == QLatin1String("ok"))
        return Answer::Ok;
    if (line == QLatin1String("existe"))
        return Answer::Existe;
    return Answer::Other;
}

QString decodeAnswer(const QByteArray &bytes) { return win1252::decode(bytes); }

QString intValue(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }

QString textValue(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

QString realValue(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return QString();
    // Shortest form keeps the value without padding: 8.5 gives "8.5", then "8,5". A negative zero
    // would print "-0", which is sent as "0".
    QString s = QString::number(d, 'f', QLocale::FloatingPointShortest);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString wholeValue(const QVariant &v)
{
    const double d = v.isNull() ? 0.0 : v.toDouble();
    if (!std::isfinite(d))
        return QStringLiteral("0");
    const double r = fmt::roundTo(d, 0);
    // Rounding -0.4 gives -0, which the test turns into a plain "0".
    return QString::number(r == 0 ? 0.0 : r, 'f', 0);
}

QString dateValue(const QVariant &v)
{
    const QDate d = v.toDate();
    return v.isNull() || !d.isValid() ? QString() : fmt::dateForm(d);
}

QString timeValue(const QVariant &v)
{
    const QTime t = v.toTime();
    return v.isNull() || !t.isValid() ? QString() : t.toString(QStringLiteral("hh:mm:ss"));
}

QString configPath() { return programFolder() + QStringLiteral("web.ini"); }

WebConfig loadConfig()
{
    // The file's existence is noted before QSettings touches it, so the defaults are written only
    // on first use.
    const QString path = configPath();
    const bool existed = QFileInfo::exists(path);
    QSettings ini(path, QSettings::IniFormat);
    WebConfig c;
    QString erro;
    // An invalid address loads as empty, and its error text is dropped; turn() then reports the
    // address as not set.
    c.endereco = normalizaEndereco(ini.value(QStringLiteral("web/endereco")).toString(), &erro);
    bool ok = false;
    // A time-out outside 1..600 seconds, or one that is not a number, keeps the default 15; "0"
    // and "900" both give 15.
    const int s = ini.value(QStringLiteral("web/tempo_limite_s"), c.tempoLimiteSeg).toInt(&ok);
    if (ok && s > 0 && s <= 600)
        c.tempoLimiteSeg = s;
    c.automatico = ini.value(QStringLiteral("web/automatico"), false).toBool();
    if (!existed)
        saveConfig(c);
    return c;
}

void saveConfig(const WebConfig &config)
{
    QSettings ini(configPath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("web/endereco"), config.endereco);
    ini.setValue(QStringLiteral("web/tempo_limite_s"), config.tempoLimiteSeg);
    ini.setValue(QStringLiteral("web/automatico"), config.automatico);
    ini.sync();
}

QString normalizaEndereco(const QString &text, QString *erro)
{
    QString base = text.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.isEmpty()) {
        *erro = QStringLiteral("O endereço do site não foi informado.");
        return QString();
    }
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty() || url.hasQuery() || url.hasFragment() || base.contains(QLatin1Char(' '))) {
        *erro = QStringLiteral("Endereço do site inválido: \"%1\". Use a forma http://servidor ou "
                               "https://servidor/pasta.")
                    .arg(text.trimmed());
        return QString();
    }
    erro->clear();
    return base;
}

}  // namespace web
