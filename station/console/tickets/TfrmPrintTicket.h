#pragma once
// The two run tickets of the receipt printer: 80 mm with both lanes side by
// side, 57 mm with one lane per ticket.

#include "Report.h"
#include "TicketData.h"

#include <QImage>

// Fixed texts of the timing service printed on every ticket.
namespace ticket_texts {
extern const char *const kCredito;     // 80 mm credit line
extern const char *const kContato;     // 57 mm contact line
extern const char *const kSiteTempos;  // 57 mm results-site address
}  // namespace ticket_texts

// 80 mm: lane A on the left, captions in the middle, lane B on the right.
class TfrmPrintTicket {
public:
    explicit TfrmPrintTicket(const TicketData &data) : m_data(data) {}
    rpt::Report report() const;
    rpt::Document document() const { return report().layout(); }

    // lblImpresso: short date, " as ", hour and minute without padding.
    static QString impresso(const QDateTime &when);

private:
    TicketData m_data;
};

// 57 mm: one lane, chosen by the lane indicator ("A" or "B").
class TfrmPrintTicket57 {
public:
    TfrmPrintTicket57(const TicketData &data, QChar lane) : m_data(data), m_lane(lane) {}
    rpt::Report report() const;
    rpt::Document document() const { return report().layout(); }

    QChar lane() const { return m_lane; }
    // The timing service's logo at the foot of the ticket.
    static QImage logo();

private:
    TicketData m_data;
    QChar m_lane;
};
