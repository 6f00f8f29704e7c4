// The lower panel of the vehicle window: the current vehicle's inscriptions
// in the current event, the inscription form and the confirmation SMS.

#include "TfrmCadVeiculo.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "NamedQuery.h"
#include "SmsGateway.h"
#include "TDM.h"
#include "TfrmBuscaCateg.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace registration;

// Adds an inscription for the current vehicle (m_query's CODIGO) in the current event to the
// shared qryInscricao. It inserts a row marked VALIDO "N", lets the operator choose a category,
// refuses a category the vehicle already holds, checks the three keys and posts. When guarded
// catches a failure, a still-pending insert is cancelled after the lambda returns.
void TfrmCadVeiculo::btnInserirCategoriaClick()
{
    NamedQuery *insc = m_dm->qryInscricao;
    const bool ok = guarded(this, [&] {
        const int codVeiculo = m_query->integer(QStringLiteral("CODIGO"));
        // The query is reopened only when it is closed or bound to another vehicle. For example,
        // with it open for vehicle 12 while the current car is 15, it is closed, given 15 and the
        // current event, and opened again.
        if (!insc->isOpen() || insc->param(QStringLiteral("cod_veiculo")).toInt() != codVeiculo) {
            insc->close();
            insc->setParam(QStringLiteral("cod_veiculo"), codVeiculo);
            insc->setParam(QStringLiteral("cod_evento"), m_dm->codEvento());
            insc->open();
        }
        insc->insert();
        insc->setField(QStringLiteral("COD_EVENTO"), m_dm->codEvento());
        insc->setField(QStringLiteral("COD_VEICULO"), codVeiculo);
        insc->setField(QStringLiteral("VALIDO"), QStringLiteral("N"));

        // A result of 0 skips both the duplicate check and the category assignment, which leaves
        // COD_CATEGORIA to the key check below.
        const int codCategoria = TfrmBuscaCateg::escolhe(m_dm, this);
        if (codCategoria != 0) {
            qryVerInscricao->close();
            qryVerInscricao->setParam(QStringLiteral("cod_evento"), m_dm->codEvento());
            qryVerInscricao->setParam(QStringLiteral("cod_categoria"), codCategoria);
            qryVerInscricao->setParam(QStringLiteral("cod_veiculo"), codVeiculo);
            qryVerInscricao->open();
            // Any row for the same event, category and vehicle counts as already inscribed;
            // cancelling the new row takes qryInscricao out of insert state.
            const bool jaInscrito = !qryVerInscricao->isEmpty();
            qryVerInscricao->close();
            if (jaInscrito) {
                dlg::info(this, QStringLiteral("Veiculo ja inscrito nessa Categoria !"));
                insc->cancel();
                return;
            }
            insc->setField(QStringLiteral("COD_CATEGORIA"), codCategoria);
        }

        bool falta = false;
        const struct {
            const char *field;
            const char *message;
        } keys[] = {{"COD_EVENTO", "Erro: Codigo evento nulo !"},
                    {"COD_CATEGORIA", "Erro: Codigo Categoria nulo !"},
                    {"COD_VEICULO", "Erro: Codigo Veiculo nulo !"}};
        // All three keys are checked before giving up, so the operator sees one warning per
        // missing key; a null value or one of 0 or less counts as missing.
        for (const auto &k : keys) {
            const QVariant v = insc->field(QLatin1String(k.field));
            if (v.isNull() || v.toInt() <= 0) {
                dlg::warn(this, QLatin1String(k.message));
                falta = true;
            }
        }
        if (falta) {
            insc->cancel();
            return;
        }
        // With the event's APROVA_AUTO set to "S", the row is posted already approved; otherwise
        // it stays "N" until btnAprovarClick.
        if (m_dm->qryEvento->text(QStringLiteral("APROVA_AUTO")) == QLatin1String("S"))
            insc->setField(QStringLiteral("VALIDO"), QStringLiteral("S"));
        insc->post();
        // Closing and reopening with the same parameters re-reads the vehicle's inscriptions, so
        // the panel shows the new row as stored.
        insc->close();
        insc->open();
        button("btnNovo")->setFocus();
    });
    // Nothing half-made stays behind a failure.
    if (!ok && insc->state() == NamedQuery::State::Insert)
        insc->cancel();
}

// Deletes the current inscription row without asking, and only when the query is open and
// positioned on a row; errors are reported by guarded.
void TfrmCadVeiculo::btnDeletarInscClick()
{
    guarded(this, [this] {
        if (m_dm->qryInscricao->isOpen() && m_dm->qryInscricao->currentIndex() >= 0)
            m_dm->qryInscricao->remove();
    });
}

void TfrmCadVeiculo::btnAprovarClick()
{
    NamedQuery *insc = m_dm->qryInscricao;
    if (!insc->isOpen() || insc->currentIndex() < 0)
        return;
    if (!dlg::ask(this, QStringLiteral("Deseja APROVAR esse registro ??"), QStringLiteral("Confirmação"),
                  dlg::Icon::Warning, false))
        return;
    // If setting VALIDO or posting throws, cancel drops the unposted change so the shared query
    // does not stay in edit state.
    const bool ok = guarded(this, [insc] {
        insc->setField(QStringLiteral("VALIDO"), QStringLiteral("S"));
        insc->post();
    });
    if (!ok)
        insc->cancel();
}

void TfrmCadVeiculo::btnImprimirInscricaoClick()
{
    guarded(this, [this] {
        NamedQuery *insc = m_dm->qryInscricao;
        // Refreshing first makes the printed category list reflect the rows now stored.
        insc->refresh();
        FichaInscricao ficha;
        ficha.campeonato = m_dm->qryCampeonato->text(QStringLiteral("CAMPEONATO"));
        ficha.evento = m_dm->qryEvento->text(QStringLiteral("EVENTO"));
        ficha.local = m_dm->qryEvento->text(QStringLiteral("LOCAL"));
        ficha.data = m_dm->qryEvento->field(QStringLiteral("DATA")).toDate();
        ficha.placa = m_query->text(QStringLiteral("PLACA"));
        ficha.piloto = m_query->text(QStringLiteral("PILOTO"));
        ficha.veiculo = m_query->text(QStringLiteral("VEICULO"));
        ficha.cidade = m_query->text(QStringLiteral("CIDADE"));
        ficha.cpf = m_query->text(QStringLiteral("CPF"));
        ficha.cnh = m_query->text(QStringLiteral("CNH"));
        // Adds one category per inscription row, in the query's row order, as an abbreviation
        // (SIGLA_CATEG) and a name (CATEG).
        for (int r = 0; r < insc->recordCount(); ++r)
            ficha.categorias.append({insc->value(r, QStringLiteral("SIGLA_CATEG")).toString(),
                                     insc->value(r, QStringLiteral("CATEG")).toString()});
        imprimirInscricao(ficha, this, printFn);
    });
}

// The gateway's answer, or why it failed, goes to the hidden log box; the
// operator is told plainly whether the message left.
void TfrmCadVeiculo::btnEnviaSMSClick()
{
    // CATEG comes from the current inscription row only, so with several inscriptions the SMS
    // names just the selected one. The message goes to the configured config.destino, not to a
    // number taken from the vehicle.
    const QString mensagem = smsMensagem(m_query->text(QStringLiteral("PILOTO")),
                                         m_dm->qryCampeonato->text(QStringLiteral("CAMPEONATO")),
                                         m_query->text(QStringLiteral("PLACA")),
                                         m_dm->qryInscricao->text(QStringLiteral("CATEG")));
    const SmsConfig config = loadSmsConfig();
    // Clearing the log first makes it hold only this attempt; the time line is written last in
    // both branches.
    m_logSMS->clear();
    const SmsResult r = enviaSMS(config, config.destino, mensagem);
    const QString hora = clock_source::now().toString(QStringLiteral("HH:mm:ss"));
    if (r.ok) {
        m_logSMS->appendPlainText(r.resposta);
        m_logSMS->appendPlainText(hora);
        dlg::info(this, QStringLiteral("SMS Enviados"));
    } else {
        m_logSMS->appendPlainText(QStringLiteral("Exception: ") + r.erro);
        if (!r.resposta.isEmpty())
            m_logSMS->appendPlainText(r.resposta);
        m_logSMS->appendPlainText(hora);
        dlg::warn(this, QStringLiteral("O SMS não foi enviado: ") + r.erro);
    }
}
