/*
 * Builds the category editing window over TDM's shared qryCategoria. It lays out the fields, binds
 * each one to a column of that query through the binder, and opens the query for the current
 * championship only if it is not open yet. The base window runs the record cycle and calls back
 * here: novosValores sets a new row's defaults, focoNovo places the cursor, and confere checks the
 * row before saving. When focus enters the scoreboard box, the box is filled from the category
 * name, and Enter on the maximum-time box offers to save. A category whose MATA_MATA is "A" may
 * only take a name whose winner and loser columns exist in the round table.
 */
#include "TfrmCadCategoria.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "NamedQuery.h"
#include "RadioGroup.h"
#include "Rodadas.h"
#include "TDM.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace registration;

// The window edits TDM's own qryCategoria rather than a private query, so it works on the row that
// query holds. m_dm is kept for the championship code that new rows need.
TfrmCadCategoria::TfrmCadCategoria(TDM *dm, QWidget *parent) : CadastroWindow(dm->qryCategoria, parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmCadCategoria"));
    setWindowTitle(QStringLiteral("Cadastro de Categorias"));
    setFixedSize(780, 680);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buildToolbar(toolbarPadrao(false)));

    QLineEdit *sigla = makeEdit(this, "edtSigla");
    QLineEdit *categoria = makeEdit(this, "edtCategoria");
    QLineEdit *painel = makeEdit(this, "edtTxtPainel");
    QLineEdit *tempoMinimo = makeEdit(this, "edtTempoMinimo");
    QLineEdit *tempoMax = makeEdit(this, "edtTempoMax");
    auto *shark = new QCheckBox(QStringLiteral("Shark Tank:"), this);
    shark->setObjectName(QStringLiteral("cbSharkTank"));
    auto *lista = new QCheckBox(QStringLiteral("Lista:"), this);
    lista->setObjectName(QStringLiteral("cbLista"));
    auto *desclassifica = new RadioGroup(QStringLiteral("rgDesclassifica"), QStringLiteral(" Desclassifica: "),
                                         {QStringLiteral("Pista"), QStringLiteral("Total (R+P)")},
                                         {QStringLiteral("P"), QStringLiteral("T")}, this, 2);
    auto *modo = new RadioGroup(QStringLiteral("rgTreeMode"), QStringLiteral(" Modo Pinherinho  "),
                                {QStringLiteral("Pro"), QStringLiteral("Drag"), QStringLiteral("Handicap"),
                                 QStringLiteral("Outlaw")},
                                {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                                this, 4);
    auto *dialAuto = new RadioGroup(QStringLiteral("rgDialAuto"), QStringLiteral(" DIAL AUTO "),
                                    {QStringLiteral("SIM"), QStringLiteral("NAO")},
                                    {QStringLiteral("S"), QStringLiteral("N")}, this, 2);
    QLineEdit *recordTempo = makeEdit(this, "edtRecordTempo");
    QLineEdit *recordPiloto = makeEdit(this, "edtRecordPiloto");
    QLineEdit *recordData = makeEdit(this, "edtRecordData");
    // The mask asks for two, two and four digits separated by slashes, with "_" shown in the empty
    // places; the binder treats the box as Kind::Date.
    recordData->setInputMask(QStringLiteral("99/99/9999;_"));

    auto *form = new QGridLayout;
    FormRows rows(form, this);
    auto add = [&rows](const QString &caption, QWidget *w, const QString &note = QString()) { rows.add(caption, w, note); };
    add(QStringLiteral("Sigla:"), sigla);
    add(QStringLiteral("Categoria:"), categoria);
    add(QStringLiteral("Texto Placar:"), painel);
    add(QStringLiteral("Tempo Minimo:"), tempoMinimo,
        QStringLiteral("** Tempos abaixos serão desclassificados / 0 = Desativado"));
    add(QStringLiteral("Tempo Max:"), tempoMax, QStringLiteral("Usado para separação automatica dos pilotos"));
    // Both check boxes sit on the row after Tempo Max: shark goes in column 1 without advancing,
    // and lista takes column 2 of that same row before the row counter moves on.
    form->addWidget(shark, rows.row, 1);
    form->addWidget(lista, rows.row++, 2);
    // Each radio group fills a whole row across three columns.
    form->addWidget(desclassifica, rows.row++, 0, 1, 3);
    form->addWidget(modo, rows.row++, 0, 1, 3);
    form->addWidget(dialAuto, rows.row++, 0, 1, 3);
    add(QStringLiteral("Record Tempo:"), recordTempo);
    add(QStringLiteral("Record Piloto:"), recordPiloto);
    add(QStringLiteral("Record Data:"), recordData);
    layout->addLayout(form);
    layout->addWidget(buildGrid("DBGrid1", {{QStringLiteral("SIGLA"), QStringLiteral("SIGLA"), 70},
                                            {QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"), 260},
                                            {QStringLiteral("TXT_PAINEL"), QStringLiteral("TXT_PAINEL"), 90},
                                            {QStringLiteral("TEMPO_MINIMO"), QStringLiteral("TEMPO_MINIMO"), 110},
                                            {QStringLiteral("MIN_PISTA_TOTAL"), QStringLiteral("PISTA/TOTAL"), 90}}));

    m_binder->text(sigla, QStringLiteral("SIGLA"), QStringLiteral("Sigla"), Kind::Text, Case::Upper);
    m_binder->text(categoria, QStringLiteral("CATEGORIA"), QStringLiteral("Categoria"), Kind::Text, Case::Upper);
    m_binder->text(painel, QStringLiteral("TXT_PAINEL"), QStringLiteral("Texto Placar"), Kind::Text, Case::Upper);
    m_binder->text(tempoMinimo, QStringLiteral("TEMPO_MINIMO"), QStringLiteral("Tempo Minimo"), Kind::Decimal);
    m_binder->text(tempoMax, QStringLiteral("TEMPO_MAX"), QStringLiteral("Tempo Max"), Kind::Decimal);
    m_binder->check(shark, QStringLiteral("SHARKTANK"));
    m_binder->check(lista, QStringLiteral("LISTA"));
    // Each radio group pairs its captions with the codes in its second list, the same codes
    // novosValores seeds: "P" for Pista and 0 for Pro.
    m_binder->radio(desclassifica, QStringLiteral("MIN_PISTA_TOTAL"));
    m_binder->radio(modo, QStringLiteral("TREE_MODE"), true);
    m_binder->radio(dialAuto, QStringLiteral("DIAL_AUTO"));
    m_binder->text(recordTempo, QStringLiteral("RECORD_TEMPO"), QStringLiteral("Record Tempo"), Kind::Decimal);
    m_binder->text(recordPiloto, QStringLiteral("RECORD_PILOTO"), QStringLiteral("Record Piloto"), Kind::Text,
                   Case::Upper);
    m_binder->text(recordData, QStringLiteral("DATA_RECORD"), QStringLiteral("Record Data"), Kind::Date);

    tabOrder({sigla, categoria, painel, tempoMinimo, tempoMax, shark, lista, desclassifica,
                        modo, dialAuto, recordTempo, recordPiloto, recordData, button("btnSalvar")});

    auto *keys = new EnterKeys(this);
    keys->chain(sigla, categoria);
    keys->chain(categoria, painel);
    keys->chain(painel, tempoMinimo);
    // Enter in these four boxes jumps to Tempo Max, where a second Enter asks to save, so the
    // record fields also end at the save prompt.
    for (QLineEdit *e : {tempoMinimo, recordTempo, recordPiloto, recordData})
        keys->chain(e, tempoMax);
    keys->on(tempoMax, [this] { edtTempoMaxEnter(); });
    // The scoreboard box is watched for focus, so eventFilter can fill it from the category name.
    painel->installEventFilter(this);

    // The shared query is opened for the current championship only when it is closed, so a query
    // that is already open keeps its parameter and its current row.
    if (!m_query->isOpen()) {
        m_query->setParam(QStringLiteral("cod_campeonato"), dm->codCampeonato());
        m_query->open();
    }
    m_binder->load();
}

bool TfrmCadCategoria::eventFilter(QObject *watched, QEvent *event)
{
    // The box is matched by object name, and the event still goes on to the base filter, so
    // filling the box never swallows the focus change.
    if (event->type() == QEvent::FocusIn && watched->objectName() == QLatin1String("edtTxtPainel"))
        edtTxtPainelEnter();
    return CadastroWindow::eventFilter(watched, event);
}

// The scoreboard shows five characters: an empty text takes the start of
// the category's name.
void TfrmCadCategoria::edtTxtPainelEnter()
{
    auto *painel = findChild<QLineEdit *>(QStringLiteral("edtTxtPainel"));
    if (!painel->text().isEmpty())
        return;
    const QString nome = findChild<QLineEdit *>(QStringLiteral("edtCategoria"))->text();
    if (nome.isEmpty())
        return;
    // The name is cut to the box's maximum length: with a limit of 5, "PRO STREET" gives "PRO S".
    painel->setText(nome.left(painel->maxLength()));
    // setText does not count as a user edit, so the binder is told by hand that the row changed.
    emit m_binder->edited();
}

void TfrmCadCategoria::edtTempoMaxEnter()
{
    // Only a yes runs the normal save; a no leaves the row being edited.
    if (dlg::ask(this, QStringLiteral("Salvar ??"), QStringLiteral("Confirmação"), dlg::Icon::Question, true))
        btnSalvarClick();
}

void TfrmCadCategoria::novosValores()
{
    // A new category belongs to the championship the station has open. It starts as not Shark
    // Tank, disqualifying on track time ("P"), with tree mode 0 ("Pro").
    m_query->setField(QStringLiteral("COD_CAMPEONATO"), m_dm->codCampeonato());
    m_query->setField(QStringLiteral("SHARKTANK"), QStringLiteral("N"));
    m_query->setField(QStringLiteral("MIN_PISTA_TOTAL"), QStringLiteral("P"));
    m_query->setField(QStringLiteral("TREE_MODE"), 0);
}

void TfrmCadCategoria::focoNovo() { findChild<QLineEdit *>(QStringLiteral("edtSigla"))->setFocus(); }

bool TfrmCadCategoria::confere()
{
    auto *sigla = findChild<QLineEdit *>(QStringLiteral("edtSigla"));
    // A blank Sigla, or one made only of spaces, stops the save with the message shown at that
    // box.
    if (!preenchido(this, sigla, !sigla->text().trimmed().isEmpty(), QStringLiteral("Preencha a Sigla!! ")))
        return false;
    // A bracket duel's result is written into the round-area columns named
    // after it: renamed to a name without them, none of its duels could be
    // saved any more.
    if (m_query->text(QStringLiteral("MATA_MATA")) != QLatin1String("A"))
        return true;
    auto *categoria = findChild<QLineEdit *>(QStringLiteral("edtCategoria"));
    // The name is trimmed and upper-cased first, so "rod1 2x3 " checks the same winner and loser
    // columns as "ROD1 2X3".
    const QString nome = categoria->text().trimmed().toUpper();
    // The column list is read from the database on each check, so columns added after the window
    // opened are counted.
    const QSet<QString> colunas = rodadas::colunasDaTabela(m_query->database());
    return preenchido(this, categoria,
                      colunas.contains(rodadas::colunaVencedor(nome)) && colunas.contains(rodadas::colunaPerdedor(nome)),
                      QStringLiteral("Esta é uma categoria de duelo da área de rodada: o nome precisa ser o de um "
                                     "duelo (por exemplo ROD1 2X3), senão o resultado dos duelos não pode ser "
                                     "gravado."));
}
