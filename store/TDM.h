#pragma once
// The station's data module: the connection and the queries several windows
// share, their cascades, display formats and delete confirmations. The
// current rows of qryCampeonato and qryEvento are the championship and event
// the whole station works on.

#include <QObject>
#include <QString>

#include "NamedQuery.h"

class TDM : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kConnection = "velarda";

    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // Opens the database named by line 1 of bd.ini, checks that it has every
    // table and column the programs need, and opens the shared queries in the
    // start-up order. Throws VelardaError with a Portuguese message.
    void openDatabase(const QString &databaseString);
    QSqlDatabase database() const;

    // Values the start-up hands over.
    QString servidorEncontrado = QStringLiteral("N");  // "S" when a station answered the discovery
    QString bdIniLinha3;
    // "s" while the vehicle window is open: only then do moves load photos.
    QString fotoFlag = QStringLiteral("n");

    int codCampeonato() const;
    int codEvento() const;

    // The path the vehicle window shows for a vehicle of the current championship.
    QString photoPath(int codVeiculo) const;

    NamedQuery *qryCampeonato;
    NamedQuery *qryEvento;
    NamedQuery *qryOrganizador;
    NamedQuery *qryConfiguracao;
    NamedQuery *qryCategoria;
    NamedQuery *qryVerShark;
    NamedQuery *qryVeiculo;
    NamedQuery *qryVeicEdt;
    NamedQuery *qryInscricao;
    NamedQuery *qryResultados;
    NamedQuery *qryResult_Treinos;
    NamedQuery *qryDesclassificados;
    NamedQuery *qryRESULT_JEEP;
    NamedQuery *qryAREA_RODADA;
    NamedQuery *qryMelhorTempoPista;
    NamedQuery *qryDelResult;

    // "Deseja EXCLUIR esse registro ??", No by default.
    static bool confirmaExclusao();

signals:
    // The vehicle window's photo: a file to show, or empty to clear it.
    void fotoVeiculo(const QString &path);

private:
    NamedQuery *makeQuery(const char *name, const QStringList &sql);
    void qryCampeonatoAfterScroll();
    void qryEventoAfterScroll();
    void qryVeiculoAfterScroll(NamedQuery *moved);
    void reabreInscricoes(int codVeiculo);
    void setRunFormats(NamedQuery *q);
};
