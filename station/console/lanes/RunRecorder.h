#pragma once
// "Salvar": the moment a run becomes a result. Settles each lane's status,
// then, after every check that can refuse the save, writes all rows of the
// run in one transaction: each lane's RESULTADOS row (or RESULT_TREINOS in
// a training heat), a disqualification, the shark-tank copy, the jeep sums
// and a bracket duel's winner. A failure leaves the database as it was, so
// the operator can press "Salvar" again and the run is stored exactly once.

#include "ControllerProtocol.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

class RunLog;

struct SaveLane {
    int codVeiculo = 0;      // codVeiculoA
    int codCateg = 0;        // codCategA
    double tempoMin = 0;     // tempoMinA
    LaneValues values;       // the current-run values and queimouA
    QString status;          // lblStatusA
    QString bateria;         // cbBateriaA
    QString placa;           // edtPlacaA
    QString piloto;          // qryPilotoA
    QString veiculo;
    QString noShark;
    QString lista;           // LISTA of qryCatA; empty when it found no category
    QString penalizacao = QStringLiteral("0");  // edtPenalA, whole seconds
    QString posicao;         // lblPosA before the save
};

struct SaveRequest {
    SaveLane a;
    SaveLane b;
    int codEvento = 0;
    int codCampeonato = 0;
    bool jeep = false;                  // JEEP of the championship
    QString mataMata = QStringLiteral("N");
    QString mataMataA;
    QString ladoPista;                  // LADO_PISTA of the configuration

    SaveLane &lane(QChar l) { return l == QLatin1Char('B') ? b : a; }
    const SaveLane &lane(QChar l) const { return l == QLatin1Char('B') ? b : a; }
};

// A row the save wrote, for the journal's evidence.
struct StoredRow {
    QChar lane;
    QString table;  // "RESULTADOS", "RESULT_TREINOS", "DESCLASSICADOS"
    int codigo = 0;
};

struct SaveOutcome {
    enum class Kind {
        Saved,
        Refused,        // a check stopped the save; nothing was written
        NeedsPenalty,   // jeep false start: the penalty box must be shown and filled
        Failed          // the database refused; nothing was written
    };
    Kind kind = Kind::Refused;
    QString message;        // what the operator was shown
    QChar penaltyLane;      // NeedsPenalty: 'A' or 'B'
    QString posA, posB;     // lblPosA / lblPosB after the save
    QString somaA, somaB;   // jeep sums, empty when the pair is not complete
    QString vencedor;       // "A Ganhou", "B Ganhou" or empty
    QString statusA, statusB;  // STATUS as stored ("Desclass" included)
    QString logFile;        // the run log written under "log"
    QList<StoredRow> rows;  // every row of the run, once committed
    bool saved() const { return kind == Kind::Saved; }
};

class RunRecorder : public QObject {
    Q_OBJECT
public:
    RunRecorder(const QString &connectionName, RunLog *log, QObject *parent = nullptr);

    // btnSalvarClick. The lanes' status and TFINAL in the request are
    // settled in place (the console shows them, also after a refusal that
    // came after the settling, as the operator always saw).
    SaveOutcome salvar(SaveRequest &r);

    static const QString kMotivoDesclass;

signals:
    void hubMessage(const QString &message);
    // The run is committed and everything of the save is done; what listens
    // (the automatic publishing) must only schedule its work.
    void saved();
    // The run's rows are committed (before the hub, the ticket and the log).
    void committed(const SaveRequest &request, const SaveOutcome &outcome);

protected:
    // The commit itself: a test puts a lost answer here.
    virtual bool confirma(QSqlDatabase &db) { return db.commit(); }

private:
    QSqlDatabase database() const;
    bool conexaoPronta(QString *why);
    SaveOutcome recusa(const QString &text, SaveOutcome::Kind kind = SaveOutcome::Kind::Refused);
    QString checaNormal(const SaveRequest &r, QString *colVenc, QString *colPerd);
    void gravaNormal(const QSqlDatabase &db, const SaveRequest &r, QChar lane, bool *desclass,
                     QList<StoredRow> *rows);
    bool substituiVencedor(const QSqlDatabase &db, const SaveRequest &r, QChar vencedor, const QString &colVenc);
    void gravaTreino(const QSqlDatabase &db, const SaveRequest &r, QChar lane, QList<StoredRow> *rows);
    SaveOutcome conclui(const SaveRequest &r, SaveOutcome out, const QStringList &validos, const bool desclass[2],
                        const QString posicoes[2], QChar vencedor);

    QString m_connection;
    RunLog *m_log;
    // A commit whose answer never came may still have landed: its key (also
    // stored on the rows) and the pair it was for, until the next save
    // finds out.
    QString m_chave;
    QString m_chaveDoPar;
};
