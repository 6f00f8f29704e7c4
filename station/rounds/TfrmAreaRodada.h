#pragma once
// "KIV - Gerenciamento de Rodada das Listas": the event's round area. The
// operator places the cars of the initial rank, builds round 1 (its duel
// categories and their inscriptions) and follows the winners the saved duels
// write back. Every tab edits its own columns: the rank, each round and the
// final rank. Every choice is posted at once.

#include "ReportConventions.h"

#include <QDialog>
#include <QHash>

class NamedQuery;
class QComboBox;
class QLabel;
class QStandardItemModel;
class QTabWidget;
class TDM;

class TfrmAreaRodada : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAreaRodada(TDM *dm, QWidget *parent = nullptr,
                            const reports::Saida &saida = reports::saidaPadrao());

    NamedQuery *qryAREA_RODADA;
    NamedQuery *qryListaVeiculos;

    // A position's car (0 for none) and the choice made in one of its boxes.
    int carro(const QString &coluna) const;
    void escolhe(const QString &coluna, int codVeiculo);

public slots:
    void Button1Click();
    // Button2 … Button4 on the round tabs and btnRankFinal: the round (2 to
    // 4) or the final rank (5) from the result of the round before.
    void montaEtapaClick(int etapa);
    // The position's context menu: its car won the duel (the crew decides
    // without the timing), or its car is absent and loses by W.O.
    void ganhouClick(const QString &coluna);
    void perdeuWOClick(const QString &coluna);
    void tabRodada1Show();
    void btnImprimirClick();
    void btnSalvarImagemClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    QWidget *montaAba(const QString &titulo, const QString &prefixo, int rodada, int primeira, int ultima);
    void mostraLinha();
    void atualizaMarcas(int rodada);
    void enterNaPosicao(QComboBox *box);
    void menuDaPosicao(QComboBox *box, const QPoint &onde);
    void decideNaMao(const QString &coluna, bool ganhou);
    QString descreveCarro(int codVeiculo) const;

    TDM *m_dm;
    reports::Saida m_saida;
    QTabWidget *m_abas;
    QStandardItemModel *m_porPlaca;
    QStandardItemModel *m_porPiloto;
    QHash<QString, QComboBox *> m_placa;   // by column
    QHash<QString, QComboBox *> m_piloto;
    QHash<QString, QLabel *> m_marcas;     // "ROD1_2" → imgROD1_2
    QHash<QString, QLabel *> m_wo;         // "ROD1_2" → woROD1_2, the absent car of a W.O.
    QHash<QString, int> m_porWO;           // duel name → its absent car
};
