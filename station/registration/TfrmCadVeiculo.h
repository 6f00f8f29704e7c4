#pragma once
// "Cadastro de Veiculos": the competitors of the current championship
// (shared qryVeiculo), the car photo, the import of a returning driver's
// data, and the lower panel "Categorias Inscritas:" with the current
// vehicle's inscriptions in the current event (shared qryInscricao).

#include "CadastroWindow.h"
#include "TfrmPintInscrissao.h"

class QLineEdit;
class QPlainTextEdit;
class TDM;

namespace registration {
class ImageBox;
}

class TfrmCadVeiculo : public registration::CadastroWindow {
    Q_OBJECT
public:
    explicit TfrmCadVeiculo(TDM *dm, QWidget *parent = nullptr);

    // The list as "Atualizar" and the window's close leave it, and as "Novo"
    // and "Salvar" reopen it (newest first).
    static QStringList sqlPorPiloto();
    static QStringList sqlMaisNovos();
    // "01" ... "09", "10", ...: the number "Novo" proposes for the n-th car.
    static QString numeroSequencial(int n);

    NamedQuery *qryVerPlaca;   // the number check
    NamedQuery *qryImporta;    // a returning driver's latest vehicle
    NamedQuery *qryVerInscricao;  // the duplicate inscription check
    PrintFn printFn;           // empty: the default printer

public slots:
    void btnNovoClick() override;
    void btnEditarClick() override;
    void btnSalvarClick() override;
    void btnAtualizarClick() override;
    void edtPesquisaKeyUp();
    void imgFotoDblClick();
    void edtCelularEnter();
    void edtCPFEnter();
    void fotoVeiculo(const QString &path);

    void btnInserirCategoriaClick();
    void btnDeletarInscClick();
    void btnAprovarClick();
    void btnImprimirInscricaoClick();
    void btnEnviaSMSClick();

protected:
    void atualizaEstado() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edit(const char *name) const;
    void identidadeEditavel(bool editavel);
    void reabreLista(const QStringList &sql, const QVariant &manter = QVariant());
    void importa(bool porCelular);
    bool confereObrigatorios();

    TDM *m_dm;
    registration::ImageBox *m_foto;
    QPlainTextEdit *m_logSMS;
};
