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

    TDM *m_dm;
    reports::Saida m_saida;
    QTabWidget *m_abas;
    QStandardItemModel *m_porPlaca;
    QStandardItemModel *m_porPiloto;
    QHash<QString, QComboBox *> m_placa;   // by column
    QHash<QString, QComboBox *> m_piloto;
    QHash<QString, QLabel *> m_marcas;     // "ROD1_2" → imgROD1_2
};
