/*
 * Championship register window. The campeonato query, owned by the window, feeds both the form and
 * the grid through the binder and the grid built by CadastroWindow. The constructor builds the
 * fields, binds each one to its column and sets the tab order, then opens the query and loads the
 * current record. novosValores fills a new record, focoNovo gives the box to focus for it, and
 * confere reports the first required field left empty.
 */
#include "TfrmCadCampeonato.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "NamedQuery.h"
#include "TDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace registration;

namespace {
QComboBox *simNao(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems({QStringLiteral("N"), QStringLiteral("S")});
    // Index -1 leaves the box blank until a choice is made; confere relies on this to tell an
    // unanswered Largada Lançada from N.
    box->setCurrentIndex(-1);
    return box;
}
}  // namespace

TfrmCadCampeonato::TfrmCadCampeonato(TDM *, QWidget *parent)
    : CadastroWindow(new NamedQuery(QLatin1String(TDM::kConnection),
                                    {"select * from campeonato", "order by campeonato"}),
                     parent)
{
    // m_query is the query given to the base; setParent makes the window its owner, so it is
    // deleted together with the window.
    QryCampeonato = m_query;
    QryCampeonato->setParent(this);
    QryCampeonato->setObjectName(QStringLiteral("QryCampeonato"));
    QryCampeonato->setUpdateTable(QStringLiteral("CAMPEONATO"));
    setObjectName(QStringLiteral("frmCadCampeonato"));
    setWindowTitle(QStringLiteral("Cadastro de Campeonatos"));
    setFixedSize(720, 560);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buildToolbar(toolbarPadrao(true)));

    auto *form = new QGridLayout;
    QLineEdit *campeonato = makeEdit(this, "edtCampeonato");
    auto *detalhes = new QPlainTextEdit(this);
    detalhes->setObjectName(QStringLiteral("memoDetalhes"));
    detalhes->setTabChangesFocus(true);
    detalhes->setMaximumHeight(70);
    QComboBox *bonus = simNao(this, "cbBonus");
    QComboBox *tempoMinimo = simNao(this, "cbTempoMinimo");
    QComboBox *jeep = simNao(this, "cbJeep");
    QLineEdit *patrocinador = makeEdit(this, "edtPatrocinador");
    QComboBox *largada = simNao(this, "cbLargLancada");
    QLineEdit *limite = makeEdit(this, "edtVelMaxLancado");

    // The form has five columns: captions in column 0, and boxes that either span columns 1 to 4
    // or pair up in columns 1 and 3, with the Km/h note in column 4 of the limit row.
    form->addWidget(makeLabel(this, QStringLiteral("Campeonato:")), 0, 0);
    form->addWidget(campeonato, 0, 1, 1, 4);
    form->addWidget(makeLabel(this, QStringLiteral("Detalhes:")), 1, 0);
    form->addWidget(detalhes, 1, 1, 1, 4);
    form->addWidget(makeLabel(this, QStringLiteral("Bonus/Penalização:")), 2, 0);
    form->addWidget(bonus, 2, 1);
    form->addWidget(makeLabel(this, QStringLiteral("Tempo Minimo:")), 2, 2);
    form->addWidget(tempoMinimo, 2, 3);
    form->addWidget(makeLabel(this, QStringLiteral("Jeep:")), 3, 0);
    form->addWidget(jeep, 3, 1);
    form->addWidget(makeLabel(this, QStringLiteral("Patrocionio:")), 4, 0);
    form->addWidget(patrocinador, 4, 1, 1, 4);
    form->addWidget(makeLabel(this, QStringLiteral("Largada Lançada: ")), 5, 0);
    form->addWidget(largada, 5, 1);
    form->addWidget(makeLabel(this, QStringLiteral("Limite: ")), 5, 2);
    form->addWidget(limite, 5, 3);
    form->addWidget(makeLabel(this, QStringLiteral("Km/h")), 5, 4);
    layout->addLayout(form);
    layout->addWidget(buildGrid("DBGrid1", {{QStringLiteral("CAMPEONATO"), QStringLiteral("CAMPEONATO"), 420},
                                            {QStringLiteral("JEEP"), QStringLiteral("JEEP"), 60},
                                            {QStringLiteral("LARG_LANCADA"), QStringLiteral("LARG_LANCADA"), 100}}));

    m_binder->text(campeonato, QStringLiteral("CAMPEONATO"), QStringLiteral("Campeonato"), Kind::Text, Case::Upper);
    m_binder->memo(detalhes, QStringLiteral("DETALHES"));
    m_binder->combo(bonus, QStringLiteral("BONUS"));
    m_binder->combo(tempoMinimo, QStringLiteral("TEMPO_MINIMO"));
    m_binder->combo(jeep, QStringLiteral("JEEP"));
    m_binder->text(patrocinador, QStringLiteral("PATROCINADOR"), QStringLiteral("Patrocinio"), Kind::Text,
                   Case::Upper);
    m_binder->combo(largada, QStringLiteral("LARG_LANCADA"));
    m_binder->text(limite, QStringLiteral("VEL_MAX_LANCADO"), QStringLiteral("Limite"), Kind::Integer);

    // The order ends at the toolbar's Salvar button, so Tab from Limite goes straight to saving.
    tabOrder({campeonato, detalhes, bonus, tempoMinimo, jeep, patrocinador, largada, limite, button("btnSalvar")});

    // The query must be open before load, which reads its current record into the bound boxes.
    QryCampeonato->open();
    m_binder->load();
}

// A new championship starts with a limit of 0 instead of an empty value.
void TfrmCadCampeonato::novosValores() { QryCampeonato->setField(QStringLiteral("VEL_MAX_LANCADO"), 0); }

// The box is found by the object name given in the constructor; renaming it would make findChild
// return null.
void TfrmCadCampeonato::focoNovo() { findChild<QLineEdit *>(QStringLiteral("edtCampeonato"))->setFocus(); }

bool TfrmCadCampeonato::confere()
{
    auto *campeonato = findChild<QLineEdit *>(QStringLiteral("edtCampeonato"));
    auto *largada = findChild<QComboBox *>(QStringLiteral("cbLargLancada"));
    // The && stops at the first failure, so at most one message is shown and that box gets the
    // focus; a name made only of spaces counts as empty.
    return preenchido(this, campeonato, !campeonato->text().trimmed().isEmpty(),
                      QStringLiteral("Preencha o nome do Campeonato!! "))
           && preenchido(this, largada, !largada->currentText().isEmpty(),
                         QStringLiteral("Preencha Largada Lançada!! "));
}
