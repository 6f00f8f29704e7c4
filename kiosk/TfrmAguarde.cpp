/*
 * Builds the printing notice and shows it for a set time. The notice is a fixed-size tool window
 * with one bold label, centred on its parent's screen, or on the primary screen when there is no
 * parent.
 */
#include "TfrmAguarde.h"

#include "KioskLook.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace kiosk {

TfrmAguarde::TfrmAguarde(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAguarde"));
    setWindowTitle(QStringLiteral("Aguarde"));
    lblAguarde = new QLabel(QStringLiteral("Impressão em Andamento"), this);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    f.setBold(true);
    lblAguarde->setFont(f);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblAguarde);
    adjustSize();
    // Fixing the size at the hint after adjustSize lets the centring below use the final rect.
    setFixedSize(sizeHint());
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->geometry().center() - rect().center());
}

void TfrmAguarde::mostrar(QWidget *parent, int ms)
{
    TfrmAguarde aviso(parent);
    aviso.show();
    // Painted now, so the notice is visible before the wait.
    aviso.repaint();
    pausa(ms);
    aviso.hide();
}

}  // namespace kiosk
