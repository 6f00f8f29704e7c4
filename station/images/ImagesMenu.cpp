#include "ImagesMenu.h"

#include "Dialogs.h"
#include "TfrmImgTempoCarros.h"
#include "TfrmImgTemposVideo.h"

namespace images {

void ImagemTempoVideos1Click(TDM *dm, QWidget *parent)
{
    TfrmImgTemposVideo frm(dm, parent);
    dlg::exec(&frm);
}

void ImagemTempoVeiculo1Click(TDM *dm, QWidget *parent)
{
    TfrmImgTempoCarros frm(dm, parent);
    dlg::exec(&frm);
}

}  // namespace images
