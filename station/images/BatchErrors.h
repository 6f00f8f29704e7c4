#pragma once
// A batch goes on past a file it cannot write and tells the operator once,
// at its end, with every path that failed.

#include <QStringList>

class QWidget;

namespace images {

class FalhasDoLote {
public:
    void anota(const QString &message)
    {
        if (!m_falhas.contains(message))
            m_falhas.append(message);
    }
    bool vazio() const { return m_falhas.isEmpty(); }
    int quantas() const { return int(m_falhas.size()); }
    // Shows one message through the dialog seam; nothing when all went well.
    void mostra(QWidget *parent, const QString &titulo) const;

private:
    QStringList m_falhas;
};

}  // namespace images
