#pragma once
// What the station's printed reports share: the A4 page, the logo file, the
// organizer and event blocks, the page header and the footer with the print
// time and page number, and the printed position mark.

#include "Report.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>
#include <functional>

class QWidget;

namespace reports {

extern const char *const kContatoFornecedor;        // supplier contact line of the footers
extern const char *const kResultadosExtraOficiais;  // notice of the result reports

struct Organizador {
    QString organizador, site, fone, email;  // ORGANIZADOR, SITE, FONE, EMAIL
};

struct EventoAtual {
    QString campeonato, evento, local;  // CAMPEONATO, EVENTO, LOCAL
    QDate data;                         // DATA of the event
};

// A4 portrait, 6 mm left, top and right.
rpt::PageSetup paginaA4();

// The organizer's logo, "logotipo.bmp" in the program folder.
QString logoPath();
// Loads a logo. A missing or unreadable file gives a null image and a message
// that names the file and the folder it should be in.
QImage loadLogo(const QString &path, QString *message);

// The organizer's logo for a report about to be shown or printed. A missing
// or unreadable file does not stop the report: it prints without the logo,
// and the operator is told once per run of the program.
QImage logoDoRelatorio(QWidget *parent);
void esqueceAvisoLogo();  // tells again (tests)

// Where a single category's classification PDF goes: the folder "Arrancada"
// in the user's documents folder.
QString pastaArrancada();
void setPastaArrancada(const QString &folder);  // empty restores the default
// Where the classification PDFs of every category go: "PDF/<yyyymmdd>" in
// the program folder, the event date's digits.
QString pastaPdfEvento(const QDate &data);
// A text made fit to be one file or folder name: characters a name cannot
// hold (path separators, control characters) become "-", and so do leading
// dots; a text of nothing but dots (or nothing) gives seVazio.
QString nomeSeguro(const QString &texto, const QString &seVazio);
// A file name from a category's short code: characters a file name cannot
// hold become "-".
QString nomeArquivoPdf(const QString &sigla);
// The same for one category of a set written to one folder: a name already
// given to another category of the set (same code, "A/B" beside "A-B", or a
// case apart) gets the category's own number, so no file overwrites another.
// usados holds the names given so far, lower-cased.
QString nomeArquivoPdf(const QString &sigla, int codCategoria, QSet<QString> *usados);

// Where a report window sends its document: the preview and the printer.
// Tests put their own here and read what would have been shown or printed.
struct Saida {
    std::function<void(const rpt::Document &, QWidget *parent)> visualiza;
    std::function<bool(const rpt::Document &, int copies, QString *error)> imprime;
};
Saida saidaPadrao();  // the report preview window and the default printer
Saida saidaComHtml();  // the same, the preview also saving HTML

// Printed positions: "1°", "12°".
QString posicao(int position);

// Blocks placed inside a band; each returns the height it took.
double organizerBlock(rpt::Band &band, const QPointF &at, double width, const Organizador &org);
double eventBlock(rpt::Band &band, const QPointF &at, double width, const EventoAtual &ev);

struct Cabecalho {
    QImage logo;                 // null: no picture
    QString titulo;              // centred under the blocks
    bool comOrganizador = false;
    Organizador organizador;
    bool comEvento = true;
    EventoAtual evento;
    QString subtitulo;           // e.g. the category caption
};
rpt::PageFn pageHeader(const Cabecalho &c);

struct Rodape {
    QDateTime impresso;          // empty: the clock's now
    bool comPagina = true;       // "Pag.:"
    bool resultados = false;     // the extra-official results notice
    bool comContato = true;      // supplier contact line
};
rpt::PageFn pageFooter(const Rodape &r);

}  // namespace reports
