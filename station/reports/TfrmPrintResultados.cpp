/*
 * Holds two small dialogs, each reading one list for the current event in a single call and
 * previewing it under the header from cabecalhoListagem. One shows the training runs; the other
 * shows the count of starts for the current championship and event. On a database error each shows
 * the message under its window title and previews nothing.
 */
#include "TfrmPrintResultados.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "ListasEvento.h"
#include "TDM.h"
#include "TfrmPrintPilotosCateg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPrintResultados::TfrmPrintResultados(TDM *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmPrintResultados"));
    setWindowTitle(QStringLiteral("Imprimir Resultados de Treinos"));
    auto *layout = new QHBoxLayout(this);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    // Imprimir is the default button, so Enter prints.
    btnImprimir->setDefault(true);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    layout->addWidget(btnImprimir);
    layout->addWidget(btnSair);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmPrintResultados::btnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPrintResultados::btnImprimirClick()
{
    QList<listas::Treino> linhas;
    try {
        linhas = listas::carregaTreinos(m_dm->database(), m_dm->codEvento());
    } catch (const VelardaError &e) {
        dlg::error(this, QStringLiteral("Não foi possível ler os treinos:\n") + e.message(), windowTitle());
        return;
    }
    saida.visualiza(listas::treinos(cabecalhoListagem(m_dm, this), linhas), this);
}

// The window title is the object name, and it also titles the messages of Button1Click.
TfrmRankLargadas::TfrmRankLargadas(TDM *dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmRankLargadas"));
    setWindowTitle(QStringLiteral("frmRankLargadas"));
    auto *layout = new QVBoxLayout(this);
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    layout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &TfrmRankLargadas::Button1Click);
}

void TfrmRankLargadas::Button1Click()
{
    QList<listas::Largadas> linhas;
    try {
        // Uses both the current championship code and the current event code.
        linhas = listas::contaLargadas(m_dm->database(), m_dm->codCampeonato(), m_dm->codEvento());
    } catch (const VelardaError &e) {
        dlg::error(this,
                   QStringLiteral("A contagem de largadas não foi gravada; a anterior continua valendo.\n")
                       + e.message(),
                   windowTitle());
        return;
    }
    saida.visualiza(listas::rankLargadas(cabecalhoListagem(m_dm, this), linhas), this);
    // The "ok" notice appears only after the preview call returns, and only when the count
    // succeeded.
    dlg::info(this, QStringLiteral("ok"), windowTitle());
}
