/*
 * Checks, shrinks, encodes and stores the register pictures. readChosenImage checks a chosen file
 * step by step and reports the first problem as a Portuguese message instead of throwing, while
 * ensureFolder and writeFileAtomically throw VelardaError. The pieces fit in this order: a read
 * image can be reduced with reducedPhoto, turned into bitmap bytes with bmpBytes and written into
 * a folder returned by ensureFolder.
 */
#include "ImageFiles.h"

#include "ErrorHook.h"
#include "ProgramFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <cmath>

namespace registration {

QImage readChosenImage(const QString &path, const QByteArray &requiredFormat, QString *problem)
{
    const QFileInfo info(path);
    // The checks run cheapest first: existence, size, format by content, required format, then the
    // full decode. Each failure returns at once with *problem set, so problem must not be null.
    if (!info.exists() || !info.isFile()) {
        *problem = QStringLiteral("O arquivo %1 não foi encontrado.").arg(path);
        return QImage();
    }
    // Example: a file of 26,214,400 bytes is reported as 25.0 MB against a limit of 20 MB.
    if (info.size() > kMaxImageBytes) {
        *problem = QStringLiteral("O arquivo %1 é grande demais (%2 MB); o limite é %3 MB.")
                       .arg(info.fileName())
                       .arg(double(info.size()) / (1024 * 1024), 0, 'f', 1)
                       .arg(kMaxImageBytes / (1024 * 1024));
        return QImage();
    }
    QImageReader reader(path);
    // The format is judged by the file's bytes and not by its extension, so a JPEG renamed to .bmp
    // is still seen as jpeg.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty()) {
        *problem = QStringLiteral("O arquivo %1 não é uma imagem.").arg(info.fileName());
        return QImage();
    }
    if (!requiredFormat.isEmpty() && format != requiredFormat) {
        // Any required format other than jpeg is named BMP in the message.
        const QString name = requiredFormat == "jpeg" ? QStringLiteral("JPEG") : QStringLiteral("BMP");
        *problem = QStringLiteral("O arquivo %1 não é uma imagem %2.").arg(info.fileName(), name);
        return QImage();
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *problem = QStringLiteral("Não foi possível ler a imagem %1: %2").arg(info.fileName(), reader.errorString());
        return QImage();
    }
    return image;
}

QImage reducedPhoto(const QImage &source, int maxWidth)
{
    // After the conversion every pixel is three bytes in R, G, B order, which the indexing x * 3 +
    // c depends on; the early return is therefore 24-bit as well.
    const QImage src = source.convertToFormat(QImage::Format_RGB888);
    const int sw = src.width();
    const int sh = src.height();
    // Pictures no wider than the limit, or too small to interpolate, are returned unscaled.
    if (sw <= maxWidth || sw < 2 || sh < 1)
        return src;
    const int tw = maxWidth;
    // Example: 1200 x 900 with maxWidth 600 gives 600 x 450; qMax keeps a very flat picture at
    // least one row high.
    const int th = qMax(1, int(std::lround(double(maxWidth) * sh / sw)));
    QImage out(tw, th, QImage::Format_RGB888);
    // Steps of (size - 1) / target in 16.16 fixed point, as the office's
    // photos were always reduced.
    const qint64 xStep = (qint64(sw - 1) << 16) / tw;
    // Example: width 1200 reduced to 600 gives xStep = (1199 << 16) / 600 = 130962, about 1.998
    // source pixels per output pixel, so the last output column samples near source column 1196.
    const qint64 yStep = (qint64(sh - 1) << 16) / th;
    qint64 fy = 0;
    for (int y = 0; y < th; ++y, fy += yStep) {
        const int y0 = int(fy >> 16);
        // The clamp makes the bottom row blend with itself instead of reading past the image.
        const int y1 = qMin(y0 + 1, sh - 1);
        // The low 16 bits are the weight of row y1, where 0 means the sample lies exactly on row
        // y0.
        const int wy = int(fy & 0xFFFF);
        const uchar *r0 = src.constScanLine(y0);
        const uchar *r1 = src.constScanLine(y1);
        uchar *dst = out.scanLine(y);
        qint64 fx = 0;
        for (int x = 0; x < tw; ++x, fx += xStep) {
            const int x0 = int(fx >> 16);
            const int x1 = qMin(x0 + 1, sw - 1);
            const int wx = int(fx & 0xFFFF);
            for (int c = 0; c < 3; ++c) {
                const qint64 top = qint64(r0[x0 * 3 + c]) * (65536 - wx) + qint64(r0[x1 * 3 + c]) * wx;
                const qint64 bottom = qint64(r1[x0 * 3 + c]) * (65536 - wx) + qint64(r1[x1 * 3 + c]) * wx;
                // Each horizontal blend is cut back to 0..255 by the shift before the vertical
                // blend, and that truncation is the rounding this reduction keeps.
                const qint64 v = ((top >> 16) * (65536 - wy) + (bottom >> 16) * wy) >> 16;
                dst[x * 3 + c] = uchar(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    }
    return out;
}

QByteArray bmpBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The QBuffer grows bytes as save writes, so the array holds the whole bitmap file once save
    // returns.
    image.save(&buffer, "BMP");
    return bytes;
}

QString ensureFolder(const QString &sub)
{
    const QString path = programFolder() + sub + QLatin1Char('/');
    // mkpath also creates missing parent folders and succeeds when the folder already exists, so
    // it is called without checking first.
    if (!QDir().mkpath(path))
        throw VelardaError(QStringLiteral("Não foi possível criar a pasta %1.").arg(path));
    return path;
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The checks stop at the first failure: a short write skips commit, and a QSaveFile destroyed
    // without commit discards its temporary file, so any earlier file at path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VelardaError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
}

}  // namespace registration
