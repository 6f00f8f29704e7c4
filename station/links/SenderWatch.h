#pragma once
// Watches whether the messaging sender runs (the light spEnviaWhats) and
// starts it on the operator's request (double-click on lblWhatps).

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

class SenderWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kInterval = 10000;

    explicit SenderWatch(QObject *parent = nullptr);

    // The sender's executable name; tests use a name of their own so that a
    // real sender running on the machine does not disturb them.
    void setProgramName(const QString &name) { m_program = name; }
    QString programName() const { return m_program; }
    // Where the installed programs live (the station's own folder unless a
    // test says otherwise): the sender is looked for in the program folder
    // first (an office's own copy), then here.
    void setInstallFolder(const QString &folder) { m_installFolder = folder; }

    QTimer *tmrChecaAPP() { return &m_timer; }
    // Routes double-clicks on the label to lblWhatpsDblClick().
    void attachLabel(QWidget *lblWhatps);

    // True when a process whose executable (or argv[0]) is called name, with
    // or without ".exe", in any letter case, runs on this computer.
    static bool processRunning(const QString &name);
    // The names a process goes by: base names of /proc/<pid>/exe and argv[0].
    static QStringList processNames(qint64 pid);

public slots:
    void tmrChecaAPPTimer();
    void lblWhatpsDblClick();

signals:
    void senderRunning(bool running);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_program = QStringLiteral("kiv_EnvioWhatsapp");
    QString m_installFolder;
    QTimer m_timer;
    QWidget *m_label = nullptr;
};
