/*
 * Event picker for the championship held by the data module. The list holds only events whose
 * cod_campeonato is m_dm->codCampeonato(), newest date first, filtered by the search text. Unlike
 * the championship picker, the list is reloaded only on showing, on the Pesquisar button or on
 * Enter in the box. Confirming, by button or double click, hands qryEvento to confirma.
 */
#include "TfrmBuscaEvento.h"

#include "NamedQuery.h"
#include "TDM.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TfrmBuscaEvento::TfrmBuscaEvento(TDM *dm, QWidget *parent)
    : EscolhaObrigatoria(QStringLiteral("SELECIONE O EVENTO"), QStringLiteral("Evento não selecionado !!"),
                         {{QStringLiteral("EVENTO"), QStringLiteral("Evento"), 440},
                          {QStringLiteral("DATA"), QStringLiteral("Data"), 100}},
                         parent),
      m_dm(dm)
{
    setObjectName(QStringLiteral("frmBuscaEvento"));
    // The register's texts are upper case: so is what the operator types here.
    connect(m_pesquisa, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The cursor is saved and put back because setText moves it to the end, which would send
        // typing in the middle of the text to the end.
        const int cursor = m_pesquisa->cursorPosition();
        m_pesquisa->setText(text.toUpper());
        m_pesquisa->setCursorPosition(cursor);
    });
    connect(addSearchButton(QStringLiteral("Pesquisar")), &QPushButton::clicked, this,
            &TfrmBuscaEvento::btnPesquisarClick);
    connect(m_confirmar, &QPushButton::clicked, this, &TfrmBuscaEvento::btnConfirmarClick);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmBuscaEvento::btnConfirmarClick);
    m_pesquisa->installEventFilter(this);
}

void TfrmBuscaEvento::btnPesquisarClick()
{
    qryLista->close();
    qryLista->setSql({"select * from evento", "where upper(evento) like :filtro", "and cod_campeonato = :cod_campeonato",
                      "order by data DESC"});
    qryLista->setParam(QStringLiteral("filtro"), QLatin1Char('%') + m_pesquisa->text().toUpper() + QLatin1Char('%'));
    qryLista->setParam(QStringLiteral("cod_campeonato"), m_dm->codCampeonato());
    qryLista->open();
    // Focus leaves the search box after each search, so the next key goes to the confirm button
    // rather than back into the text.
    m_confirmar->setFocus();
}

void TfrmBuscaEvento::showEvent(QShowEvent *event)
{
    EscolhaObrigatoria::showEvent(event);
    btnPesquisarClick();
}

bool TfrmBuscaEvento::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pesquisa && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btnPesquisarClick();
            // Enter here searches and never confirms; returning true keeps the key from reaching
            // anything else.
            return true;
        }
    }
    return EscolhaObrigatoria::eventFilter(watched, event);
}

void TfrmBuscaEvento::btnConfirmarClick() { confirma(m_dm->qryEvento); }
