#pragma once
// The menu entries of the time images.
class QWidget;
class TDM;

namespace images {
void ImagemTempoVideos1Click(TDM *dm, QWidget *parent);
void ImagemTempoVeiculo1Click(TDM *dm, QWidget *parent);
}  // namespace images
