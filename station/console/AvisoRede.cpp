/*
 * Keeps one reason per service in a map and shows them all, joined, in a red permanent label of
 * the status bar. fora records or changes a reason and logs it, voltou drops it and logs the
 * return, and mostra redraws from the map, hiding the label once no reason is left.
 */
#include "AvisoRede.h"

#include <QStatusBar>

AvisoRede::AvisoRede(QStatusBar *bar, std::function<void(const QString &)> log)
    : QLabel(bar), m_log(std::move(log))
{
    setObjectName(QStringLiteral("lblAvisoRede"));
    setStyleSheet(QStringLiteral("QLabel { color: #ffffff; background: #c00000; padding: 1px 6px; }"));
    setWordWrap(false);
    hide();
    bar->addPermanentWidget(this);
}

void AvisoRede::fora(const QString &servico, const QString &why)
{
    // The same reason again neither logs nor redraws, so repeated reports cost nothing.
    if (m_motivos.value(servico) == why)
        return;
    m_motivos.insert(servico, why);
    if (m_log)
        m_log(why);
    mostra();
}

void AvisoRede::voltou(const QString &servico)
{
    // A service with no reason on record returns silently.
    if (m_motivos.remove(servico) == 0)
        return;
    if (m_log)
        m_log(servico == QLatin1String("hub") ? QStringLiteral("Hub de mensagens aberto.")
                                              : QStringLiteral("Descoberta ativada."));
    mostra();
}

void AvisoRede::mostra()
{
    const QStringList motivos = m_motivos.values();
    setText(motivos.join(QStringLiteral("  |  ")));
    setToolTip(motivos.join(QLatin1Char('\n')));
    setVisible(!motivos.isEmpty());
}
