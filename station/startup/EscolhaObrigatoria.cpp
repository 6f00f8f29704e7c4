#include "EscolhaObrigatoria.h"

#include "Dialogs.h"

#include <QCloseEvent>

EscolhaObrigatoria::EscolhaObrigatoria(const QString &recusa, QWidget *parent) : QDialog(parent), m_recusa(recusa) {}

void EscolhaObrigatoria::btnCancelarClick()
{
    cancelou = true;
    QDialog::done(QDialog::Rejected);
}

void EscolhaObrigatoria::done(int result)
{
    if (!escolheu && !cancelou) {
        dlg::warn(this, m_recusa);
        return;
    }
    QDialog::done(escolheu ? QDialog::Accepted : result);
}

void EscolhaObrigatoria::closeEvent(QCloseEvent *event)
{
    if (!escolheu && !cancelou) {
        dlg::warn(this, m_recusa);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
