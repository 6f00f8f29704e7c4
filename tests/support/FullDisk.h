#pragma once
// A folder on a tiny tmpfs of its own, for the writes that must fail when
// the disk is full (not at the open, where a missing folder fails). Needs
// the right to mount; ok() is false where it is not given.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

class FullDisk {
public:
    explicit FullDisk(const QString &size = QStringLiteral("64k"))
    {
        m_path = m_dir.path() + QStringLiteral("/cheio");
        QDir().mkpath(m_path);
        m_ok = QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                  QStringLiteral("size=") + size, QStringLiteral("tmpfs"), m_path}) == 0;
    }
    ~FullDisk()
    {
        if (m_ok)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool ok() const { return m_ok; }
    QString path() const { return m_path; }
    QStringList files(const QString &sub = QString()) const
    {
        return QDir(m_path + QLatin1Char('/') + sub).entryList(QDir::Files);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
};
