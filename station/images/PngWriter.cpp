/*
 * Writes a QImage as 8-bit RGBA PNG into any QIODevice through libpng. Output goes through a write
 * callback, and every libpng error longjmps back to the one setjmp cleanup path, which frees the
 * structs and fills *erro.
 */
#include "PngWriter.h"

#include <QIODevice>
#include <csetjmp>
#include <png.h>
#include <vector>

namespace images {

namespace {

void escreve(png_structp png, png_bytep data, png_size_t length)
{
    auto *device = static_cast<QIODevice *>(png_get_io_ptr(png));
    // A short write raises png_error, which jumps back to the setjmp in escrevePng.
    if (device->write(reinterpret_cast<const char *>(data), qint64(length)) != qint64(length))
        png_error(png, "write failed");
}

// libpng needs a flush callback; this one does nothing.
void descarrega(png_structp) {}

}  // namespace

bool escrevePng(const QImage &image, QIODevice *device, QString *erro)
{
    // Non-premultiplied ARGB32 fixes the pixel layout that the byte swaps below rely on.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        if (erro)
            *erro = QStringLiteral("sem memória para o PNG");
        return false;
    }
    // The row pointers point into img, which stays alive until png_write_image has run.
    std::vector<png_bytep> linhas(size_t(img.height()));
    for (int y = 0; y < img.height(); ++y)
        linhas[size_t(y)] = const_cast<png_bytep>(img.constScanLine(y));
    // Nothing with a destructor is made between here and the last libpng call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (erro)
            *erro = device->errorString().isEmpty() ? QStringLiteral("erro ao gravar o PNG") : device->errorString();
        return false;
    }
    png_set_write_fn(png, device, escreve, descarrega);
    png_set_IHDR(png, info, png_uint_32(img.width()), png_uint_32(img.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // QImage keeps ARGB32 as one 32-bit word per pixel.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
#else
    png_set_swap_alpha(png);
#endif
    // Little-endian memory holds each pixel as B,G,R,A (png_set_bgr) and big-endian as A,R,G,B
    // (png_set_swap_alpha); both are written as R,G,B,A.
    png_write_image(png, linhas.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace images
