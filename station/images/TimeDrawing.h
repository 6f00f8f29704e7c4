#pragma once
// The pictures themselves, composed off screen on an image of the exact size,
// so they come out the same without a display and at any screen scale. Safe
// to call from a worker thread (it paints on QImage only).

#include "RunPairs.h"

#include <QImage>
#include <QRect>
#include <QSize>

namespace images {

inline constexpr QSize kTamanhoFaixa{1000, 272};
inline constexpr QSize kTamanhoCartao{1053, 600};

enum class Marca { Ganha, Queima, Desc };
// Where a lane's mark is drawn: lane A on the right half, lane B on the left.
QRect areaMarca(QChar lado);
QRgb corMarca(Marca m);

// The backgrounds: "fundo_video.png" and "fundo_veiculo.jpg" in the program
// folder when the office has put its own there, otherwise drawn here.
QImage fundoFaixa();
QImage fundoCartao();

// The strip, already with black made transparent.
QImage desenhaFaixa(const Faixa &f, const QImage &fundo);
// Every pixel of exactly (0, 0, 0) gets alpha 0, every other alpha 255.
QImage pretoTransparente(const QImage &image);

// A null photo leaves its frame empty.
QImage desenhaCartao(const Cartao &c, const QImage &foto, const QImage &fundo);

// Writes through a temporary file renamed over the name, so a reader never
// sees half a picture and a failure leaves the old file. On failure returns
// false with *erro naming the file.
bool gravaImagem(const QImage &image, const QString &path, const char *format, int quality, QString *erro);
// PNG goes through escrevePng, which takes no quality.
inline constexpr int kQualidadePng = -1;
inline constexpr int kQualidadeJpeg = 90;

// Creates a folder and its parents when missing; false with *erro naming it.
bool criaPasta(const QString &path, QString *erro);

}  // namespace images
