#pragma once
// Shown at start-up when no main station answered: the operator says what
// this computer does instead of it silently working on its own file.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmSemServidor : public QDialog {
    Q_OBJECT
public:
    enum class Escolha { ProcurarDeNovo, Endereco, Sozinho, Cancelar };

    explicit TfrmSemServidor(bool computadorCliente, QWidget *parent = nullptr);

    Escolha escolha() const { return m_escolha; }
    QString endereco() const;

    QLabel *lblAviso;
    QPushButton *btnProcurar;
    QLineEdit *edtEndereco;
    QPushButton *btnEndereco;
    QPushButton *btnSozinho;
    QPushButton *btnCancelar;

private:
    void escolhe(Escolha e);

    Escolha m_escolha = Escolha::Cancelar;
    bool m_decidido = false;
};
