#include "SaidaTicket.h"

#include "Render.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace kiosk {

bool SaidaImpressora::imprimir(const rpt::Document &doc, QString *erro)
{
    const QString name = m_printer.isEmpty() ? QPrinterInfo::defaultPrinterName() : m_printer;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (!name.isEmpty() && !info.isNull()
        && (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted)) {
        if (erro)
            *erro = QStringLiteral("A impressora %1 está parada (sem papel ou com defeito). "
                                   "Chame a organização.").arg(name);
        return false;
    }
    QString why;
    if (rpt::printDirect(doc, name, &why))
        return true;
    if (erro)
        *erro = QStringLiteral("Ticket não impresso: %1").arg(why);
    return false;
}

void SaidaImpressora::visualizar(const rpt::Document &doc, QWidget *parent)
{
    rpt::preview(doc, parent, rpt::PreviewOptions{false, false});
}

}  // namespace kiosk
