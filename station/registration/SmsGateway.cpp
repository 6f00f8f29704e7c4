/*
 * Builds and sends the inscription SMS. loadSmsConfig reads the gateway settings, smsMensagem
 * writes the text with literal "%0A" markers, smsUrl turns the settings, the number and the text
 * into one encoded GET address, and enviaSMS checks the settings, sends, and blocks in a local
 * event loop until the reply ends. Nothing is kept between calls: each send makes its own network
 * manager. Every failure checked here comes back as a Portuguese reason in SmsResult and never as
 * an exception.
 */
#include "SmsGateway.h"

#include "ProgramFolder.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrl>

namespace registration {

SmsConfig loadSmsConfig()
{
    const QString path = programFolder() + QStringLiteral("sms.ini");
    // Existence is checked before QSettings opens the path, because only a file missing at the
    // start is filled with defaults; an existing file with absent keys is never completed.
    const bool existed = QFileInfo::exists(path);
    QSettings ini(path, QSettings::IniFormat);
    SmsConfig c;
    c.endereco = ini.value(QStringLiteral("sms/endereco")).toString().trimmed();
    c.token = ini.value(QStringLiteral("sms/token"), QString::fromLatin1(kSmsTokenPadrao)).toString().trimmed();
    c.destino = ini.value(QStringLiteral("sms/destino")).toString().trimmed();
    // toInt gives 0 for a non-number, so both "abc" and -5 end up as 15000.
    c.timeoutMs = ini.value(QStringLiteral("sms/timeout_ms"), c.timeoutMs).toInt();
    if (c.timeoutMs <= 0)
        c.timeoutMs = 15000;
    if (!existed) {
        // QSettings writes these values to disk by the time ini is destroyed at return.
        ini.setValue(QStringLiteral("sms/endereco"), c.endereco);
        ini.setValue(QStringLiteral("sms/token"), c.token);
        ini.setValue(QStringLiteral("sms/destino"), c.destino);
        ini.setValue(QStringLiteral("sms/timeout_ms"), c.timeoutMs);
    }
    return c;
}

QString smsMensagem(const QString &nome, const QString &campeonato, const QString &placa, const QString &categoria)
{
    // The "%0A" pieces stay literal so that encodeValue can split on them and send them as line
    // breaks.
    return QStringLiteral("Ola ") + nome + QStringLiteral(", confirmado a sua inscricao no ") + campeonato
           + QStringLiteral(".") + QStringLiteral(" %0ASeu NUM: ") + placa + QStringLiteral(" %0ACategoria: ")
           + categoria + QStringLiteral(". %0AEnviado via sistema KIV Zezavazazevod");
}

namespace {
QByteArray encodeValue(const QString &value)
{
    // Example: "a b%0Ac" becomes "a%20b%0Ac": spaces and other reserved characters are encoded,
    // while the marker stays a raw %0A instead of turning into %250A. A value that itself contains
    // %0A also becomes a line break.
    const QStringList parts = value.split(QStringLiteral("%0A"));
    QByteArrayList encoded;
    for (const QString &p : parts)
        encoded.append(QUrl::toPercentEncoding(p));
    return encoded.join("%0A");
}
}  // namespace

QByteArray smsUrl(const SmsConfig &config, const QString &destino, const QString &mensagem)
{
    QString base = config.endereco;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl check(base);
    // Only an http or https address with a host passes; anything else gives an empty result, which
    // enviaSMS reports as an invalid address.
    if (!check.isValid() || (check.scheme() != QLatin1String("http") && check.scheme() != QLatin1String("https"))
        || check.host().isEmpty())
        return QByteArray();
    // The address is built as bytes, not through QUrl, so the encoding chosen above reaches the
    // request unchanged.
    return base.toUtf8() + "/sms/api/sms.php?token=" + encodeValue(config.token) + "&destino="
           + encodeValue(destino) + "&mensagem=" + encodeValue(mensagem);
}

SmsResult enviaSMS(const SmsConfig &config, const QString &destino, const QString &mensagem)
{
    SmsResult result;
    // The settings are checked before anything is built, so the message names the sms.ini setting
    // that is missing.
    if (config.endereco.isEmpty()) {
        result.erro = QStringLiteral("o endereço do gateway de SMS não está configurado (sms.ini).");
        return result;
    }
    if (destino.isEmpty()) {
        result.erro = QStringLiteral("o número de destino do SMS não está configurado (sms.ini).");
        return result;
    }
    const QByteArray address = smsUrl(config, destino, mensagem);
    // StrictMode rejects malformed percent-encodings that tolerant parsing would quietly repair.
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid()) {
        result.erro = QStringLiteral("o endereço do gateway de SMS \"%1\" não é válido (sms.ini).").arg(config.endereco);
        return result;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept-Charset", "utf-8");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/5.0 (compatible; Test)"));
    request.setRawHeader("Accept", "text/html, */*");
    // Redirects are followed unless they lead from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Qt aborts a transfer when no bytes move for this long, so the limit applies to silence and
    // not to the whole exchange.
    request.setTransferTimeout(config.timeoutMs);

    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that had already finished would never emit finished again, and exec would then wait
    // forever. ExcludeUserInputEvents keeps clicks and keys from running window code during the
    // wait, while network and timer events still run.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    result.resposta = QString::fromUtf8(reply->readAll());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Both codes count as the timeout. Example: 15000 ms is reported as 15 seconds and 2500 ms as
    // 2.5.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
        result.erro = QStringLiteral("o gateway de SMS não respondeu em %1 segundos.").arg(config.timeoutMs / 1000.0);
    } else if (reply->error() != QNetworkReply::NoError && status == 0) {
        result.erro = reply->errorString();
    } else if (status < 200 || status >= 300) {
        result.erro = QStringLiteral("o gateway de SMS respondeu HTTP %1.").arg(status);
    } else {
        result.ok = true;
    }
    reply->deleteLater();
    return result;
}

}  // namespace registration
