#pragma once
// The console's ways to a ticket: the toolbar button "Ticket (F5)" and the F5
// key / automatic ticket after Salvar. The configuration's IMPRESSORA_TICKET
// chooses the layout: "8" the 80 mm ticket with both lanes, "5" one 57 mm
// ticket per lane.

#include "TicketData.h"

#include <QString>

class QWidget;
namespace rpt {
struct Document;
}

// Where the tickets go. The console uses PrinterTicketOutput; tests and the
// sample tool collect the documents instead.
class TicketOutput {
public:
    virtual ~TicketOutput() = default;
    virtual void preview(const rpt::Document &doc) = 0;
    virtual void print(const rpt::Document &doc) = 0;
};

// The default printer without a dialog; the preview window for previews. A
// printing failure goes to the error hook (status bar and run log) and the
// other lane's ticket is still tried.
class PrinterTicketOutput : public TicketOutput {
public:
    explicit PrinterTicketOutput(QWidget *parent = nullptr) : m_parent(parent) {}
    void preview(const rpt::Document &doc) override;
    void print(const rpt::Document &doc) override;

private:
    QWidget *m_parent;
};

namespace tickets {

extern const char *const kRecorte;  // "Recorte o Ticket"

// btnTicketClick: "8" previews the 80 mm ticket; "5" prints each lane that
// carries a car, whatever its times.
void ticketButton(const TicketData &data, const QString &impressoraTicket, TicketOutput &out,
                  QWidget *parent = nullptr);
// dxButton3Click (F5 and the automatic ticket): "8" prints the 80 mm ticket;
// "5" prints each lane that carries a car and has a total above one second.
void ticketDirect(const TicketData &data, const QString &impressoraTicket, TicketOutput &out,
                  QWidget *parent = nullptr);

}  // namespace tickets
