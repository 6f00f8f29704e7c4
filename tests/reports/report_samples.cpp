// Writes every printed layout as PDF and PNG into a folder (docs/reports by
// default) so their look can be reviewed without a printer.

#include "Render.h"
#include "SampleData.h"
#include "TfrmPrintTicket.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>

namespace {

bool write(const QString &folder, const QString &name, const rpt::Document &doc)
{
    const QString pdf = folder + "/" + name + ".pdf";
    QString err;
    if (!rpt::writePdf(doc, pdf, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return false;
    }
    // only the first page as a picture: enough to judge the look
    const int rc = QProcess::execute("pdftoppm", {"-png", "-r", "100", "-f", "1", "-l", "1",
                                                  "-singlefile", pdf, folder + "/" + name});
    std::printf("%s.pdf%s\n", qPrintable(name), rc == 0 ? " + .png" : "");
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VELARDA_DOCS_REPORTS);
    QDir().mkpath(folder);
    bool ok = true;
    for (const samples::Sample &s : samples::all())
        ok = write(folder, s.name, s.document) && ok;
    return ok ? 0 : 1;
}
