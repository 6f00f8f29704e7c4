#pragma once
// For live streams of the event: while the option is on, each save's pair is
// written as "imgTempCcarro/ao_vivo.png", replaced whole (a temporary file
// renamed), so a video mixer that watches the file never reads half a
// picture. A save only schedules it: the runs are read from the event loop
// after the save has returned, and the picture is drawn and written on a
// worker thread, so nothing here adds to a save or can fail one.

#include "RunPairs.h"

#include <QObject>
#include <QThreadPool>
#include <functional>

namespace images {

// "imagens.ini" in the program folder, [imagens] ao_vivo; off when missing.
bool aoVivoLigado();
void setAoVivoLigado(bool on);
QString arquivoAoVivo();  // imgTempCcarro/ao_vivo.png in the program folder

class AoVivo : public QObject {
    Q_OBJECT
public:
    // The current event is asked at each save.
    AoVivo(const QString &connectionName, std::function<int()> codEvento, QObject *parent = nullptr);
    ~AoVivo() override;

    // Waits for a picture being written (tests, and the station's end).
    bool espera(int ms = 30000);

public slots:
    // A save just ended (call it once the save has returned) with the keys
    // of the RESULTADOS rows it stored; a training heat stores none.
    void runSaved(const QList<int> &resultados);

signals:
    void gravado(const QString &path);
    // A Portuguese message for the status bar and the run log.
    void errorOccurred(const QString &message);

private:
    QString m_connection;
    std::function<int()> m_codEvento;
    QThreadPool m_pool;
};

}  // namespace images
