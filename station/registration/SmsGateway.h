#pragma once
// The inscription confirmation SMS: one HTTP GET to the office's SMS
// gateway. The gateway's address, token and destination number live in
// "sms.ini" in the program folder, so an office changes them without a new
// build.

#include <QByteArray>
#include <QString>

namespace registration {

struct SmsConfig {
    QString endereco;  // "http://host[:port]", the gateway's address
    QString token;
    QString destino;   // digits, country and area code first
    int timeoutMs = 15000;
};

constexpr const char *kSmsTokenPadrao = "5d0e7a9b3f14c8e2a6b90d1f7c3e5a82";

// Reads "sms.ini" ([sms] endereco, token, destino, timeout_ms). A missing
// file is written with the defaults, so the office finds the keys to fill.
SmsConfig loadSmsConfig();

// "Ola <nome>, confirmado a sua inscricao no <campeonato>. %0ASeu NUM: ..."
QString smsMensagem(const QString &nome, const QString &campeonato, const QString &placa,
                    const QString &categoria);

// The request address: each query value percent-encoded (UTF-8), the "%0A"
// line breaks of the message kept as they are. Empty when the address is
// not an http(s) address.
QByteArray smsUrl(const SmsConfig &config, const QString &destino, const QString &mensagem);

struct SmsResult {
    bool ok = false;
    QString resposta;  // the gateway's reply body
    QString erro;      // why it failed, in Portuguese
};

// Sends and waits (the window stays blocked, as the office expects), at most
// config.timeoutMs.
SmsResult enviaSMS(const SmsConfig &config, const QString &destino, const QString &mensagem);

}  // namespace registration
