/*
 * Shared building blocks for the reports: A4 page setup, the logo, output folders and file names,
 * the default Saida pair for preview and printing, and the header and footer bands. The logo
 * warning and the fixed output folder are function-local statics that last for the whole process.
 * pageHeader and pageFooter return closures that capture their settings by value, so a report can
 * be laid out after the caller's structures are gone.
 */
#include "ReportConventions.h"

#include "Clock.h"
#include "Dialogs.h"
#include "Formats.h"
#include "ProgramFolder.h"
#include "Render.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QStandardPaths>

using rpt::Band;
using rpt::Style;

namespace reports {

const char *const kContatoFornecedor =
    "KIV Zezavazazevod - Equipamentos de cronometragem - (11) 4002-8922 - www.kivzezavazazevod.com.br";
const char *const kResultadosExtraOficiais = "RESULTADOS EXTRA-OFICIAIS, SUJEITOS A DESCLASSIFICAÇÃO";

rpt::PageSetup paginaA4() { return rpt::PageSetup::a4(QMarginsF(6, 6, 6, 6)); }

QString logoPath() { return programFolder() + QStringLiteral("logotipo.bmp"); }

// Returns a null image in both failure cases: a missing file, or a file that cannot be decoded.
// The message, when asked for, tells which case occurred and where the file is expected.
QImage loadLogo(const QString &path, QString *message)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        if (message)
            *message = QStringLiteral("Arquivo do logotipo não encontrado: %1\n"
                                      "Coloque o arquivo \"%2\" na pasta %3 e imprima novamente.")
                           .arg(QDir::toNativeSeparators(info.absoluteFilePath()), info.fileName(),
                                QDir::toNativeSeparators(info.absolutePath()));
        return QImage();
    }
    QImageReader reader(path);
    const QImage img = reader.read();
    if (img.isNull() && message)
        *message = QStringLiteral("O arquivo do logotipo %1 não pôde ser lido (%2).\n"
                                  "Substitua-o por uma imagem válida e imprima novamente.")
                       .arg(QDir::toNativeSeparators(info.absoluteFilePath()), reader.errorString());
    return img;
}

namespace {
// Paths already warned about, so logoDoRelatorio warns once per path until esqueceAvisoLogo clears
// the set.
QSet<QString> &avisados()
{
    static QSet<QString> told;
    return told;
}
// Empty means no folder was fixed by setPastaArrancada, so pastaArrancada falls back to the
// documents location.
QString &pastaArrancadaFixa()
{
    static QString folder;
    return folder;
}
}  // namespace

QImage logoDoRelatorio(QWidget *parent)
{
    QString message;
    const QString path = logoPath();
    const QImage img = loadLogo(path, &message);
    // Inserted before the dialog, so a second report during this warning is not warned again.
    if (img.isNull() && !avisados().contains(path)) {
        avisados().insert(path);
        // The report still goes out, without the logo, so the advice to print again is dropped.
        message.replace(QStringLiteral(" e imprima novamente."), QStringLiteral("."));
        message.replace(QStringLiteral("Substitua-o por uma imagem válida e imprima novamente."),
                        QStringLiteral("Substitua-o por uma imagem válida."));
        dlg::warn(parent, message + QStringLiteral("\nOs relatórios saem sem o logotipo."), QStringLiteral("Logotipo"));
    }
    return img;
}

void esqueceAvisoLogo() { avisados().clear(); }

QString pastaArrancada()
{
    QString folder = pastaArrancadaFixa();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Arrancada");
    // Trailing slashes are trimmed, but a lone "/" is kept: "/x//" becomes "/x".
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    return folder;
}

void setPastaArrancada(const QString &folder) { pastaArrancadaFixa() = folder; }

QString pastaPdfEvento(const QDate &data)
{
    // The last part is the date as yyyy/MM/dd, passed through fmt::soDigitos.
    return programFolder() + QStringLiteral("PDF/") + fmt::soDigitos(data.toString(QStringLiteral("yyyy/MM/dd")));
}

// Characters not allowed in Windows file names, and control characters, become '-': "A/B" gives
// "A-B".
QString nomeSeguro(const QString &texto, const QString &seVazio)
{
    QString name = texto.trimmed();
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*')
            || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('|') || c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('-');
    // True for an empty name too, because 0 == 0, so "", "." and ".." all return seVazio.
    if (name.count(QLatin1Char('.')) == name.size())
        return seVazio;
    // A leading dot would hide the file or folder from the operator.
    for (int i = 0; i < name.size() && name.at(i) == QLatin1Char('.'); ++i)
        name[i] = QLatin1Char('-');
    return name;
}

QString nomeArquivoPdf(const QString &sigla) { return nomeSeguro(sigla, QStringLiteral("categoria")) + QStringLiteral(".pdf"); }

// Names are compared in lower case, because Windows file names ignore case. A first clash adds the
// category code and later clashes add a counter: with "a.pdf" taken, "A" gives "A-7.pdf", then
// "A-7-2.pdf". usados must not be null, and it gets the chosen name added.
QString nomeArquivoPdf(const QString &sigla, int codCategoria, QSet<QString> *usados)
{
    QString nome = nomeArquivoPdf(sigla);
    const QString base = nomeSeguro(sigla, QStringLiteral("categoria"));
    for (int n = 1; usados->contains(nome.toLower()); ++n)
        nome = base + QStringLiteral("-%1").arg(codCategoria) + (n > 1 ? QStringLiteral("-%1").arg(n) : QString())
               + QStringLiteral(".pdf");
    usados->insert(nome.toLower());
    return nome;
}

Saida saidaPadrao()
{
    Saida s;
    s.visualiza = [](const rpt::Document &doc, QWidget *parent) { rpt::preview(doc, parent); };
    s.imprime = [](const rpt::Document &doc, int copies, QString *error) {
        // The empty QString is passed as the printer name; copies and error pass straight through.
        return rpt::printDirect(doc, QString(), error, copies);
    };
    return s;
}

// The same as saidaPadrao, except that the preview also offers to save the document as HTML.
Saida saidaComHtml()
{
    Saida s = saidaPadrao();
    s.visualiza = [](const rpt::Document &doc, QWidget *parent) {
        rpt::PreviewOptions o;
        o.saveHtml = true;
        rpt::preview(doc, parent, o);
    };
    return s;
}

// Appends the degree sign used as an ordinal mark: 3 gives "3°".
QString posicao(int position) { return QString::number(position) + QChar(0x00B0); }

// Returns the height used, which is 5.2 + 3 × 3.8 = 16.6 for the name line and the three contact
// lines.
double organizerBlock(Band &b, const QPointF &at, double width, const Organizador &org)
{
    const Style s = Style().size(8);
    double y = at.y();
    b.text(QRectF(at.x(), y, width, 5), org.organizador, Style().size(11).bold());
    y += 5.2;
    for (const QString &line : {QStringLiteral("Site: ") + org.site, QStringLiteral("Fone: ") + org.fone,
                                QStringLiteral("E-mail: ") + org.email}) {
        b.text(QRectF(at.x(), y, width, 3.8), line, s);
        y += 3.8;
    }
    return y - at.y();
}

// A bold caption 20 wide followed by its value in the rest of the width; 4 rows of 4 give a height
// of 16.
double eventBlock(Band &b, const QPointF &at, double width, const EventoAtual &ev)
{
    const Style cap = Style().size(8).bold();
    const Style val = Style().size(8);
    const double capW = 20;
    double y = at.y();
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("Campeonato:"), ev.campeonato},
        {QStringLiteral("Evento:"), ev.evento},
        {QStringLiteral("Data:"), fmt::dateForm(ev.data)},
        {QStringLiteral("Local:"), ev.local},
    };
    for (const auto &r : rows) {
        b.text(QRectF(at.x(), y, capW, 4), r.first, cap);
        b.text(QRectF(at.x() + capW, y, width - capW, 4), r.second, val);
        y += 4;
    }
    return y - at.y();
}

rpt::PageFn pageHeader(const Cabecalho &c)
{
    // The width always comes from paginaA4, so the layout fits only reports that use that page.
    return [c](Band &b, const rpt::PageInfo &) {
        const double w = paginaA4().contentWidth();
        const double logoW = 45, logoH = 22;
        double blocks = 0;
        if (!c.logo.isNull())
            b.image(QRectF(0, 0, logoW, logoH), c.logo, Qt::AlignLeft | Qt::AlignVCenter);
        const double x = c.logo.isNull() ? 0 : logoW + 3;
        // With the organizer block shown, the space right of the logo is split into halves, each
        // losing 2 as a gap; without it, the event block takes the whole space.
        const double split = c.comOrganizador ? (w - x) / 2 : 0;
        if (c.comOrganizador)
            blocks = std::max(blocks, organizerBlock(b, QPointF(x, 0), split - 2, c.organizador));
        if (c.comEvento)
            blocks = std::max(blocks, eventBlock(b, QPointF(x + split, 0), w - x - split, c.evento));
        // Worked case with a logo and both blocks: max(16.6, 16) = 16.6, then max(16.6, 22) + 1.5
        // = 23.5. The title ends at 30, the subtitle at 35, the rule lies at 36 and the band is
        // 37.5 high.
        double y = std::max(blocks, c.logo.isNull() ? 0.0 : logoH) + 1.5;
        if (!c.titulo.isEmpty()) {
            b.text(QRectF(0, y, w, 6.5), c.titulo, Style().size(13).bold().center());
            y += 6.5;
        }
        if (!c.subtitulo.isEmpty()) {
            b.text(QRectF(0, y, w, 5), c.subtitulo, Style().size(10).bold().center());
            y += 5;
        }
        b.hline(y + 1, 0, w, 0.3);
        b.height = y + 2.5;
    };
}

rpt::PageFn pageFooter(const Rodape &r)
{
    // The time is fixed once, when the footer is built, so every page shows the same print time.
    const QDateTime when = r.impresso.isValid() ? r.impresso : clock_source::now();
    return [r, when](Band &b, const rpt::PageInfo &p) {
        const double w = paginaA4().contentWidth();
        double y = 0.5;
        b.hline(y, 0, w, 0.3);
        y += 1;
        if (r.resultados) {
            b.text(QRectF(0, y, w, 4.2), QString::fromUtf8(kResultadosExtraOficiais),
                   Style().size(8).bold().center());
            y += 4.2;
        }
        b.text(QRectF(0, y, w / 2, 4), QStringLiteral("Impresso em: ") + fmt::dateForm(when.date())
                                           + QLatin1Char(' ') + when.toString(QStringLiteral("hh:mm:ss")),
               Style().size(7));
        if (r.comPagina)
            b.text(QRectF(w / 2, y, w / 2, 4), QStringLiteral("Pag.: ") + QString::number(p.page),
                   Style().size(7).right());
        y += 4;
        if (r.comContato) {
            b.text(QRectF(0, y, w, 3.5), QString::fromUtf8(kContatoFornecedor), Style().size(6.5).center());
            y += 3.5;
        }
        // With every part shown the band is 0.5 + 1 + 4.2 + 4 + 3.5 = 13.2 high.
        b.height = y;
    };
}

}  // namespace reports
