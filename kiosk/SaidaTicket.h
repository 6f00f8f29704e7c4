#pragma once
// Where the kiosk's tickets go: the roll printer without a dialog, or the
// preview window. Tests put a PDF file or a failing printer in its place.

#include "Report.h"

#include <QString>

class QWidget;

namespace kiosk {

// The object name of the preview window the report engine opens.
constexpr const char *kNomeVisualizacao = "frmPreview";

class SaidaTicket {
public:
    virtual ~SaidaTicket() = default;
    // False with a Portuguese message when the ticket did not go out.
    virtual bool imprimir(const rpt::Document &doc, QString *erro) = 0;
    virtual void visualizar(const rpt::Document &doc, QWidget *parent) = 0;
};

// The default printer (or a named CUPS queue). A queue that is stopped, for
// example out of paper, is reported before the job is sent: a ticket queued
// behind an empty roll would never reach the driver.
class SaidaImpressora : public SaidaTicket {
public:
    explicit SaidaImpressora(const QString &printerName = QString()) : m_printer(printerName) {}
    bool imprimir(const rpt::Document &doc, QString *erro) override;
    void visualizar(const rpt::Document &doc, QWidget *parent) override;

private:
    QString m_printer;
};

}  // namespace kiosk
