/*
 * Builds the event editing window with its own query over EVENTO, newest date first, plus a second
 * query that fills the championship combo bound to COD_CAMPEONATO. Each scroll of the event query
 * reloads the logo and QR pictures and resets the QR state. Double-clicking the logo writes a
 * chosen bitmap straight to disk and to the row, while double-clicking the QR only stages a
 * picture for the next save. After each save, depoisDeSalvar writes the picked QR, or one
 * generated from the results link, as a BMP under imgs and back into the row. m_qrEscolhido and
 * m_linkMostrado carry that state from scroll to pick to save.
 */
#include "TfrmCadEvento.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "FormParts.h"
#include "ImageFiles.h"
#include "NamedQuery.h"
#include "ProgramFolder.h"
#include "Report.h"
#include "TDM.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace registration;

// The event query is created here and handed to the base window instead of being taken from TDM;
// setParent below makes this window its owner.
TfrmCadEvento::TfrmCadEvento(TDM *, QWidget *parent)
    : CadastroWindow(new NamedQuery(QLatin1String(TDM::kConnection), {"select * from evento", "order by data desc"}),
                     parent)
{
    qryEvento = m_query;
    qryEvento->setParent(this);
    qryEvento->setObjectName(QStringLiteral("qryEvento"));
    // Saves are written to the EVENTO table, and DATA is shown and read as a date.
    qryEvento->setUpdateTable(QStringLiteral("EVENTO"));
    qryEvento->setFieldFormat(QStringLiteral("DATA"), FieldFormat::Date);
    // Championships come with the newest code first, which is the order the combo lists them in.
    QryCampeonato = new NamedQuery(QLatin1String(TDM::kConnection),
                                   {"select * from campeonato", "order by codigo desc"}, this);
    QryCampeonato->setObjectName(QStringLiteral("QryCampeonato"));

    setObjectName(QStringLiteral("frmCadEvento"));
    setWindowTitle(QStringLiteral("Cadastrar Evento"));
    resize(860, 640);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buildToolbar(toolbarPadrao(true)));

    QLineEdit *evento = makeEdit(this, "edtEvento");
    auto *campeonato = new QComboBox(this);
    campeonato->setObjectName(QStringLiteral("cbCampeonato"));
    QLineEdit *data = makeEdit(this, "edtData");
    data->setInputMask(QStringLiteral("99/99/9999;_"));
    QLineEdit *local = makeEdit(this, "edtLocal");
    QLineEdit *comprimento = makeEdit(this, "edtComprimento");
    // The two timing points between the start and the finish: their
    // distances name the split times on the kiosk ticket ("50M", "100M").
    QLineEdit *parcial01 = makeEdit(this, "edtParcial01");
    QLineEdit *parcial02 = makeEdit(this, "edtParcial02");
    QLineEdit *aprova = makeEdit(this, "edtAprovaAuto");
    QLineEdit *link = makeEdit(this, "edtLinkSite");

    auto *top = new QHBoxLayout;
    auto *form = new QGridLayout;
    FormRows rows(form, this);
    auto add = [&rows](const QString &caption, QWidget *w, const QString &note = QString()) { rows.add(caption, w, note); };
    add(QStringLiteral("Evento:"), evento);
    add(QStringLiteral("Campeonato:"), campeonato);
    add(QStringLiteral("Data:"), data);
    add(QStringLiteral("Local:"), local);
    add(QStringLiteral("Comprimento:"), comprimento, QStringLiteral("M"));
    add(QStringLiteral("Parcial 1:"), parcial01, QStringLiteral("M"));
    add(QStringLiteral("Parcial 2:"), parcial02, QStringLiteral("M"));
    add(QStringLiteral("Aprova Auto:"), aprova);
    add(QStringLiteral("Link Site:"), link);
    top->addLayout(form, 3);

    auto *logoGroup = new QGroupBox(QStringLiteral(" Logo do Evento "), this);
    m_logo = new ImageBox("imgLogo", logoGroup);
    (new QVBoxLayout(logoGroup))->addWidget(m_logo);
    auto *qrGroup = new QGroupBox(QStringLiteral(" QRCODE SITE "), this);
    m_qr = new ImageBox("imgQRCode", qrGroup);
    (new QVBoxLayout(qrGroup))->addWidget(m_qr);
    top->addWidget(logoGroup, 1);
    top->addWidget(qrGroup, 1);
    layout->addLayout(top);
    layout->addWidget(buildGrid("DBGrid1", {{QStringLiteral("EVENTO"), QStringLiteral("EVENTO"), 360},
                                            {QStringLiteral("DATA"), QStringLiteral("DATA"), 100},
                                            {QStringLiteral("LOCAL"), QStringLiteral("LOCAL"), 200}}));

    m_binder->text(evento, QStringLiteral("EVENTO"), QStringLiteral("Evento"), Kind::Text, Case::Upper);
    // The combo is bound by item data: abreCampeonatos stores each championship's CODIGO as the
    // data and its name as the text.
    m_binder->lookup(campeonato, QStringLiteral("COD_CAMPEONATO"));
    m_binder->text(data, QStringLiteral("DATA"), QStringLiteral("Data"), Kind::Date);
    m_binder->text(local, QStringLiteral("LOCAL"), QStringLiteral("Local"), Kind::Text, Case::Upper);
    m_binder->text(comprimento, QStringLiteral("COMPRIMENTO_PISTA"), QStringLiteral("Comprimento"), Kind::Integer);
    m_binder->text(parcial01, QStringLiteral("PARCIAL01"), QStringLiteral("Parcial 1"), Kind::Integer);
    m_binder->text(parcial02, QStringLiteral("PARCIAL02"), QStringLiteral("Parcial 2"), Kind::Integer);
    m_binder->text(aprova, QStringLiteral("APROVA_AUTO"), QStringLiteral("Aprova Auto"), Kind::Text, Case::Upper);
    // The results link is forced to lower case, and that text is what depoisDeSalvar turns into
    // the QR code.
    m_binder->text(link, QStringLiteral("LINK_TEMPOS_SITE"), QStringLiteral("Link Site"), Kind::Text, Case::Lower);

    tabOrder({evento, campeonato, data, local, comprimento, parcial01, parcial02, aprova, link, button("btnSalvar")});

    connect(m_logo, &ImageBox::doubleClicked, this, &TfrmCadEvento::imgLogoDblClick);
    connect(m_qr, &ImageBox::doubleClicked, this, &TfrmCadEvento::imgQRCodeDblClick);
    connect(qryEvento, &NamedQuery::afterScroll, this, &TfrmCadEvento::qryEventoAfterScroll);

    // Championships are loaded before the events, so the combo already has its items when the
    // first row is bound.
    abreCampeonatos();
    qryEvento->open();
    m_binder->load();
}

QString TfrmCadEvento::logoBmpPath(int codigo)
{
    // For codigo 12 this appends "imgs/12_logo_evento.bmp" to the program folder; the .jpg and QR
    // names follow the same pattern.
    return programFolder() + QStringLiteral("imgs/%1_logo_evento.bmp").arg(codigo);
}
QString TfrmCadEvento::logoJpgPath(int codigo)
{
    return programFolder() + QStringLiteral("imgs/%1_logo_evento.jpg").arg(codigo);
}
QString TfrmCadEvento::qrCodePath(int codigo)
{
    return programFolder() + QStringLiteral("imgs/%1_qrcode_site.bmp").arg(codigo);
}

void TfrmCadEvento::abreCampeonatos()
{
    QryCampeonato->open();
    auto *box = findChild<QComboBox *>(QStringLiteral("cbCampeonato"));
    // The combo is rebuilt from scratch on each call, so any championship added since the last
    // call appears.
    box->clear();
    for (int r = 0; r < QryCampeonato->recordCount(); ++r)
        box->addItem(QryCampeonato->value(r, QStringLiteral("CAMPEONATO")).toString(),
                     QryCampeonato->value(r, QStringLiteral("CODIGO")).toInt());
    // Reloading the binder selects the current row's COD_CAMPEONATO again in the freshly filled
    // combo.
    m_binder->load();
}

// A ".jpg" logo placed by hand wins; otherwise the stored logo is shown, and
// the QR code is the one this event holds, so that "Salvar" can never store
// the code of the event shown before.
void TfrmCadEvento::qryEventoAfterScroll()
{
    const int codigo = qryEvento->integer(QStringLiteral("CODIGO"));
    QImage logo;
    // A code of 0 or less marks a row not saved yet, which has no file name.
    if (codigo > 0 && QFileInfo::exists(logoJpgPath(codigo)))
        logo.load(logoJpgPath(codigo));
    // If there is no .jpg, or it failed to load, the stored bytes are used instead; an empty
    // column leaves a null image and a blank box.
    if (logo.isNull())
        logo.loadFromData(qryEvento->field(QStringLiteral("IMG_LOGO_EVENTO")).toByteArray());
    m_logo->setImage(logo);
    QImage qr;
    qr.loadFromData(qryEvento->field(QStringLiteral("IMG_QRCODE")).toByteArray());
    m_qr->setImage(qr);
    m_qrEscolhido = false;
    // The link is remembered as loaded, so depoisDeSalvar can tell whether it was changed before
    // the save.
    m_linkMostrado = qryEvento->text(QStringLiteral("LINK_TEMPOS_SITE"));
}

void TfrmCadEvento::novosValores()
{
    // The combo is refilled so a new event can pick any championship.
    abreCampeonatos();
    // The track length defaults to 201, shown with the "M" note, and Aprova Auto starts as "S".
    qryEvento->setField(QStringLiteral("COMPRIMENTO_PISTA"), 201);
    qryEvento->setField(QStringLiteral("APROVA_AUTO"), QStringLiteral("S"));
}

void TfrmCadEvento::focoNovo() { findChild<QLineEdit *>(QStringLiteral("edtEvento"))->setFocus(); }

bool TfrmCadEvento::confere()
{
    auto *evento = findChild<QLineEdit *>(QStringLiteral("edtEvento"));
    auto *campeonato = findChild<QComboBox *>(QStringLiteral("cbCampeonato"));
    auto *aprova = findChild<QLineEdit *>(QStringLiteral("edtAprovaAuto"));
    const QString a = aprova->text().trimmed();
    // The three checks run in order and stop at the first failure, so only one message shows at a
    // time. Aprova Auto may be empty or hold exactly "S" or "N".
    return preenchido(this, evento, !evento->text().trimmed().isEmpty(), QStringLiteral("Preencha o nome do Evento!! "))
           && preenchido(this, campeonato, campeonato->currentIndex() >= 0,
                         QStringLiteral("Selecione o Campeonato do Evento!! "))
           && preenchido(this, aprova, a.isEmpty() || a == QLatin1String("S") || a == QLatin1String("N"),
                         QStringLiteral("Aprova Auto deve ser S ou N!! "));
}

// After the row is saved: an event with a results link always gets a QR
// bitmap, the chosen one, or one made from the link when none was chosen
// and the stored one is missing or was made for another link.
void TfrmCadEvento::depoisDeSalvar()
{
    const QString link = qryEvento->text(QStringLiteral("LINK_TEMPOS_SITE")).trimmed();
    const int codigo = qryEvento->integer(QStringLiteral("CODIGO"));
    // With no link or no saved code there is nothing to generate, but the link is still remembered
    // for the next comparison.
    if (link.isEmpty() || codigo <= 0) {
        m_linkMostrado = link;
        return;
    }
    const bool guardado = !qryEvento->field(QStringLiteral("IMG_QRCODE")).toByteArray().isEmpty();
    QImage qr;
    // Example: with link "a" stored with its QR, left unchanged and nothing picked, qr stays null
    // and the method returns. Changing the link to "b" generates a new code. A picked picture wins
    // over both.
    if (m_qrEscolhido && !m_qr->isEmpty())
        qr = m_qr->image();
    else if (!guardado || link != m_linkMostrado)
        qr = rpt::qrImage(link, 4);
    m_linkMostrado = link;
    if (qr.isNull())
        return;
    ensureFolder(QStringLiteral("imgs"));
    const QByteArray bytes = bmpBytes(qr);
    // The bitmap goes to the imgs file first and then into the row, which is posted again because
    // the normal save has already happened.
    writeFileAtomically(qrCodePath(codigo), bytes);
    qryEvento->setField(QStringLiteral("IMG_QRCODE"), bytes);
    qryEvento->post();
    m_qr->setImage(qr);
    // The flag is cleared, so the next save with the same link and a stored code rewrites nothing.
    m_qrEscolhido = false;
}

// The picture dialog of both images; a file that is missing, too big or not
// a picture is refused with a message and changes nothing.
QString TfrmCadEvento::escolheImagem(QImage *image)
{
    // Only .bmp files are offered, starting in the program folder. A cancelled dialog gives an
    // empty name and leaves the image untouched.
    const QString file = dlg::seam().openFileName(this, QStringLiteral("Abrir imagem"), programFolder(),
                                                  QStringLiteral("Bitmaps (*.bmp)"));
    if (file.isEmpty())
        return QString();
    // readChosenImage reports why a file was refused through problem, and that text is shown as it
    // is.
    QString problem;
    *image = readChosenImage(file, QByteArray(), &problem);
    if (image->isNull()) {
        dlg::warn(this, problem, QStringLiteral("Atenção"));
        return QString();
    }
    return file;
}

void TfrmCadEvento::imgLogoDblClick()
{
    guarded(this, [this] {
        const int codigo = qryEvento->integer(QStringLiteral("CODIGO"));
        // The logo file is named after the event code, so a row without a code is refused.
        if (qryEvento->currentIndex() < 0 || codigo <= 0) {
            dlg::warn(this, QStringLiteral("Salve o evento antes de escolher o logo."), QStringLiteral("Atenção"));
            return;
        }
        QImage logo;
        if (escolheImagem(&logo).isEmpty())
            return;
        // Unsaved edits are checked and stored first, so the post below saves checked values; if
        // the check fails, the picked logo is dropped.
        if (pendente() && (!confere() || !m_binder->store(this)))
            return;
        ensureFolder(QStringLiteral("imgs"));
        const QByteArray bytes = bmpBytes(logo);
        // The logo is written under the .bmp name, so a hand-placed .jpg for the same code still
        // wins when the row is shown again.
        writeFileAtomically(logoBmpPath(codigo), bytes);
        qryEvento->setField(QStringLiteral("IMG_LOGO_EVENTO"), bytes);
        qryEvento->post();
        m_logo->setImage(logo);
    });
}

void TfrmCadEvento::imgQRCodeDblClick()
{
    guarded(this, [this] {
        QImage qr;
        if (escolheImagem(&qr).isEmpty())
            return;
        // Unlike the logo, a QR needs only a current row, since the file and the column are
        // written later by depoisDeSalvar.
        if (qryEvento->currentIndex() < 0)
            return;
        m_qr->setImage(qr);
        m_qrEscolhido = true;
        // The chosen code is stored by the next "Salvar".
        if (!pendente())
            qryEvento->edit();
        // Salvar is enabled with the row already in edit mode, so a save can post it even when no
        // field changed.
        if (QPushButton *salvar = button("btnSalvar"))
            salvar->setEnabled(true);
        atualizaEstado();
    });
}
