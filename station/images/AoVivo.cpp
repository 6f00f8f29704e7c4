/*
 * Reads the live-picture switch from imagens.ini and, on each save, finds the newest lane run
 * among the stored keys, then builds its strip from the runs stored near its time. The database is
 * read on the calling thread. Only drawing and writing run on the single-thread pool, and the
 * worker's outcome is posted back as gravado or errorOccurred.
 */
#include "AoVivo.h"

#include "ErrorHook.h"
#include "ProgramFolder.h"
#include "SqlExec.h"
#include "TimeDrawing.h"

#include <QSettings>
#include <QSqlQuery>

namespace images {

namespace {
QString configPath() { return programFolder() + QStringLiteral("imagens.ini"); }
const QString kChave = QStringLiteral("imagens/ao_vivo");
}  // namespace

// The file is read at each call, so a value written by setAoVivoLigado counts from the next save.
bool aoVivoLigado() { return QSettings(configPath(), QSettings::IniFormat).value(kChave, false).toBool(); }

void setAoVivoLigado(bool on)
{
    QSettings ini(configPath(), QSettings::IniFormat);
    ini.setValue(kChave, on);
    // sync writes the value out at once, before the QSettings object goes away.
    ini.sync();
}

QString arquivoAoVivo() { return pastaAoVivo() + QStringLiteral("ao_vivo.png"); }

AoVivo::AoVivo(const QString &connectionName, std::function<int()> codEvento, QObject *parent)
    : QObject(parent), m_connection(connectionName), m_codEvento(std::move(codEvento))
{
    // One worker keeps the pictures in the order of the saves.
    m_pool.setMaxThreadCount(1);
}

// The wait keeps a queued task from touching a destroyed object.
AoVivo::~AoVivo() { m_pool.waitForDone(); }

bool AoVivo::espera(int ms) { return m_pool.waitForDone(ms); }

void AoVivo::runSaved(const QList<int> &resultados)
{
    if (resultados.isEmpty() || !aoVivoLigado())
        return;
    Faixa faixa;
    try {
        // With false the named connection is looked up, not opened, so it must already be open on
        // this thread.
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        const int evento = m_codEvento();
        // The newest lane run the save stored (its shark-tank copies are no lane).
        QStringList chaves;
        for (int codigo : resultados)
            chaves << QString::number(codigo);
        // The keys are integers, joined straight into the IN list: {41, 42} gives "codigo in
        // (41,42)", and 42 is picked if both are lane runs.
        QSqlQuery q = store::exec(db,
                                  QStringLiteral("select first 1 codigo, data, hora from resultados where cod_evento = ? "
                                                 "and sharktank = 'N' and codigo in (%1) order by codigo desc")
                                      .arg(chaves.join(QLatin1Char(','))),
                                  {evento});
        // No lane run among the keys, for example only shark-tank copies or a key of another
        // event: no picture and no message.
        if (!q.next())
            return;
        Corrida r;
        r.codigo = q.value(0).toInt();
        r.data = q.value(1).toDate();
        r.hora = q.value(2).toTime();
        faixa = faixaDe(corridasPerto(db, evento, r.data, r.hora), r);
    } catch (const VelardaError &e) {
        emit errorOccurred(QStringLiteral("Imagem ao vivo: %1").arg(e.message()));
        return;
    }
    // faixa is captured by value, so the worker needs nothing from the database.
    m_pool.start([faixa, this] {
        QString erro;
        const QString path = arquivoAoVivo();
        bool ok = criaPasta(pastaAoVivo(), &erro);
        if (ok)
            ok = gravaImagem(desenhaFaixa(faixa, fundoFaixa()), path, "png", kQualidadePng, &erro);
        // The object outlives its pool's work (the destructor waits), so
        // the signal is only queued back to its thread.
        QMetaObject::invokeMethod(
            this,
            [this, ok, erro, path] {
                if (ok)
                    emit gravado(path);
                else
                    emit errorOccurred(QStringLiteral("Imagem ao vivo: %1").arg(erro));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace images
