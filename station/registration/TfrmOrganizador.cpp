/*
 * Builds the organizer window over the shared qryOrganizador: six line edits bound through
 * m_binder to the organizer's fields, a logo preview and an Editar/Salvar toolbar. The constructor
 * opens the query if needed and loads its first row into the edits, and Editar switches the query
 * to insert or edit mode before Salvar is enabled. showEvent reloads the logo from the program
 * folder each time the window appears, and done cancels any unsaved change however the window
 * closes.
 */
#include "TfrmOrganizador.h"

#include "FormParts.h"
#include "NamedQuery.h"
#include "ProgramFolder.h"
#include "TDM.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace registration;

TfrmOrganizador::TfrmOrganizador(TDM *dm, QWidget *parent) : CadastroWindow(dm->qryOrganizador, parent)
{
    setObjectName(QStringLiteral("frmOrganizador"));
    setWindowTitle(QStringLiteral("frmOrganizador"));
    resize(620, 420);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    const struct {
        const char *name;
        const char *caption;
        const char *field;
    } fields[] = {{"edtOrganizador", "Organizador: ", "ORGANIZADOR"}, {"edtFone", "Telefone: ", "FONE"},
                  {"edtSite", "Site: ", "SITE"},                     {"edtEmail", "E-mail: ", "EMAIL"},
                  {"edtCidade", "Cidade: ", "CIDADE"},               {"edtControleWeb", "Chave Web: ", "CONTROLEWEB"}};
    int row = 0;
    QWidget *previous = nullptr;
    // Each edit gets its label in column 0 and takes its tab stop after the previous edit, so tab
    // order follows the array. The binder's display name is the caption trimmed with its last
    // character chopped, e.g. "Organizador: " becomes "Organizador".
    for (const auto &f : fields) {
        QLineEdit *edit = makeEdit(this, f.name);
        form->addWidget(makeLabel(this, QString::fromUtf8(f.caption)), row, 0);
        form->addWidget(edit, row, 1);
        m_binder->text(edit, QLatin1String(f.field), QString::fromUtf8(f.caption).trimmed().chopped(1));
        if (previous)
            QWidget::setTabOrder(previous, edit);
        previous = edit;
        ++row;
    }
    form->addWidget(makeLabel(this, QStringLiteral("Logotipo: ")), row, 0);
    m_logo = new ImageBox("imgLogotipo", this);
    m_logo->setFixedSize(124, 124);
    form->addWidget(m_logo, row++, 1, Qt::AlignLeft);
    form->addWidget(makeLabel(this, QStringLiteral("** O arquivo do logotipo é BMP  com tamanho de 120x120px")), row,
                    1);
    layout->addLayout(form);
    layout->addLayout(buildToolbar({{"btnEditar", QStringLiteral("Editar")}, {"btnSalvar", QStringLiteral("Salvar")}}));

    if (!m_query->isOpen())
        m_query->open();
    // Only the first row is shown and edited; load copies that row's fields into the bound edits.
    m_query->first();
    m_binder->load();
}

void TfrmOrganizador::btnEditarClick()
{
    guarded(this, [this] {
        if (!m_query->isOpen())
            m_query->open();
        // An empty table gets a new row rather than an edit, then load refreshes the edits from
        // the row the query now points at.
        if (m_query->isEmpty())
            m_query->insert();  // the first organizer of an empty database
        else
            m_query->edit();
        m_binder->load();
        button("btnSalvar")->setEnabled(true);
    });
}

void TfrmOrganizador::showEvent(QShowEvent *event)
{
    CadastroWindow::showEvent(event);
    // Reading the file on every show picks up a logo replaced while the window was hidden; when
    // the file is absent the box keeps whatever image it already held.
    const QString path = programFolder() + QStringLiteral("logotipo.bmp");
    if (QFileInfo::exists(path))
        m_logo->setImage(QImage(path));
}

// However the window closes (Esc, the title bar), typed changes not saved
// are dropped with it: the shared query must
// not stay in edit mode for the settings window to post by surprise.
void TfrmOrganizador::done(int result)
{
    // The cancel comes before the base class closes the window, so the query is back in browse
    // state by the time the dialog result is delivered.
    m_query->cancel();
    CadastroWindow::done(result);
}
