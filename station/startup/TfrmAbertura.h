#pragma once
// The splash: shows each start-up step and a gauge while the station finds
// its database, connects and lets the operator choose championship and event.

#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmAbertura : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAbertura(QWidget *parent = nullptr);

    // The step text in the status panel, repainted at once.
    void passo(const QString &texto);
    // Adds 16 to the gauge (100 / 6), animating from 1 up to the new value.
    void avanca();
    int progresso() const;

    // Results of the discovery and the working copy of "bd.ini".
    QString servidorEncontrado = QStringLiteral("N");
    QStringList bdIni;

private:
    QLabel *m_status;
    QProgressBar *m_gauge;
    int m_value = 0;
};
