/*
 * Handlers for the time and ranking entries of the "Relatorios" menu. Preview handlers load their
 * data through le, which turns a VelardaError into an error dialog and skips the preview, and then
 * hand the built document to the Saida. Records1Click instead calls records::atualiza directly,
 * because it writes as well as reads. The remaining handlers show their print window modally and
 * free it on return.
 */
#include "RelatoriosTempos.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "ListasEvento.h"
#include "Rankings.h"
#include "Records.h"
#include "TDM.h"
#include "TemposPiloto.h"
#include "TfrmClassifPilotos.h"
#include "TfrmPrintPilotosCateg.h"
#include "TfrmPrintResultJeep.h"
#include "TfrmPrintResultados.h"

namespace reports {

namespace {

// Reads, then shows: a failed read says what could not be read and shows nothing.
template <typename Load>
bool le(QWidget *parent, const QString &titulo, const QString &oque, Load load)
{
    // Catches only VelardaError; any other exception reaches the caller.
    try {
        // load writes its result into a variable the caller captured by reference, so the caller
        // reads it only when this returns true.
        load();
        return true;
    } catch (const VelardaError &e) {
        dlg::error(parent, QStringLiteral("Não foi possível ler %1:\n").arg(oque) + e.message(), titulo);
        return false;
    }
}

}  // namespace

void emposdoPiloto1Click(TDM *dm, QWidget *parent, const EscolheVeiculo &escolhe, const Saida &saida)
{
    // An empty chooser counts as no vehicle chosen, that is 0.
    const int codVeiculo = escolhe ? escolhe(parent) : 0;
    if (codVeiculo == 0)
        dlg::info(parent, QStringLiteral("Piloto nao encontrado"), QStringLiteral("Tempos do Piloto"));
    tempospiloto::Piloto p;
    if (!le(parent, QStringLiteral("Tempos do Piloto"), QStringLiteral("os tempos do piloto"),
            [&] { p = tempospiloto::carrega(dm->database(), dm->codEvento(), codVeiculo); }))
        return;
    tempospiloto::Legendas l;
    // The legends keep their defaults when S_100M is empty or COMPRIMENTO_PISTA is null.
    const QString s100 = dm->qryConfiguracao->text(QStringLiteral("S_100M"));
    if (!s100.isEmpty())
        l.s100m = s100;
    const QVariant comp = dm->qryEvento->field(QStringLiteral("COMPRIMENTO_PISTA"));
    if (!comp.isNull())
        l.comprimento = comp.toInt();
    saida.visualiza(tempospiloto::documento(cabecalhoListagem(dm, parent), l, p), parent);
}

void Records1Click(TDM *dm, QWidget *parent, const Saida &saida)
{
    QList<records::Linha> linhas;
    try {
        // atualiza writes all records in one transaction, so on an error nothing has changed and
        // the message says the old records still apply.
        linhas = records::atualiza(dm->database(), dm->codCampeonato());
    } catch (const VelardaError &e) {
        dlg::error(parent,
                   QStringLiteral("Os records não foram atualizados; os anteriores continuam valendo.\n")
                       + e.message(),
                   QStringLiteral("Records"));
        return;
    }
    // The category register and the drivers list read the new records.
    if (dm->qryCategoria->isOpen())
        dm->qryCategoria->refresh();
    saida.visualiza(records::documento(cabecalhoListagem(dm, parent), linhas), parent);
}

void ClassificaoporVelocidade1Click(TDM *dm, QWidget *parent, const Saida &saida)
{
    QList<rankings::Veiculo> v;
    // The speed ranking is read from the current event; the preview is shown only if the read
    // succeeded.
    if (le(parent, QStringLiteral("Classificação por Velocidade"), QStringLiteral("os resultados do evento"),
           [&] { v = rankings::carregaVelocidade(dm->database(), dm->codEvento()); }))
        saida.visualiza(rankings::velocidade(cabecalhoListagem(dm, parent), v), parent);
}

void Melhores1Click(TDM *dm, QWidget *parent, const Saida &saida)
{
    QList<rankings::Veiculo> v;
    if (le(parent, QStringLiteral("Melhores"), QStringLiteral("os resultados do evento"),
           [&] { v = rankings::carregaMelhores(dm->database(), dm->codEvento()); }))
        saida.visualiza(rankings::melhores(cabecalhoListagem(dm, parent), v), parent);
}

void Desclassificaes1Click(TDM *dm, QWidget *parent, const Saida &saida)
{
    QList<listas::Desclassificado> d;
    if (le(parent, QStringLiteral("Desclassificações"), QStringLiteral("as desclassificações do evento"),
           [&] { d = listas::carregaDesclassificados(dm->database(), dm->codEvento()); }))
        saida.visualiza(listas::desclassificados(cabecalhoListagem(dm, parent), d), parent);
}

void temposJeep1Click(TDM *dm, QWidget *parent)
{
    TfrmPrintResultJeep window(dm, parent);
    dlg::exec(&window);
}

void SepararPilotosporTempo1Click(TDM *dm, QWidget *parent)
{
    TfrmClassifPilotos window(dm, parent);
    dlg::exec(&window);
}

void ResultadodeTempos1Click(TDM *dm, QWidget *parent)
{
    TfrmPrintResultados window(dm, parent);
    dlg::exec(&window);
}

void RankLargadas1Click(TDM *dm, QWidget *parent)
{
    TfrmRankLargadas window(dm, parent);
    dlg::exec(&window);
}

}  // namespace reports
