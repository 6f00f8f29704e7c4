#include "SaidaTicket.h"

#include "KioskLook.h"
#include "Render.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace kiosk {

namespace {

// The preview as the driver meets it: only the keypad in his hand and the
// screen a step away. "/", "*", Enter and Esc put it away (on their release,
// so the other half of the key never reaches the window behind it), and it
// fills the screen so the ticket can be read from where he stands.
class TeclasVisualizacao : public QObject {
public:
    TeclasVisualizacao() { qApp->installEventFilter(this); }
    ~TeclasVisualizacao() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window()->objectName() != QLatin1String(kNomeVisualizacao))
            return false;
        QWidget *janela = w->window();
        if (event->type() == QEvent::Show && w == janela) {
            if (const QScreen *screen = janela->screen())
                janela->setGeometry(screen->geometry());
            return false;
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto *e = static_cast<QKeyEvent *>(event);
        switch (tecla(e)) {
        case Tecla::Barra:
        case Tecla::Asterisco:
        case Tecla::Enter:
        case Tecla::Esc:
            if (event->type() == QEvent::KeyRelease && !e->isAutoRepeat())
                if (auto *d = qobject_cast<QDialog *>(janela))
                    d->reject();
            return true;
        default:
            return false;
        }
    }
};

}  // namespace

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
    TeclasVisualizacao teclas;
    rpt::preview(doc, parent, rpt::PreviewOptions{false, false});
}

}  // namespace kiosk
