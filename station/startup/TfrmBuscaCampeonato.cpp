/*
 * Builds the championship picker on top of EscolhaObrigatoria. Showing it opens the full list, and
 * each key released in the search box reopens the list filtered by the box's text. Enter, the
 * confirm button or a double click on the grid all end in confirma with the data module's
 * qryCampeonato. The search box's keys pass through eventFilter, which also hands Up and Down to
 * the grid.
 */
#include "TfrmBuscaCampeonato.h"

#include "NamedQuery.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TfrmBuscaCampeonato::TfrmBuscaCampeonato(TDM *dm, QWidget *parent)
    : EscolhaObrigatoria(QStringLiteral("SELECIONE O CAMPEONATO"), QStringLiteral("Campeonato não selecionado !!"),
                         {{QStringLiteral("CAMPEONATO"), QStringLiteral("Campeonato"), 440},
                          {QStringLiteral("JEEP"), QStringLiteral("Jeep"), 60}},
                         parent),
      m_dm(dm)
{
    setObjectName(QStringLiteral("frmBuscaCampeonato"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    connect(m_confirmar, &QPushButton::clicked, this, &TfrmBuscaCampeonato::btnConfirmarClick);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmBuscaCampeonato::btnConfirmarClick);
    // Without this filter the box's keys never reach eventFilter, so typing would not refilter and
    // Enter would not confirm.
    m_pesquisa->installEventFilter(this);
}

// One line per championship, the one with the newest event first: the
// office finds this season's championship at the top, and only once.
void TfrmBuscaCampeonato::abreLista(const QString &filtro)
{
    qryLista->close();
    // Column 12 in the order by is the derived data, the newest event date, and codigo desc breaks
    // ties between championships with the same date. The exists clause leaves out championships
    // with no event at all.
    qryLista->setSql({"select campeonato.codigo, campeonato.campeonato, campeonato.detalhes, campeonato.web,",
                      " campeonato.bonus, campeonato.tempo_minimo, campeonato.jeep, campeonato.patrocinador, "
                      "campeonato.logotipo, campeonato.larg_lancada, campeonato.vel_max_lancado,",
                      " (select max(evento.data) from evento where evento.cod_campeonato = campeonato.codigo) as data",
                      "from campeonato",
                      "where exists (select 1 from evento where evento.cod_campeonato = campeonato.codigo)",
                      "and upper(campeonato) like :filtro", "order by 12 desc, campeonato.codigo desc"});
    // The text is upper-cased like the column and wrapped in % on both sides, so it matches
    // anywhere in the name whatever its case. Typing "copa" looks for "%COPA%".
    qryLista->setParam(QStringLiteral("filtro"), QLatin1Char('%') + filtro.toUpper() + QLatin1Char('%'));
    qryLista->open();
}

void TfrmBuscaCampeonato::showEvent(QShowEvent *event)
{
    EscolhaObrigatoria::showEvent(event);
    abreLista(QString());
    m_pesquisa->setFocus();
}

void TfrmBuscaCampeonato::edtPesquisaKeyUp() { abreLista(m_pesquisa->text()); }

bool TfrmBuscaCampeonato::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pesquisa && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool arrow = key->key() == Qt::Key_Down || key->key() == Qt::Key_Up;
        if (event->type() == QEvent::KeyPress && enter) {
            btnConfirmarClick();
            return true;
        }
        // The grid gets the same key event, so its current row moves while focus stays in the box.
        if (event->type() == QEvent::KeyPress && arrow) {
            QCoreApplication::sendEvent(m_grid, event);
            return true;
        }
        // Only releases of other keys refilter, since Enter and the arrows already acted on their
        // press. Typing "ab" runs the query twice, once per key released.
        if (event->type() == QEvent::KeyRelease && !enter && !arrow)
            edtPesquisaKeyUp();
    }
    return EscolhaObrigatoria::eventFilter(watched, event);
}

void TfrmBuscaCampeonato::btnConfirmarClick() { confirma(m_dm->qryCampeonato); }
