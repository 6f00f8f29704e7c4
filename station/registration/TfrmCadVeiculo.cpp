/*
 * Builds the vehicle window over TDM's shared qryVeiculo, limited to the current championship,
 * with an inscription panel over TDM's qryInscricao. Three private queries are added: one finds
 * other vehicles with the same number, one fetches the newest vehicle with a given phone or CPF
 * for import, and one looks up an inscription. The list is reopened with different SQL for each
 * action: by pilot on open and Atualizar, newest first on Novo and after Salvar, and the pilot
 * search SQL while typing in the search box. The identity boxes are read-only except between Novo
 * or Editar and a save or refresh. A chosen photo is written as a JPEG to TDM's photoPath for the
 * vehicle.
 */
#include "TfrmCadVeiculo.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Formats.h"
#include "ImageFiles.h"
#include "NamedQuery.h"
#include "ProgramFolder.h"
#include "TDM.h"
#include "TfrmBuscaPiloto.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace registration;

// The window edits TDM's qryVeiculo, so the list it reopens is the one TDM holds. m_dm supplies
// the championship code, photo paths and fotoFlag.
TfrmCadVeiculo::TfrmCadVeiculo(TDM *dm, QWidget *parent) : CadastroWindow(dm->qryVeiculo, parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmCadVeiculo"));
    setWindowTitle(QStringLiteral("Cadastro de Veiculos"));
    resize(1100, 760);

    const QString conn = QLatin1String(TDM::kConnection);
    // codigo<>:codigo keeps the vehicle being saved out of its own duplicate check; a new row
    // binds 0 there.
    qryVerPlaca = new NamedQuery(conn,
                                 {"select piloto from veiculo", "where placa=:placa", "and cod_campeonato=:cod_camp",
                                  "and codigo<>:codigo"},
                                 this);
    // Matches by phone or CPF and keeps only the highest code, so at most one earlier vehicle is
    // offered for import.
    qryImporta = new NamedQuery(conn,
                                {"select first 1 * from veiculo", "where", "CELULAR = :CELULAR ", "OR",
                                 "CPF =:CPF ", "order by codigo desc"},
                                this);
    qryVerInscricao = new NamedQuery(conn,
                                     {"select ", "    inscricao.codigo", "from inscricao", "where ", "   (",
                                      "      (inscricao.cod_evento = :cod_evento)", "   and ",
                                      "      (inscricao.cod_categoria = :cod_categoria)", "   and ",
                                      "      (inscricao.cod_veiculo = :cod_veiculo)", "   )"},
                                     this);

    // --- the vehicle's boxes ---------------------------------------------------
    QLineEdit *placa = makeEdit(this, "edtPlaca");
    QLineEdit *piloto = makeEdit(this, "edtPiloto");
    QLineEdit *apelido = makeEdit(this, "edtApelido");
    QLineEdit *veiculo = makeEdit(this, "edtVeiculo");
    QLineEdit *cpf = makeEdit(this, "edtCPF");
    // In the CPF and phone masks each 0 requires a digit, and "_" marks the empty places.
    cpf->setInputMask(QStringLiteral("000.000.000-00;_"));
    QLineEdit *cnh = makeEdit(this, "edtCNH");
    QLineEdit *cidade = makeEdit(this, "edtCidade");
    auto *naoShark = new QCheckBox(QStringLiteral("Não Shark"), this);
    naoShark->setObjectName(QStringLiteral("cbNaoShark"));
    QLineEdit *equipe = makeEdit(this, "edtEquipe");
    QLineEdit *celular = makeEdit(this, "edtCelular");
    celular->setInputMask(QStringLiteral("(00) 00000-0000;_"));
    QLineEdit *email = makeEdit(this, "edtEmail");
    QLineEdit *dial = makeEdit(this, "edtDial");
    QLineEdit *dialAuto = makeEdit(this, "edtDialAuto");
    // DIAL AUTO is shown but cannot be typed in; it is also left out of the tab order below.
    dialAuto->setReadOnly(true);
    auto *detalhes = new QPlainTextEdit(this);
    detalhes->setObjectName(QStringLiteral("memoDetalhes"));
    // Tab leaves the details box instead of typing a tab character.
    detalhes->setTabChangesFocus(true);
    detalhes->setMaximumHeight(60);
    auto *sequencial = new QCheckBox(QStringLiteral("Sequencial"), this);
    sequencial->setObjectName(QStringLiteral("cbSequencial"));
    // Sequential numbering starts switched on, so Novo fills Num. with the next number.
    sequencial->setChecked(true);

    auto *form = new QGridLayout;
    // Puts the caption in column col and the box in col+1, spanning span columns; put(2, 2, ...)
    // places Veiculo's label in column 2 and its box in column 3.
    auto put = [&](int row, int col, const QString &caption, QWidget *w, int span = 1) {
        form->addWidget(makeLabel(this, caption), row, col);
        form->addWidget(w, row, col + 1, 1, span);
    };
    put(0, 0, QStringLiteral("Num.:"), placa);
    form->addWidget(sequencial, 0, 2);
    put(1, 0, QStringLiteral("Piloto:"), piloto, 3);
    put(2, 0, QStringLiteral("Apelido:"), apelido);
    put(2, 2, QStringLiteral("Veiculo:"), veiculo);
    put(3, 0, QStringLiteral("CPF:"), cpf);
    put(3, 2, QStringLiteral("CNH:"), cnh);
    put(4, 0, QStringLiteral("Cidade:"), cidade);
    form->addWidget(naoShark, 4, 2);
    put(5, 0, QStringLiteral("Equipe:"), equipe, 3);
    put(6, 0, QStringLiteral("Celular:"), celular);
    put(6, 2, QStringLiteral("E-mail:"), email);
    put(7, 0, QStringLiteral("DIAL:"), dial);
    put(7, 2, QStringLiteral("DIAL AUTO:"), dialAuto);
    put(8, 0, QStringLiteral("Detalhes do Veiculo:"), detalhes, 3);

    auto *fotoGroup = new QGroupBox(QStringLiteral(" Foto Carro "), this);
    m_foto = new ImageBox("imgFoto", fotoGroup);
    m_foto->setMinimumSize(240, 180);
    (new QVBoxLayout(fotoGroup))->addWidget(m_foto);
    auto *fotoPilotoGroup = new QGroupBox(QStringLiteral(" Foto Piloto"), this);
    (new QVBoxLayout(fotoPilotoGroup))->addWidget(new ImageBox("imgFotoPiloto", fotoPilotoGroup));

    auto *top = new QHBoxLayout;
    top->addLayout(form, 3);
    top->addWidget(fotoGroup, 2);
    top->addWidget(fotoPilotoGroup, 1);

    // --- search and list -------------------------------------------------------
    auto *localizar = new QGroupBox(QStringLiteral(" Localizar "), this);
    auto *localizarLayout = new QHBoxLayout(localizar);
    localizarLayout->addWidget(makeLabel(this, QStringLiteral("Num. ou Piloto:")));
    QLineEdit *pesquisa = makeEdit(localizar, "edtPesquisa");
    // Typed text is forced to upper case, like the bound number and name boxes.
    forceCase(pesquisa, Case::Upper);
    localizarLayout->addWidget(pesquisa);

    // --- the inscriptions panel ------------------------------------------------
    auto *inscricoes = new QGroupBox(QStringLiteral("Categorias Inscritas:"), this);
    inscricoes->setObjectName(QStringLiteral("pnlInscricoes"));
    auto *inscLayout = new QVBoxLayout(inscricoes);
    auto *gridInsc = new QTableView(inscricoes);
    gridInsc->setObjectName(QStringLiteral("gridInscricoes"));
    // The inscription grid reads TDM's shared qryInscricao.
    auto *inscModel = new QueryTableModel(dm->qryInscricao,
                                          {{QStringLiteral("SIGLA_CATEG"), QStringLiteral("Sigla"), 70},
                                           {QStringLiteral("CATEG"), QStringLiteral("Categoria"), 200},
                                           {QStringLiteral("VALIDO"), QStringLiteral("VALIDO"), 60}},
                                          this);
    inscModel->bindView(gridInsc);
    setupGrid(gridInsc);
    inscLayout->addWidget(gridInsc);
    auto *inscBotoes = new QHBoxLayout;
    QPushButton *inserir = makeButton(inscricoes, "btnInserirCategoria", QStringLiteral("Inserir Categoria"));
    QPushButton *deletarInsc = makeButton(inscricoes, "btnDeletarInsc", QStringLiteral("Deletar"));
    QPushButton *aprovar = makeButton(inscricoes, "btnAprovar", QStringLiteral("Aprovar"));
    QPushButton *imprimir = makeButton(inscricoes, "btnImprimirInscricao", QStringLiteral("Imprimir Inscrição"));
    QPushButton *sms = makeButton(inscricoes, "btnEnviaSMS", QStringLiteral("btnEnviaSMS"));
    for (QPushButton *b : {inserir, deletarInsc, aprovar, imprimir, sms})
        inscBotoes->addWidget(b);
    inscLayout->addLayout(inscBotoes);
    // Inscribing stays off until a vehicle is saved or opened for editing.
    inserir->setEnabled(false);
    auto *gridImporta = new QTableView(inscricoes);
    gridImporta->setObjectName(QStringLiteral("gridImporta"));
    // A short strip that shows the import candidate found by phone or CPF.
    auto *importaModel = new QueryTableModel(qryImporta,
                                             {{QStringLiteral("PILOTO"), QStringLiteral("PILOTO"), 160},
                                              {QStringLiteral("CELULAR"), QStringLiteral("CELULAR"), 110},
                                              {QStringLiteral("CPF"), QStringLiteral("CPF"), 110}},
                                             this);
    importaModel->bindView(gridImporta);
    gridImporta->setMaximumHeight(56);
    inscLayout->addWidget(gridImporta);
    m_logSMS = new QPlainTextEdit(inscricoes);
    m_logSMS->setObjectName(QStringLiteral("memoSMS"));
    m_logSMS->setReadOnly(true);
    m_logSMS->hide();
    inscLayout->addWidget(m_logSMS);

    auto *middle = new QHBoxLayout;
    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(localizar);
    listColumn->addWidget(buildGrid("DBGrid1", {{QStringLiteral("PLACA"), QStringLiteral("PLACA/Nº"), 70},
                                                {QStringLiteral("PILOTO"), QStringLiteral("PILOTO"), 200},
                                                {QStringLiteral("VEICULO"), QStringLiteral("VEICULO"), 130},
                                                {QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), 120},
                                                {QStringLiteral("EQUIPE"), QStringLiteral("EQUIPE"), 120},
                                                {QStringLiteral("CELULAR"), QStringLiteral("CELULAR"), 110},
                                                {QStringLiteral("EMAIL"), QStringLiteral("EMAIL"), 160}}));
    middle->addLayout(listColumn, 3);
    middle->addWidget(inscricoes, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    // The toolbar is built from its own button list and placed below the list and the panel.
    layout->addLayout(buildToolbar({{"btnNovo", QStringLiteral("Novo")},
                                    {"btnEditar", QStringLiteral("Editar")},
                                    {"btnSalvar", QStringLiteral("Salvar")},
                                    {"btnAtualizar", QStringLiteral("Atualizar")},
                                    {"btnDeletar", QStringLiteral("Deletar")},
                                    {"btnSair", QStringLiteral("Sair")}}));

    // --- bindings, keys ----------------------------------------------------------
    m_binder->text(placa, QStringLiteral("PLACA"), QStringLiteral("Num."), Kind::Text, Case::Upper);
    // Num. and CNH accept digits only, on top of their binding.
    digitsOnly(placa);
    m_binder->text(piloto, QStringLiteral("PILOTO"), QStringLiteral("Piloto"), Kind::Text, Case::Upper);
    m_binder->text(apelido, QStringLiteral("APELIDO"), QStringLiteral("Apelido"), Kind::Text, Case::Upper);
    m_binder->text(veiculo, QStringLiteral("VEICULO"), QStringLiteral("Veiculo"), Kind::Text, Case::Upper);
    // CPF and phone are bound as masked text, so confereObrigatorios judges whether they are empty
    // by their digits.
    m_binder->text(cpf, QStringLiteral("CPF"), QStringLiteral("CPF"), Kind::Masked);
    m_binder->text(cnh, QStringLiteral("CNH"), QStringLiteral("CNH"));
    digitsOnly(cnh);
    m_binder->text(cidade, QStringLiteral("CIDADE"), QStringLiteral("Cidade"), Kind::Text, Case::Upper);
    m_binder->check(naoShark, QStringLiteral("NOSHARK"));
    m_binder->text(equipe, QStringLiteral("EQUIPE"), QStringLiteral("Equipe"), Kind::Text, Case::Upper);
    m_binder->text(celular, QStringLiteral("CELULAR"), QStringLiteral("Celular"), Kind::Masked);
    m_binder->text(email, QStringLiteral("EMAIL"), QStringLiteral("E-mail"));
    m_binder->text(dial, QStringLiteral("TMP_DIAL"), QStringLiteral("DIAL"), Kind::Decimal);
    m_binder->text(dialAuto, QStringLiteral("TMP_DIAL_AUTO"), QStringLiteral("DIAL AUTO"), Kind::Decimal);
    m_binder->memo(detalhes, QStringLiteral("DETALHES_VEICULO"));

    QPushButton *salvar = button("btnSalvar");
    tabOrder({placa, piloto, apelido, veiculo, cpf, cnh, cidade, naoShark, equipe, celular,
                        email, dial, detalhes, salvar});

    auto *keys = new EnterKeys(this);
    keys->chain(placa, piloto);
    keys->chain(piloto, apelido);
    keys->chain(apelido, veiculo);
    keys->chain(veiculo, cpf);
    // Enter in CPF and in phone runs the import lookup instead of just moving on; Enter in E-mail,
    // DIAL and DIAL AUTO jumps to Salvar.
    keys->on(cpf, [this] { edtCPFEnter(); });
    keys->chain(cnh, cidade);
    keys->chain(cidade, equipe);
    keys->chain(equipe, celular);
    keys->on(celular, [this] { edtCelularEnter(); });
    keys->chain(email, salvar);
    keys->chain(dial, salvar);
    keys->chain(dialAuto, salvar);
    // The search box is watched for key releases in eventFilter.
    pesquisa->installEventFilter(this);

    connect(m_foto, &ImageBox::doubleClicked, this, &TfrmCadVeiculo::imgFotoDblClick);
    // TDM's fotoVeiculo signal shows a photo by path; an empty path clears it.
    connect(dm, &TDM::fotoVeiculo, this, &TfrmCadVeiculo::fotoVeiculo);
    connect(inserir, &QPushButton::clicked, this, &TfrmCadVeiculo::btnInserirCategoriaClick);
    connect(deletarInsc, &QPushButton::clicked, this, &TfrmCadVeiculo::btnDeletarInscClick);
    connect(aprovar, &QPushButton::clicked, this, &TfrmCadVeiculo::btnAprovarClick);
    connect(imprimir, &QPushButton::clicked, this, &TfrmCadVeiculo::btnImprimirInscricaoClick);
    connect(sms, &QPushButton::clicked, this, &TfrmCadVeiculo::btnEnviaSMSClick);

    // Number, vehicle, pilot and nickname start read-only. Novo and Editar unlock them, and Salvar
    // and Atualizar lock them again.
    identidadeEditavel(false);
    guarded(this, [this] {
        // The shared query is reopened by pilot only if it is closed, so an open list keeps its
        // SQL and its current row.
        if (!m_query->isOpen())
            reabreLista(sqlPorPiloto());
        m_binder->load();
        // With fotoFlag "s" the current vehicle's photo is shown; a missing file passes an empty
        // path, which clears the box.
        if (m_dm->fotoFlag == QLatin1String("s") && m_query->currentIndex() >= 0) {
            const QString path = m_dm->photoPath(m_query->integer(QStringLiteral("CODIGO")));
            fotoVeiculo(QFileInfo::exists(path) ? path : QString());
        }
    });
    atualizaEstado();
}

QStringList TfrmCadVeiculo::sqlPorPiloto()
{
    return {QStringLiteral("select * from veiculo"), QStringLiteral("where cod_campeonato=:cod_camp"),
            QStringLiteral("order by piloto")};
}

QStringList TfrmCadVeiculo::sqlMaisNovos()
{
    return {QStringLiteral("select * from veiculo"), QStringLiteral("where cod_campeonato=:cod_camp"),
            QStringLiteral("order by codigo desc")};
}

QString TfrmCadVeiculo::numeroSequencial(int n)
{
    // Numbers below 10 get one leading zero: 7 gives "07", 12 gives "12".
    return n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n);
}

QLineEdit *TfrmCadVeiculo::edit(const char *name) const { return findChild<QLineEdit *>(QLatin1String(name)); }

void TfrmCadVeiculo::identidadeEditavel(bool editavel)
{
    // The four identity boxes are locked and unlocked together.
    for (const char *name : {"edtPlaca", "edtVeiculo", "edtPiloto", "edtApelido"})
        edit(name)->setReadOnly(!editavel);
}

void TfrmCadVeiculo::reabreLista(const QStringList &sql, const QVariant &manter)
{
    // The query is closed first so the new SQL applies, and the championship is bound again on
    // every reopen.
    m_query->close();
    m_query->setSql(sql);
    m_query->setParam(QStringLiteral("cod_camp"), m_dm->codCampeonato());
    m_query->open();
    // With no code to keep, the list stays where opening leaves it; with one, locate moves to that
    // vehicle.
    if (manter.isValid())
        m_query->locate(QStringLiteral("CODIGO"), manter);
}

void TfrmCadVeiculo::atualizaEstado()
{
    // The base state is set first. findChild gives null if the search box does not exist yet, and
    // the search part is then skipped.
    CadastroWindow::atualizaEstado();
    // Searching rebuilds the list, which would drop the row being typed.
    if (QLineEdit *pesquisa = edit("edtPesquisa"))
        pesquisa->setEnabled(!pendente());
}

bool TfrmCadVeiculo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && watched->objectName() == QLatin1String("edtPesquisa")) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // On key release the box already holds its new text. Enter, Return and Tab are left out,
        // so leaving the box does not run the query again.
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
            edtPesquisaKeyUp();
    }
    return CadastroWindow::eventFilter(watched, event);
}

void TfrmCadVeiculo::edtPesquisaKeyUp()
{
    // Searching while a row is being typed would close the query under it, so the search is
    // skipped then.
    if (pendente())
        return;
    guarded(this, [this] {
        m_query->close();
        m_query->setSql(TfrmBuscaPiloto::sqlBusca());
        // Uses the pilot search window's SQL and filter builder, limited to the current
        // championship.
        m_query->setParam(QStringLiteral("filtro"), TfrmBuscaPiloto::filtro(edit("edtPesquisa")->text()));
        m_query->setParam(QStringLiteral("cod_camp"), m_dm->codCampeonato());
        m_query->open();
    });
}

void TfrmCadVeiculo::btnNovoClick()
{
    guarded(this, [this] {
        // Pending edits are dropped first. The list is then reopened newest first and counted
        // before insert adds the blank row.
        m_query->cancel();
        identidadeEditavel(true);
        reabreLista(sqlMaisNovos());
        const int quantos = m_query->recordCount();
        m_query->insert();
        button("btnSalvar")->setEnabled(true);
        findChild<QPushButton *>(QStringLiteral("btnInserirCategoria"))->setEnabled(false);
        m_query->setField(QStringLiteral("NOSHARK"), QStringLiteral("N"));
        // Both import keys are set to the same fixed value and the query is reopened, replacing
        // the candidate shown for the previous vehicle.
        qryImporta->close();
        qryImporta->setParam(QStringLiteral("CELULAR"), QStringLiteral("9999999"));
        qryImporta->setParam(QStringLiteral("CPF"), QStringLiteral("9999999"));
        qryImporta->open();
        // The next number is the count plus one: with 8 vehicles in the championship, the new one
        // gets "09".
        if (findChild<QCheckBox *>(QStringLiteral("cbSequencial"))->isChecked())
            m_query->setField(QStringLiteral("PLACA"), numeroSequencial(quantos + 1));
        // Loading after the fields are set shows the NOSHARK default and the number in the boxes.
        m_binder->load();
        atualizaEstado();
        edit("edtPlaca")->setFocus();
        edit("edtPlaca")->selectAll();  // also when the box had the focus already
    });
}

void TfrmCadVeiculo::btnEditarClick()
{
    guarded(this, [this] {
        // With no current row there is nothing to edit, and nothing changes.
        if (m_query->currentIndex() < 0)
            return;
        identidadeEditavel(true);
        m_query->edit();
        button("btnSalvar")->setEnabled(true);
        // An existing vehicle can be inscribed while it is being edited.
        findChild<QPushButton *>(QStringLiteral("btnInserirCategoria"))->setEnabled(true);
        atualizaEstado();
        edit("edtPlaca")->setFocus();
        edit("edtPlaca")->selectAll();  // also when the box had the focus already
    });
}

bool TfrmCadVeiculo::confereObrigatorios()
{
    const struct {
        const char *name;
        const char *message;
        bool digits;
    } required[] = {{"edtPlaca", "Preencha Placa ou Numeração!! ", false},
                    {"edtVeiculo", "Preencha Veiculo!! ", false},
                    {"edtPiloto", "Preencha o nome do Piloto!! ", false},
                    {"edtCelular", "Preencha o Celular!! ", true}};
    for (const auto &r : required) {
        QLineEdit *e = edit(r.name);
        // The phone is judged on its digits alone, because the mask leaves brackets and a dash in
        // an empty box.
        const QString text = r.digits ? fmt::soDigitos(e->text()) : e->text().trimmed();
        // The boxes are checked in the order number, vehicle, pilot, phone, and the first empty
        // one stops the save with its message.
        if (!preenchido(this, e, !text.isEmpty(), QString::fromUtf8(r.message)))
            return false;
    }
    return true;
}

void TfrmCadVeiculo::btnSalvarClick()
{
    // The required boxes and the binder's store run before any database work; if either fails, the
    // method returns before anything is posted.
    if (!confereObrigatorios() || !m_binder->store(this))
        return;
    guarded(this, [this] {
        const QString placa = edit("edtPlaca")->text().trimmed();
        const QString piloto = edit("edtPiloto")->text().trimmed();
        // A number may be shared (the office decides), but never silently.
        qryVerPlaca->close();
        qryVerPlaca->setParam(QStringLiteral("placa"), placa);
        qryVerPlaca->setParam(QStringLiteral("cod_camp"), m_dm->codCampeonato());
        // A new row has a null CODIGO, which is bound as 0, so no stored vehicle is excluded.
        qryVerPlaca->setParam(QStringLiteral("codigo"), m_query->field(QStringLiteral("CODIGO")).isNull()
                                                            ? 0
                                                            : m_query->integer(QStringLiteral("CODIGO")));
        qryVerPlaca->open();
        for (int r = 0; r < qryVerPlaca->recordCount(); ++r) {
            const QString outro = qryVerPlaca->value(r, QStringLiteral("PILOTO")).toString();
            // A vehicle with the same number and the same pilot name is not reported. The first
            // different pilot found is named once, and the save continues.
            if (outro != piloto) {
                dlg::warn(this, QStringLiteral("Essa Placa ou Numeração está sendo utilizado pelo Piloto: ") + outro);
                break;
            }
        }
        qryVerPlaca->close();

        // The row is saved under the championship that is open at the station now.
        if (m_query->field(QStringLiteral("COD_CAMPEONATO")).toInt() != m_dm->codCampeonato())
            m_query->setField(QStringLiteral("COD_CAMPEONATO"), m_dm->codCampeonato());
        m_query->post();
        // The saved vehicle stays current, so "Inserir Categoria" inscribes it.
        const QVariant salvo = m_query->field(QStringLiteral("CODIGO"));
        reabreLista(sqlMaisNovos(), salvo);
        button("btnSalvar")->setEnabled(false);
        auto *inserir = findChild<QPushButton *>(QStringLiteral("btnInserirCategoria"));
        inserir->setEnabled(true);
        inserir->setFocus();
        identidadeEditavel(false);
        atualizaEstado();
    });
}

void TfrmCadVeiculo::btnAtualizarClick()
{
    guarded(this, [this] {
        // Cancel comes first, so a new unsaved row is dropped and the code read belongs to the row
        // left current.
        m_query->cancel();
        const QVariant atual = m_query->field(QStringLiteral("CODIGO"));
        // The list is reopened by pilot and moved back to that vehicle, then the boxes are locked
        // and reloaded from it.
        reabreLista(sqlPorPiloto(), atual);
        identidadeEditavel(false);
        m_binder->load();
        atualizaEstado();
    });
}

void TfrmCadVeiculo::fotoVeiculo(const QString &path)
{
    // An empty path clears the picture.
    m_foto->setImage(path.isEmpty() ? QImage() : QImage(path));
}

// The chosen JPEG is reduced to the office's size and kept under "fotos";
// anything else is refused before a file is touched.
void TfrmCadVeiculo::imgFotoDblClick()
{
    guarded(this, [this] {
        const int codigo = m_query->integer(QStringLiteral("CODIGO"));
        if (m_query->currentIndex() < 0 || codigo <= 0) {
            dlg::warn(this, QStringLiteral("Salve o veículo antes de escolher a foto."), QStringLiteral("Atenção"));
            return;
        }
        const QString file = dlg::seam().openFileName(this, QStringLiteral("Foto do Carro"), programFolder(),
                                                      QStringLiteral("Imagens JPEG (*.jpg *.jpeg)"));
        if (file.isEmpty())
            return;
        QString problem;
        // The file is decoded as JPEG only. If that fails, readChosenImage's reason is shown and
        // nothing is written.
        const QImage chosen = readChosenImage(file, "jpeg", &problem);
        if (chosen.isNull()) {
            dlg::warn(this, problem, QStringLiteral("Atenção"));
            return;
        }
        // Photos are kept in one folder per championship code.
        ensureFolder(QStringLiteral("fotos/%1").arg(m_dm->codCampeonato()));
        const QImage photo = reducedPhoto(chosen, 600);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The photo is saved as JPEG at quality 90 into memory, then written in one atomic step to
        // the vehicle's photo path.
        photo.save(&buffer, "JPEG", 90);
        writeFileAtomically(m_dm->photoPath(codigo), bytes);
        m_foto->setImage(photo);
    });
}

void TfrmCadVeiculo::edtCelularEnter()
{
    // More than five digits starts the lookup: "(11) 9" has three digits, so focus just moves on
    // to E-mail.
    if (fmt::soDigitos(edit("edtCelular")->text()).size() > 5)
        importa(true);
    else
        edit("edtEmail")->setFocus();
}

void TfrmCadVeiculo::edtCPFEnter()
{
    // Any digit in CPF starts the lookup; an empty mask moves on to CNH.
    if (!fmt::soDigitos(edit("edtCPF")->text()).isEmpty())
        importa(false);
    else
        edit("edtCNH")->setFocus();
}

void TfrmCadVeiculo::importa(bool porCelular)
{
    QLineEdit *proximo = edit(porCelular ? "edtEmail" : "edtCNH");
    // If the query fails, the method returns here and the focus stays where it was.
    const bool ok = guarded(this, [&] {
        // The key not typed is bound as null: an empty text would match every
        // vehicle stored without it.
        qryImporta->close();
        qryImporta->setParam(QStringLiteral("CELULAR"),
                             porCelular ? QVariant(edit("edtCelular")->text()) : QVariant(QMetaType(QMetaType::QString)));
        qryImporta->setParam(QStringLiteral("CPF"),
                             porCelular ? QVariant(QMetaType(QMetaType::QString)) : QVariant(edit("edtCPF")->text()));
        qryImporta->open();
    });
    if (!ok)
        return;
    // Data are offered only when the lookup found a vehicle and no pilot name has been typed, so a
    // form that is already filled is never overwritten.
    if (qryImporta->recordCount() == 1 && edit("edtPiloto")->text().trimmed().isEmpty()) {
        if (!dlg::ask(this, QStringLiteral("Deseja IMPORTAR OS DADOS desse registro ??"),
                      QStringLiteral("Confirmação"), dlg::Icon::Question, porCelular))
            return;
        // Declining returns above and leaves the cursor in the key box. The key used for the
        // lookup is not copied but the other one is: a lookup by phone brings in the CPF, and a
        // lookup by CPF brings in the phone.
        QStringList campos = {"PILOTO", "APELIDO", "VEICULO", "CNH", "EQUIPE", "CIDADE"};
        campos << (porCelular ? QStringLiteral("CPF") : QStringLiteral("CELULAR"));
        const QHash<QString, const char *> boxes = {{"PILOTO", "edtPiloto"}, {"APELIDO", "edtApelido"},
                                                    {"VEICULO", "edtVeiculo"}, {"CPF", "edtCPF"},
                                                    {"CNH", "edtCNH"},         {"EQUIPE", "edtEquipe"},
                                                    {"CIDADE", "edtCidade"},   {"CELULAR", "edtCelular"}};
        for (const QString &c : campos) {
            // boxes maps each column to its box name, and every column that campos can hold has an
            // entry.
            QLineEdit *box = edit(boxes.value(c));
            const QString value = qryImporta->text(c);
            // Straight into the box: the validators would refuse or change a
            // value an older version stored.
            box->setText(box->maxLength() < value.size() ? value.left(box->maxLength()) : value);
        }
        // setText does not count as a user edit, so the binder is told that the row changed.
        emit m_binder->edited();
    }
    // When there is no candidate, or a pilot name is already typed, the cursor just moves on to
    // E-mail or CNH.
    proximo->setFocus();
}
