#pragma once
// Why this station's network services are off, kept in sight in the status
// bar. A second copy of the station on one computer finds the hub's and the
// discovery's ports taken: the operator must see that for as long as it
// lasts (the first panel is overwritten at every activation), and the run
// log must say it once, not at every activation.

#include <QLabel>
#include <QMap>

#include <functional>

class QStatusBar;

class AvisoRede : public QLabel {
    Q_OBJECT
public:
    // log: a line of the run log.
    AvisoRede(QStatusBar *bar, std::function<void(const QString &)> log);

    // servico: "hub" or "descoberta"; why: the Portuguese reason.
    void fora(const QString &servico, const QString &why);
    void voltou(const QString &servico);

private:
    void mostra();

    QMap<QString, QString> m_motivos;
    std::function<void(const QString &)> m_log;
};
