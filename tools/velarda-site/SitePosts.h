#pragma once
// The station's form posts as the site reads them: which paths, which fields
// each record carries and in which value form (decimal comma, dd/mm/yyyy,
// Windows-1252 bytes). A post that does not read exactly so is refused whole.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace site {

// What this site reads beyond the design's fields, told to stations in its
// check answer ("X-Velarda-Site: 2"): 1 the database's identity, revisions,
// MOTIVO and LARG_LANCADA; 2 also the dial-in, the tree mode and the
// sensor distances. A station sends a site only the extras of its level.
constexpr int kNivel = 2;

// Larger bodies are refused unread: a station's biggest record is far below.
constexpr qsizetype kMaxBody = 16 * 1024;

enum class Tipo { Inteiro, Texto, Real, Data, Hora, DataHora, SimNao };

struct Campo {
    const char *nome;   // as posted
    Tipo tipo;
    bool guardado;      // kept by the site; personal data (documents, phone, e-mail) is not
    bool obrigatorio;   // must carry a value
};

struct Especie {
    const char *caminho;  // "/server/cad_resultado.php"
    const char *tabela;   // the site's table, named as the station's
    QList<Campo> campos;  // after cadastra, MM_insert and CONTROLEWEB
    // Sent after them by our own stations only, each optional: the
    // revision's time and, by kind, the run's reason and dial-in delay, the
    // start mode, a class's tree mode, the event's sensor distances.
    QList<Campo> extras;
};

const QList<Especie> &especies();
const Especie *especie(const QString &caminho);

// A post read and checked: the account and the stored columns with their values.
struct Registro {
    const Especie *especie = nullptr;
    QString conta;                            // CONTROLEWEB
    int codigo = 0;
    // The station database's identity and the record's revision in it; empty
    // and 0 for the design's form, whose first copy of a key is kept.
    QString base;
    int versao = 0;
    QList<QPair<QString, QVariant>> colunas;  // lower-case column names; null for an empty value
};

// Splits an application/x-www-form-urlencoded body over Windows-1252 bytes.
// False with *erro (Portuguese, naming the field) on a bad escape, a byte the
// code page does not define, or a control character; a value may hold line
// breaks (CR, LF), a name may not.
bool decodificaForm(const QByteArray &body, QList<QPair<QString, QString>> *campos, QString *erro);

// Reads one record post; false with *erro (Portuguese) when a field is
// missing, repeated, unknown, too long or not in its value form.
bool lePost(const Especie &e, const QByteArray &body, Registro *r, QString *erro);

// Value forms; false when the text is not in the form.
bool leReal(const QString &texto, double *valor);     // "8,5", "-0,25", "12"
bool leInteiro(const QString &texto, qint64 *valor);  // "42", "-1"

}  // namespace site
