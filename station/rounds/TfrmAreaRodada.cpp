/*
 * Lets the race direction fill in and follow the current event's elimination bracket. The dialog
 * has one tab each for the initial rank, rounds 1–4 and the final rank, and each position is a
 * pair of combo boxes (car number, driver) bound to one column of the event's AREA_RODADA row. A
 * choice in either box writes the car's code to that column through qryAREA_RODADA and syncs the
 * other box. Round tabs also show winner and W.O. marks, offer a context menu to decide a duel by
 * hand, and have a button that builds the stage through rodadas::montaEtapa. Tab changes,
 * decisions, builds, printing and image saving all re-read the row through tabRodada1Show.
 */
#include "TfrmAreaRodada.h"

#include "Chaveamento.h"
#include "Dialogs.h"
#include "Duelos.h"
#include "ErrorHook.h"
#include "NamedQuery.h"
#include "Rodadas.h"
#include "SqlExec.h"
#include "TDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Dynamic property under which each combo box keeps the AREA_RODADA column it edits; escolhe,
// menuDaPosicao and enterNaPosicao read it back.
const char *const kColuna = "coluna";

// Car numbers are digits for most clubs: sort them as numbers, others after.
bool placaAntes(const QString &a, const QString &b)
{
    bool okA = false, okB = false;
    const qlonglong na = a.toLongLong(&okA);
    const qlonglong nb = b.toLongLong(&okB);
    // Two numbers compare numerically, so "7" comes before "12".
    if (okA && okB)
        return na < nb;
    // Exactly one numeric: the numeric one goes first, so "12" comes before "A1". Two non-numbers
    // compare as plain strings.
    if (okA != okB)
        return okA;
    return a < b;
}

QLabel *banner(const QString &titulo, QWidget *parent)
{
    auto *l = new QLabel(titulo, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(40);
    l->setStyleSheet(QStringLiteral("background:#1f3a5f; color:white; font-weight:bold; font-size:15px;"));
    return l;
}
}  // namespace

TfrmAreaRodada::TfrmAreaRodada(TDM *dm, QWidget *parent, const reports::Saida &saida)
    : QDialog(parent), m_dm(dm), m_saida(saida)
{
    setObjectName(QStringLiteral("frmAreaRodada"));
    setWindowTitle(QStringLiteral("KIV - Gerenciamento de Rodada das Listas"));
    const QString conexao = QLatin1String(TDM::kConnection);
    // Holds the event's single AREA_RODADA row; escolhe edits and posts to it, with AREA_RODADA
    // named as the table to update.
    qryAREA_RODADA = new NamedQuery(conexao, {QStringLiteral("select * from AREA_RODADA"),
                                              QStringLiteral("where cod_evento=:cod_evento")},
                                    this);
    qryAREA_RODADA->setObjectName(QStringLiteral("qryAREA_RODADA"));
    qryAREA_RODADA->setUpdateTable(QStringLiteral("AREA_RODADA"));
    qryListaVeiculos = new NamedQuery(conexao, {QStringLiteral("select * from VEICULO"),
                                                QStringLiteral("where COD_CAMPEONATO=:COD_CAMPEONATO")},
                                      this);
    qryListaVeiculos->setObjectName(QStringLiteral("qryListaVeiculos"));
    // Two shared car models, one sorted by number and one by driver. Every position's boxes use
    // them, so the cars are read and sorted once for all tabs.
    m_porPlaca = new QStandardItemModel(this);
    m_porPiloto = new QStandardItemModel(this);

    auto *layout = new QVBoxLayout(this);
    m_abas = new QTabWidget(this);
    m_abas->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_abas);
    auto *botoes = new QHBoxLayout;
    auto *imprimir = new QPushButton(QStringLiteral("Imprimir Chaveamento"), this);
    imprimir->setObjectName(QStringLiteral("btnImprimir"));
    auto *imagem = new QPushButton(QStringLiteral("Salvar Imagem"), this);
    imagem->setObjectName(QStringLiteral("btnSalvarImagem"));
    imagem->setToolTip(QStringLiteral("Grava o chaveamento como PNG para o site de resultados e o totem"));
    auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addStretch();
    botoes->addWidget(imprimir);
    botoes->addWidget(imagem);
    botoes->addWidget(fechar);
    layout->addLayout(botoes);
    connect(imprimir, &QPushButton::clicked, this, &TfrmAreaRodada::btnImprimirClick);
    connect(imagem, &QPushButton::clicked, this, &TfrmAreaRodada::btnSalvarImagemClick);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);

    // FormCreate opens both queries and fills the models. It must run before montaAba gives boxes
    // their models and before tabRodada1Show reads fields.
    FormCreate();

    // The initial rank uses rodada 0 and positions 1–20, so it gets no marks, duel menu or pair
    // separators. Round 1 shows only positions 2–19.
    m_abas->addTab(montaAba(QStringLiteral("CHAVEAMENTO DE LISTAS: RANK INICIAL"), rodadas::prefixoRank(), 0, 1, 20),
                   QStringLiteral("RANK INICIAL"));
    QWidget *rod1 = montaAba(QStringLiteral("CHAVEAMENTO DE LISTAS: RODADA 1"), rodadas::prefixoRodada(1), 1, 2, 19);
    rod1->setObjectName(QStringLiteral("tabRodada1"));
    auto *button1 = new QPushButton(QStringLiteral("Button1"), rod1);
    button1->setObjectName(QStringLiteral("Button1"));
    button1->setToolTip(QStringLiteral("Copia o rank inicial para a rodada 1 e cria as categorias dos duelos com "
                                       "as inscrições dos carros"));
    static_cast<QVBoxLayout *>(rod1->layout())->addWidget(button1, 0, Qt::AlignLeft);
    connect(button1, &QPushButton::clicked, this, &TfrmAreaRodada::Button1Click);
    m_abas->addTab(rod1, QStringLiteral("RODADA 1"));
    const struct {
        int etapa;
        const char *titulo, *aba, *botao;
    } seguintes[] = {{2, "RODADA 2", "RODADA 2", "Button2"},
                     {3, "RODADA 3", "RODADA3", "Button3"},
                     {4, "RODADA 4", "RODADA 4", "Button4"},
                     {rodadas::kRankFinal, "RANK FINAL", "RANK FINAL", "btnRankFinal"}};
    for (const auto &s : seguintes) {
        // The final rank also gets rodada 0, so like the initial rank it has no marks or duel
        // menu.
        const bool final = s.etapa == rodadas::kRankFinal;
        // Odd rounds (1, 3) show positions 2–19; round 2, round 4 and the final show 1–20.
        const bool impar = s.etapa % 2 == 1 && !final;
        QWidget *aba = montaAba(QStringLiteral("CHAVEAMENTO DE LISTAS: %1").arg(QLatin1String(s.titulo)),
                                final ? rodadas::prefixoFinal() : rodadas::prefixoRodada(s.etapa), final ? 0 : s.etapa,
                                impar ? 2 : 1, impar ? 19 : 20);
        auto *botao = new QPushButton(QLatin1String(s.botao), aba);
        botao->setObjectName(QLatin1String(s.botao));
        botao->setToolTip(final ? QStringLiteral("Monta o rank final com o resultado da rodada 4")
                                : QStringLiteral("Monta a rodada %1 com o resultado da rodada %2 e cria as categorias "
                                                 "dos duelos com as inscrições dos carros")
                                      .arg(s.etapa)
                                      .arg(s.etapa - 1));
        static_cast<QVBoxLayout *>(aba->layout())->addWidget(botao, 0, Qt::AlignLeft);
        const int etapa = s.etapa;
        // etapa is copied into the lambda so each button builds its own stage.
        connect(botao, &QPushButton::clicked, this, [this, etapa] { montaEtapaClick(etapa); });
        m_abas->addTab(aba, QLatin1String(s.aba));
    }
    // Winners are written by "Salvar" on the main window, maybe on another
    // computer: every tab reads the row again when shown.
    connect(m_abas, &QTabWidget::currentChanged, this, [this](int) { tabRodada1Show(); });
    // First read for the tab shown on opening; currentChanged only fires on later switches.
    tabRodada1Show();
}

// The event's row, made the first time the window opens for the event, and
// the championship's cars for the boxes, in one read.
void TfrmAreaRodada::FormCreate()
{
    QSqlDatabase db = m_dm->database();
    // Creating the row and opening both queries happen in one transaction.
    store::Transacao tr(db);
    rodadas::garanteLinha(db, m_dm->codEvento());
    qryAREA_RODADA->setParam(QStringLiteral("cod_evento"), m_dm->codEvento());
    qryAREA_RODADA->open();
    qryListaVeiculos->setParam(QStringLiteral("COD_CAMPEONATO"), m_dm->codCampeonato());
    qryListaVeiculos->open();
    tr.commit();

    struct Linha {
        int codigo;
        QString placa, piloto;
    };
    QVector<Linha> carros;
    for (int r = 0; r < qryListaVeiculos->recordCount(); ++r)
        carros.append({qryListaVeiculos->value(r, QStringLiteral("CODIGO")).toInt(),
                       qryListaVeiculos->value(r, QStringLiteral("PLACA")).toString(),
                       qryListaVeiculos->value(r, QStringLiteral("PILOTO")).toString()});
    // Each model starts with an empty item carrying code 0, so a position can be cleared; escolhe
    // stores null for 0.
    auto enche = [](QStandardItemModel *m, const QVector<Linha> &lista, bool porPlaca) {
        auto *vazio = new QStandardItem(QString());
        vazio->setData(0, Qt::UserRole);
        m->appendRow(vazio);
        for (const Linha &l : lista) {
            auto *it = new QStandardItem(porPlaca ? l.placa : l.piloto);
            it->setData(l.codigo, Qt::UserRole);
            m->appendRow(it);
        }
    };
    QVector<Linha> porPlaca = carros;
    // stable_sort keeps the query's order among cars with equal numbers.
    std::stable_sort(porPlaca.begin(), porPlaca.end(), [](const Linha &a, const Linha &b) {
        return placaAntes(a.placa, b.placa);
    });
    QVector<Linha> porPiloto = carros;
    std::stable_sort(porPiloto.begin(), porPiloto.end(),
                     [](const Linha &a, const Linha &b) { return a.piloto.localeAwareCompare(b.piloto) < 0; });
    enche(m_porPlaca, porPlaca, true);
    enche(m_porPiloto, porPiloto, false);
}

QWidget *TfrmAreaRodada::montaAba(const QString &titulo, const QString &prefixo, int rodada, int primeira,
                                  int ultima)
{
    auto *aba = new QWidget(m_abas);
    aba->setProperty("rodada", rodada);
    auto *v = new QVBoxLayout(aba);
    v->addWidget(banner(titulo, aba));
    auto *grade = new QGridLayout;
    v->addLayout(grade);
    v->addStretch();
    // Two halves side by side, so twenty positions fit without scrolling.
    const int total = ultima - primeira + 1;
    // Rounds half the count up to an even number so no pair is split. Example: 20 positions gives
    // (10+1)/2*2 = 10 on the left; 18 gives (9+1)/2*2 = 10 on the left and 8 on the right.
    const int metade = (total / 2 + 1) / 2 * 2;  // whole pairs on the left
    int linha = 0;
    for (int n = primeira; n <= ultima; ++n) {
        const int i = n - primeira;
        // The right half starts at grid column 5. Each half uses position, number, driver and
        // marks columns (bloco..bloco+3), leaving column 4 as the 30-pixel gap set below.
        const int bloco = i < metade ? 0 : 5;
        if (i == metade)
            linha = 0;
        const QString coluna = rodadas::colunaPosicao(prefixo, n);
        auto *pos = new QLabel(QStringLiteral("%1º").arg(n), aba);
        auto *placa = new QComboBox(aba);
        placa->setObjectName(QStringLiteral("cbPlaca") + coluna);
        placa->setModel(m_porPlaca);
        placa->setFixedWidth(80);
        auto *piloto = new QComboBox(aba);
        piloto->setObjectName(QStringLiteral("cbPiloto") + coluna);
        piloto->setModel(m_porPiloto);
        piloto->setMinimumWidth(220);
        for (QComboBox *c : {placa, piloto}) {
            c->setProperty(kColuna, coluna);
            c->installEventFilter(this);
            // activated fires only on a user's choice, not on setCurrentIndex, so syncing boxes
            // from the row never writes back.
            connect(c, QOverload<int>::of(&QComboBox::activated), this, [this, c](int) {
                escolhe(c->property(kColuna).toString(), c->currentData(Qt::UserRole).toInt());
            });
        }
        m_placa.insert(coluna, placa);
        m_piloto.insert(coluna, piloto);
        grade->addWidget(pos, linha, bloco);
        grade->addWidget(placa, linha, bloco + 1);
        grade->addWidget(piloto, linha, bloco + 2);
        // Only duel rounds get the ✔ and W.O. labels and the GANHOU / PERDEU WO context menu.
        if (rodada > 0) {
            auto *sinais = new QWidget(aba);
            auto *h = new QHBoxLayout(sinais);
            h->setContentsMargins(0, 0, 0, 0);
            auto *marca = new QLabel(QStringLiteral("✔"), sinais);
            marca->setObjectName(QStringLiteral("img") + coluna);
            marca->setToolTip(QStringLiteral("Vencedor do duelo"));
            marca->setStyleSheet(QStringLiteral("color:#1a8f1a; font-weight:bold; font-size:16px;"));
            marca->setVisible(false);
            auto *wo = new QLabel(QStringLiteral("W.O."), sinais);
            wo->setObjectName(QStringLiteral("wo") + coluna);
            wo->setToolTip(QStringLiteral("Perdeu por W.O."));
            wo->setStyleSheet(QStringLiteral("color:#b00000; font-weight:bold;"));
            wo->setVisible(false);
            h->addWidget(marca);
            h->addWidget(wo);
            m_marcas.insert(coluna, marca);
            m_wo.insert(coluna, wo);
            for (QComboBox *c : {placa, piloto}) {
                c->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(c, &QWidget::customContextMenuRequested, this,
                        [this, c](const QPoint &onde) { menuDaPosicao(c, onde); });
            }
            grade->addWidget(sinais, linha, bloco + 3);
            ++linha;
            // A position that is the first of its pair gets an "X" on the next grid row, spanning
            // the number and driver columns, between it and its opponent.
            if (rodadas::parDaPosicao(rodada, n) == n) {
                auto *x = new QLabel(QStringLiteral("X"), aba);
                x->setAlignment(Qt::AlignCenter);
                grade->addWidget(x, linha++, bloco + 1, 1, 2);
            }
        } else {
            ++linha;
        }
    }
    grade->setColumnMinimumWidth(4, 30);
    return aba;
}

// A null column reads as 0, the same code as the empty item.
int TfrmAreaRodada::carro(const QString &coluna) const { return qryAREA_RODADA->field(coluna).toInt(); }

void TfrmAreaRodada::escolhe(const QString &coluna, int codVeiculo)
{
    // An unknown column or an unchanged car writes nothing.
    if (!qryAREA_RODADA->hasField(coluna) || carro(coluna) == codVeiculo)
        return;
    qryAREA_RODADA->edit();
    qryAREA_RODADA->setField(coluna, codVeiculo > 0 ? QVariant(codVeiculo) : QVariant(QMetaType(QMetaType::Int)));
    try {
        qryAREA_RODADA->post();
    } catch (...) {
        qryAREA_RODADA->cancel();
        mostraLinha();
        throw;
    }
    for (QComboBox *c : {m_placa.value(coluna), m_piloto.value(coluna)})
        if (c) {
            const QSignalBlocker b(c);
            // Signals are blocked so the sync cannot re-enter escolhe. A car missing from the list
            // (findData -1) shows the empty item at index 0.
            c->setCurrentIndex(std::max(0, c->findData(codVeiculo, Qt::UserRole)));
        }
}

void TfrmAreaRodada::mostraLinha()
{
    for (auto it = m_placa.cbegin(); it != m_placa.cend(); ++it) {
        // m_placa holds the positions of every tab, so one pass redraws the whole bracket.
        const int cod = carro(it.key());
        for (QComboBox *c : {it.value(), m_piloto.value(it.key())}) {
            const QSignalBlocker b(c);
            c->setCurrentIndex(std::max(0, c->findData(cod, Qt::UserRole)));
        }
    }
    for (int r = 1; r <= rodadas::kRodadas; ++r)
        atualizaMarcas(r);
}

void TfrmAreaRodada::atualizaMarcas(int rodada)
{
    // Rank tabs (rodada 0) have no duels to mark.
    if (rodada <= 0)
        return;
    // For each pair's first position p, the duel is p against p+1. Both positions are checked
    // against the recorded winner for ✔ and against the W.O. loser from m_porWO for the W.O.
    // label.
    for (int p : rodadas::primeirasDoPar(rodada)) {
        const QString duelo = rodadas::nomeDuelo(rodada, p);
        const int venc = qryAREA_RODADA->field(rodadas::colunaVencedor(duelo)).toInt();
        const int ausente = m_porWO.value(duelo);
        for (int n : {p, p + 1}) {
            const QString coluna = rodadas::colunaPosicao(rodadas::prefixoRodada(rodada), n);
            if (QLabel *m = m_marcas.value(coluna))
                m->setVisible(rodadas::marcaVencedor(carro(coluna), venc));
            if (QLabel *w = m_wo.value(coluna))
                w->setVisible(rodadas::marcaVencedor(carro(coluna), ausente));
        }
    }
}

// The winners are written by "Salvar" on the main window: read the row again.
void TfrmAreaRodada::tabRodada1Show()
{
    qryAREA_RODADA->refresh();
    // The W.O. losers are read along with the row, so marks and printouts use the same moment's
    // data.
    m_porWO = rodadas::duelosPorWO(m_dm->database(), m_dm->codEvento());
    mostraLinha();
}

void TfrmAreaRodada::Button1Click() { montaEtapaClick(1); }

void TfrmAreaRodada::montaEtapaClick(int etapa)
{
    const rodadas::Montagem r =
        rodadas::montaEtapa(m_dm->database(), m_dm->codCampeonato(), m_dm->codEvento(), etapa);
    // The row is re-read before any message, so the tabs show what montaEtapa wrote even when it
    // refused or warned.
    tabRodada1Show();
    if (!r.recusa.isEmpty()) {
        dlg::warn(this, r.recusa);
        return;
    }
    if (r.avisos.isEmpty())
        dlg::info(this, QStringLiteral("OK"));
    else
        dlg::warn(this, r.avisos.join(QLatin1Char('\n')));
    // The main window's lane lists offer the new duel categories.
    m_dm->qryCategoria->close();
    // Close and reopen so the main window's query reads the categories montaEtapa just created.
    m_dm->qryCategoria->open();
}

void TfrmAreaRodada::menuDaPosicao(QComboBox *box, const QPoint &onde)
{
    const QString coluna = box->property(kColuna).toString();
    QMenu menu(this);
    // The actions capture the column text, not the box, so the decision does not depend on the box
    // afterwards.
    menu.addAction(QStringLiteral("GANHOU"), this, [this, coluna] { ganhouClick(coluna); });
    menu.addAction(QStringLiteral("PERDEU WO"), this, [this, coluna] { perdeuWOClick(coluna); });
    menu.exec(box->mapToGlobal(onde));
}

void TfrmAreaRodada::ganhouClick(const QString &coluna) { decideNaMao(coluna, true); }
void TfrmAreaRodada::perdeuWOClick(const QString &coluna) { decideNaMao(coluna, false); }

QString TfrmAreaRodada::descreveCarro(int codVeiculo) const
{
    // match returns an empty list for an unknown car; value(0) then gives an invalid index with
    // row -1, std::max maps it to the empty item, and the result trims to empty text.
    const int i = m_porPlaca->match(m_porPlaca->index(0, 0), Qt::UserRole, codVeiculo, 1, Qt::MatchExactly)
                      .value(0)
                      .row();
    const int j = m_porPiloto->match(m_porPiloto->index(0, 0), Qt::UserRole, codVeiculo, 1, Qt::MatchExactly)
                      .value(0)
                      .row();
    return QStringLiteral("%1 %2").arg(m_porPlaca->item(std::max(0, i))->text(),
                                       m_porPiloto->item(std::max(0, j))->text()).trimmed();
}

// The clicked position's car wins (GANHOU) or loses by W.O. (PERDEU WO);
// either way its neighbour in the duel takes the other side.
void TfrmAreaRodada::decideNaMao(const QString &coluna, bool ganhou)
{
    // The console (maybe on another computer) may have decided it meanwhile.
    qryAREA_RODADA->refresh();
    const int sep = coluna.lastIndexOf(QLatin1Char('_'));
    // The round is the text between the three-character prefix and the last underscore; the
    // position is the text after it.
    const int rodada = coluna.mid(3, sep - 3).toInt();
    const int posicao = coluna.mid(sep + 1).toInt();
    // A column not starting with "ROD", or a position outside any duel, gives par 0 and only a
    // warning.
    const int par = coluna.startsWith(QLatin1String("ROD")) ? rodadas::parDaPosicao(rodada, posicao) : 0;
    if (par == 0) {
        dlg::warn(this, QStringLiteral("A posição %1º não disputa duelo nesta rodada.").arg(posicao));
        return;
    }
    const QString prefixo = rodadas::prefixoRodada(rodada);
    const int este = carro(coluna);
    // par is the pair's first position: clicking par compares against par+1, otherwise against
    // par.
    const int outro = carro(rodadas::colunaPosicao(prefixo, posicao == par ? par + 1 : par));
    // Both positions must already hold cars, or there is no opponent to decide against.
    if (este <= 0 || outro <= 0) {
        dlg::warn(this, QStringLiteral("O duelo %1 não tem os dois carros: monte a rodada antes.")
                            .arg(rodadas::nomeDuelo(rodada, par)));
        return;
    }
    const QString duelo = rodadas::nomeDuelo(rodada, par);
    const int vencedor = ganhou ? este : outro;
    const int perdedor = ganhou ? outro : este;
    QString texto = ganhou ? QStringLiteral("%1 GANHOU o duelo %2 contra %3?")
                                 .arg(descreveCarro(vencedor), duelo, descreveCarro(perdedor))
                           : QStringLiteral("%1 PERDEU o duelo %2 por W.O.?\n%3 vence sem correr.")
                                 .arg(descreveCarro(perdedor), duelo, descreveCarro(vencedor));
    // antes is the stored winner as rodadas::vencedorValido checks it against the two cars. Any
    // other valid winner is shown as being replaced in the question.
    const int antes = rodadas::vencedorValido(este, outro,
                                              qryAREA_RODADA->field(rodadas::colunaVencedor(duelo)).toInt());
    if (antes != 0 && antes != vencedor)
        texto += QStringLiteral("\nO vencedor gravado (%1) será substituído.").arg(descreveCarro(antes));
    if (!dlg::ask(this, texto, QStringLiteral("Confirmação")))
        return;
    // Decisao::Manual for GANHOU and Decisao::WO for PERDEU WO; the loser is passed either way.
    rodadas::decideDuelo(m_dm->database(), m_dm->codEvento(), duelo, vencedor, perdedor,
                         ganhou ? rodadas::Decisao::Manual : rodadas::Decisao::WO);
    tabRodada1Show();
}

bool TfrmAreaRodada::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *box = qobject_cast<QComboBox *>(watched);
        // Returning true consumes Enter in a combo box, so the dialog never treats it as its own
        // key.
        if (box && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            enterNaPosicao(box);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Enter keeps the choice and goes on to the next position's number box of
// the same tab; the last position only keeps it.
void TfrmAreaRodada::enterNaPosicao(QComboBox *box)
{
    const QString coluna = box->property(kColuna).toString();
    escolhe(coluna, box->currentData(Qt::UserRole).toInt());
    const int sep = coluna.lastIndexOf(QLatin1Char('_'));
    // The next column is built from the prefix up to and including the underscore, plus position +
    // 1. After the last position no box exists and focus stays put.
    const QString proxima = rodadas::colunaPosicao(coluna.left(sep + 1), coluna.mid(sep + 1).toInt() + 1);
    if (QComboBox *next = m_placa.value(proxima))
        next->setFocus();
}

void TfrmAreaRodada::btnImprimirClick()
{
    tabRodada1Show();
    // The bracket is built from the freshly refreshed queries, and the W.O. map just read is added
    // to it.
    chaveamento::Chave c = chaveamento::daLinha(*qryAREA_RODADA, *qryListaVeiculos);
    c.porWO = m_porWO;
    c.organizador = m_dm->qryOrganizador->text(QStringLiteral("ORGANIZADOR"));
    c.evento.campeonato = m_dm->qryCampeonato->text(QStringLiteral("CAMPEONATO"));
    c.evento.evento = m_dm->qryEvento->text(QStringLiteral("EVENTO"));
    c.evento.local = m_dm->qryEvento->text(QStringLiteral("LOCAL"));
    c.evento.data = m_dm->qryEvento->field(QStringLiteral("DATA")).toDate();
    m_saida.visualiza(chaveamento::documento(c), this);
}

void TfrmAreaRodada::btnSalvarImagemClick()
{
    const QString arquivo = dlg::seam().saveFileName(this, QStringLiteral("Salvar Imagem do Chaveamento"),
                                                     QStringLiteral("chaveamento.png"),
                                                     QStringLiteral("Imagem PNG (*.png)"));
    // An empty name means the save dialog was cancelled; nothing is read or written.
    if (arquivo.isEmpty())
        return;
    tabRodada1Show();
    // Same data as printing, except organizador, which is left empty in the saved image.
    chaveamento::Chave c = chaveamento::daLinha(*qryAREA_RODADA, *qryListaVeiculos);
    c.porWO = m_porWO;
    c.evento.campeonato = m_dm->qryCampeonato->text(QStringLiteral("CAMPEONATO"));
    c.evento.evento = m_dm->qryEvento->text(QStringLiteral("EVENTO"));
    c.evento.local = m_dm->qryEvento->text(QStringLiteral("LOCAL"));
    c.evento.data = m_dm->qryEvento->field(QStringLiteral("DATA")).toDate();
    QString erro;
    // On failure salvaPng fills erro, which is shown as is.
    if (chaveamento::salvaPng(chaveamento::documento(c), arquivo, &erro))
        dlg::info(this, QStringLiteral("Imagem gravada em %1").arg(arquivo));
    else
        dlg::error(this, erro);
}
