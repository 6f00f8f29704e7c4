/*
 * Decides which tickets a console action produces and where each one goes. run reads the
 * configured printer code. With "8" it builds one 80 mm document, which the button previews and
 * the direct path prints. With "5" it prints lane A's 57 mm ticket and then lane B's, each only
 * when laneWanted accepts that lane. Any other code prints nothing, but the tear-off notice can
 * still appear.
 */
#include "TicketPrinting.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "Render.h"
#include "TfrmPrintTicket.h"

void PrinterTicketOutput::preview(const rpt::Document &doc)
{
    rpt::preview(doc, m_parent);
}

void PrinterTicketOutput::print(const rpt::Document &doc)
{
    QString error;
    // An empty name sends the job to the default printer. A failure is only reported here, so the
    // caller goes on to the next ticket.
    if (!rpt::printDirect(doc, QString(), &error))
        errorhook::report(error);
}

namespace tickets {

const char *const kRecorte = "Recorte o Ticket";

namespace {

enum class Entry { Button, Direct };

void run(Entry entry, const TicketData &d, const QString &impressora, TicketOutput &out,
         QWidget *parent)
{
    const bool oitenta = impressora == QLatin1String("8");
    const bool cinquentaSete = impressora == QLatin1String("5");
    auto laneWanted = [&](const TicketLane &l) {
        // A lane without a car (codVeiculo 0) is always skipped. On the direct path a total of 0.9
        // s is also skipped, while the button prints the lane whatever its times.
        return l.codVeiculo > 0 && (entry == Entry::Button || l.tfinal > 1.0);
    };

    if (oitenta) {
        const rpt::Document doc = TfrmPrintTicket(d).document();
        if (entry == Entry::Button)
            out.preview(doc);
        else
            out.print(doc);
    } else if (cinquentaSete && laneWanted(d.a)) {
        out.print(TfrmPrintTicket57(d, QLatin1Char('A')).document());
    }
    // The operator tears off the first ticket before the second comes out;
    // the pause is kept for every printer type, as the office is used to it.
    if (d.a.codVeiculo > 0 && d.b.codVeiculo > 0)
        dlg::info(parent, QString::fromLatin1(kRecorte));
    if (cinquentaSete && laneWanted(d.b))
        out.print(TfrmPrintTicket57(d, QLatin1Char('B')).document());
}

}  // namespace

void ticketButton(const TicketData &data, const QString &impressoraTicket, TicketOutput &out,
                  QWidget *parent)
{
    run(Entry::Button, data, impressoraTicket, out, parent);
}

void ticketDirect(const TicketData &data, const QString &impressoraTicket, TicketOutput &out,
                  QWidget *parent)
{
    run(Entry::Direct, data, impressoraTicket, out, parent);
}

}  // namespace tickets
