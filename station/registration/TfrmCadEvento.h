#pragma once
// "Cadastrar Evento": every event of every championship, newest first, with
// the event logo and the QR bitmap of the results link that tickets print.

#include "CadastroWindow.h"

class TDM;

namespace registration {
class ImageBox;
}

class TfrmCadEvento : public registration::CadastroWindow {
    Q_OBJECT
public:
    explicit TfrmCadEvento(TDM *dm, QWidget *parent = nullptr);

    NamedQuery *qryEvento;
    NamedQuery *QryCampeonato;

    // File names under "imgs" for an event.
    static QString logoBmpPath(int codigo);
    static QString logoJpgPath(int codigo);
    static QString qrCodePath(int codigo);

public slots:
    void imgLogoDblClick();
    void imgQRCodeDblClick();

protected:
    void novosValores() override;
    bool confere() override;
    void depoisDeSalvar() override;
    void focoNovo() override;

private:
    void qryEventoAfterScroll();
    void abreCampeonatos();
    QString escolheImagem(QImage *image);

    registration::ImageBox *m_logo;
    registration::ImageBox *m_qr;
    bool m_qrEscolhido = false;
    QString m_linkMostrado;
};
