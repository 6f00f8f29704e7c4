/*
 * Dialog that ends with one of four Escolha values, which the caller reads through escolha(), and
 * with endereco() holding the address typed. Every button, and Enter in the address box, goes
 * through escolhe. escolhe records only the first choice and then closes the dialog: Cancelar
 * rejects it and the other three accept it. The warning gains a second paragraph when the
 * constructor is told the computer is set up as a client.
 */
#include "TfrmSemServidor.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmSemServidor::TfrmSemServidor(bool computadorCliente, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSemServidor"));
    setWindowTitle(QStringLiteral("Computador principal não encontrado"));
    lblAviso = new QLabel(this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setWordWrap(true);
    // A registration computer on its own file would take cars the office
    // never sees: say what happened before anything else.
    lblAviso->setText(
        QStringLiteral("Nenhuma estação principal respondeu na rede.\n\n"
                       "Confira se o computador principal está ligado, na mesma rede e com a estação aberta "
                       "(respondendo como \"Computador Principal\").%1")
            .arg(computadorCliente ? QStringLiteral("\n\nEste computador está instalado como cliente: sem o "
                                                    "computador principal, o que for feito aqui não chega a ele.")
                                   : QString()));
    btnProcurar = new QPushButton(QStringLiteral("Procurar de novo"), this);
    btnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    edtEndereco = new QLineEdit(this);
    edtEndereco->setObjectName(QStringLiteral("edtEndereco"));
    edtEndereco->setPlaceholderText(QStringLiteral("ex.: 192.168.0.10"));
    btnEndereco = new QPushButton(QStringLiteral("Usar este endereço"), this);
    btnEndereco->setObjectName(QStringLiteral("btnEndereco"));
    // The button stays disabled until the box holds non-blank text, so Endereco is not offered
    // with an empty address. The textChanged connection below keeps this state up to date.
    btnEndereco->setEnabled(false);
    btnSozinho = new QPushButton(QStringLiteral("Trabalhar sozinho neste computador"), this);
    btnSozinho->setObjectName(QStringLiteral("btnSozinho"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Enter looks again; working alone is never the choice of a key pressed by habit.
    btnProcurar->setDefault(true);
    btnSozinho->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblAviso, 0, 0, 1, 2);
    grid->addWidget(btnProcurar, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Endereço do computador principal:"), this), 2, 0, 1, 2);
    grid->addWidget(edtEndereco, 3, 0);
    grid->addWidget(btnEndereco, 3, 1);
    grid->addWidget(btnSozinho, 4, 0, 1, 2);
    grid->addWidget(btnCancelar, 5, 1);
    // A height of 0 leaves the layout to raise the height to what the wrapped warning needs.
    resize(520, 0);

    connect(edtEndereco, &QLineEdit::textChanged, this,
            [this](const QString &t) { btnEndereco->setEnabled(!t.trimmed().isEmpty()); });
    connect(edtEndereco, &QLineEdit::returnPressed, this, [this] {
        // The button's state is checked again here because returnPressed fires whether or not the
        // button is enabled.
        if (btnEndereco->isEnabled())
            escolhe(Escolha::Endereco);
    });
    connect(btnProcurar, &QPushButton::clicked, this, [this] { escolhe(Escolha::ProcurarDeNovo); });
    connect(btnEndereco, &QPushButton::clicked, this, [this] { escolhe(Escolha::Endereco); });
    connect(btnSozinho, &QPushButton::clicked, this, [this] { escolhe(Escolha::Sozinho); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { escolhe(Escolha::Cancelar); });
}

// Trimmed, matching the test that enables the address button, so spaces around the address never
// reach the caller.
QString TfrmSemServidor::endereco() const { return edtEndereco->text().trimmed(); }

void TfrmSemServidor::escolhe(Escolha e)
{
    // Enter in the address box also reaches the default button.
    if (m_decidido)
        return;
    // The flag is set before accept or reject, so the later of two signals from one key press
    // cannot replace the first choice. Typing an address and pressing Enter keeps Endereco rather
    // than ProcurarDeNovo.
    m_decidido = true;
    m_escolha = e;
    if (e == Escolha::Cancelar)
        reject();
    else
        accept();
}
