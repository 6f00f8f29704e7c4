#include "BatchErrors.h"

#include "Dialogs.h"

namespace images {

void FalhasDoLote::mostra(QWidget *parent, const QString &titulo) const
{
    if (m_falhas.isEmpty())
        return;
    // A full disk fails every file: the first few say why, the count says how many.
    constexpr int kMostradas = 8;
    QStringList linhas = m_falhas.mid(0, kMostradas);
    if (m_falhas.size() > kMostradas)
        linhas.append(QStringLiteral("... e mais %1 arquivo(s).").arg(m_falhas.size() - kMostradas));
    dlg::warn(parent,
              QStringLiteral("%1 arquivo(s) não foram gravados; os demais foram.\n\n").arg(m_falhas.size()) +
                  linhas.join(QLatin1Char('\n')),
              titulo);
}

}  // namespace images
