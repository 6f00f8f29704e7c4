#pragma once
// A start-up choice window that cannot be left without a choice: closing it
// unchosen shows its refusal message and keeps it open; only "Cancelar"
// leaves without one, and that ends the program.

#include <QDialog>

class EscolhaObrigatoria : public QDialog {
    Q_OBJECT
public:
    EscolhaObrigatoria(const QString &recusa, QWidget *parent);

    bool escolheu = false;
    bool cancelou = false;

public slots:
    void btnCancelarClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    QString m_recusa;
};
