#pragma once
// What the results site receives and what the station reads back from it:
// the form bodies (field order and value forms are what the site parses),
// the answer's first line, and the site's settings in "web.ini".

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace web {

using Field = QPair<QString, QString>;
using Fields = QList<Field>;

// Encoded as an HTML form does (spaces as "+", everything but letters,
// digits and "*-._" as %XX), over the Windows-1252 bytes the site expects.
QByteArray formBody(const Fields &fields);

// The site's verdict lives in the first line of its answer, compared exactly:
// "OK" or "ok " is not an acceptance.
enum class Answer { Ok, Existe, Other };
QString firstLine(const QString &body);
Answer classify(const QString &body);
QString decodeAnswer(const QByteArray &bytes);

// Value forms of the posts, with the Portuguese station's decimal comma and
// dates whatever the machine's locale is. A null column goes as an empty value.
QString intValue(const QVariant &v);
QString textValue(const QVariant &v);
QString realValue(const QVariant &v);   // shortest text that keeps the value: 8.5 -> "8,5"
QString wholeValue(const QVariant &v);  // rounded half away from zero; null -> "0"
QString dateValue(const QVariant &v);   // dd/MM/yyyy
QString timeValue(const QVariant &v);   // hh:mm:ss

struct WebConfig {
    QString endereco;          // http(s)://host[:port][/path], no trailing "/"
    int tempoLimiteSeg = 15;   // per request
    bool automatico = false;   // "Publicar automaticamente"
};

// "web.ini" in the program folder; written with the defaults when missing so
// the operator finds the file to edit.
QString configPath();
WebConfig loadConfig();
void saveConfig(const WebConfig &config);

// The address as the station uses it, or empty with *erro set when it is
// not an http(s) address with a host.
QString normalizaEndereco(const QString &text, QString *erro);

}  // namespace web
