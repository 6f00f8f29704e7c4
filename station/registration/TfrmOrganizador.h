#pragma once
// The organizer's row (the first of the shared qryOrganizador) and the logo
// file the printed reports use.

#include "CadastroWindow.h"

class TDM;

namespace registration {
class ImageBox;
}

class TfrmOrganizador : public registration::CadastroWindow {
    Q_OBJECT
public:
    explicit TfrmOrganizador(TDM *dm, QWidget *parent = nullptr);

public slots:
    void btnEditarClick() override;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    registration::ImageBox *m_logo;
};
