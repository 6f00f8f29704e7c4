/*
 * Composes the race overlay strip and the vehicle card as QImages, and writes image files.
 * desenhaFaixa paints each lane that is present with desenhaLado into the half given by painel,
 * adds the marks whose flags are set, then turns pure black into transparency. fundoFaixa supplies
 * its background, either a file from the program folder or panels drawn on black. desenhaCartao
 * paints the card over fundoCartao in the same way, using fixed coordinates. gravaImagem writes
 * through a temporary file renamed into place, and criaPasta makes the target folder.
 */
#include "TimeDrawing.h"

#include "Formats.h"
#include "PngWriter.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace images {

namespace {

const QString kFonte = QStringLiteral("Liberation Sans");
// Half of the 1000-pixel strip width: lane B's panel lies in the left half and lane A's in the
// right, each inset by kMargem.
constexpr int kMeia = 500;
constexpr int kMargem = 8;
const QColor kPainel(22, 28, 44);
const QColor kTexto(245, 245, 245);
const QColor kRotulo(160, 170, 190);
const QColor kTotal(255, 210, 40);

// Sizes are set in pixels rather than points, so text keeps the same size in the image whatever
// the display density.
QFont fonte(int pixels, bool negrito = false)
{
    QFont f(kFonte);
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// A text cut to its box, so a long name never runs into the other lane.
void escreve(QPainter &p, const QRect &r, int alinha, const QString &texto, const QFont &f, const QColor &cor)
{
    p.setFont(f);
    p.setPen(cor);
    // Vertical centring is always added to the caller's horizontal alignment, and the text is
    // shortened with an ellipsis to the box width, never wrapped.
    p.drawText(r, alinha | Qt::AlignVCenter, QFontMetrics(f).elidedText(texto, Qt::ElideRight, r.width()));
}

// Returns a null image when the file is missing or unreadable, which tells the callers to draw
// their own background. A file of another size is stretched without keeping its shape, e.g.
// 2000x544 becomes 1000x272.
QImage carrega(const QString &nome, const QSize &tamanho)
{
    QImage img(programFolder() + nome);
    if (img.isNull())
        return QImage();
    img = img.convertToFormat(QImage::Format_RGB32);
    return img.size() == tamanho ? img : img.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Example: lane A gives (508, 8, 484, 256) and lane B gives (8, 8, 484, 256); any character other
// than 'A' is treated as lane B.
QRect painel(QChar lado)
{
    const int x = lado == QLatin1Char('A') ? kMeia + kMargem : kMargem;
    return QRect(x, kMargem, kMeia - 2 * kMargem, kTamanhoFaixa.height() - 2 * kMargem);
}

void desenhaLado(QPainter &p, QChar lado, const Corrida &c)
{
    const QRect pn = painel(lado);
    const bool direita = lado == QLatin1Char('A');
    // The names run from the middle outwards and the number sits at the
    // outer edge: lane B is lane A's mirror image.
    const int dentro = direita ? Qt::AlignLeft : Qt::AlignRight;
    const int fora = direita ? Qt::AlignRight : Qt::AlignLeft;
    const int largNome = 240;
    // Only the horizontal position of this rectangle is used. For lane A the names start at x 522;
    // for lane B they end 14 pixels inside the panel's right edge, starting at x 237.
    const QRect nomes(direita ? pn.left() + 14 : pn.right() - 14 - largNome, 0, largNome, 0);
    escreve(p, QRect(pn.left() + 14, pn.top() + 6, pn.width() - 28, 28), dentro, legendaCategoria(c), fonte(20),
            kRotulo);
    escreve(p, QRect(nomes.left(), pn.top() + 38, largNome, 42), dentro, primeiroNome(c.piloto), fonte(36, true),
            kTexto);
    escreve(p, QRect(nomes.left(), pn.top() + 80, largNome, 34), dentro, ultimoNome(c.piloto), fonte(28), kTexto);
    // The number gets what is left of the panel's inner width: 484 - 28 - 240 - 8 = 208 pixels,
    // placed at the outer edge (x 769 for lane A, x 22 for lane B).
    const int largNum = pn.width() - 28 - largNome - 8;
    escreve(p, QRect(direita ? pn.right() - 14 - largNum : pn.left() + 14, pn.top() + 34, largNum, 56), fora,
            QStringLiteral("#") + c.placa, fonte(50, true), kTotal);

    const struct {
        const char *rotulo;
        QString valor;
    } valores[] = {
        {"Reação", valorTempo(c.reacao)},  {"60 ft", valorTempo(c.tpes)},        {"100 m", valorTempo(c.t100)},
        {"201 m", valorTempo(c.tpista)},   {"Vel Km/h", valorVelocidade(c.velFinal)}, {"Total", valorTempo(c.tfinal)},
    };
    // Three columns of 152 pixels each (456 / 3) in two rows 62 pixels apart; the total, index 5,
    // is drawn in the highlight colour.
    const int largCel = (pn.width() - 28) / 3;
    for (int i = 0; i < 6; ++i) {
        // The values keep their reading order on both lanes.
        const int col = i % 3;
        const QRect cel(pn.left() + 14 + col * largCel, pn.top() + 130 + (i / 3) * 62, largCel - 6, 60);
        escreve(p, QRect(cel.left(), cel.top(), cel.width(), 20), dentro, QString::fromUtf8(valores[i].rotulo),
                fonte(16), kRotulo);
        escreve(p, QRect(cel.left(), cel.top() + 20, cel.width(), 36), dentro, valores[i].valor, fonte(30, true),
                i == 5 ? kTotal : kTexto);
    }
}

void desenhaMarca(QPainter &p, QChar lado, Marca m)
{
    // Indexed by the enum's value, so this list must follow the order of Marca: Ganha, Queima,
    // Desc.
    static const char *const textos[] = {"VENCEDOR", "QUEIMOU", "DESCLASSIFICADO"};
    const QRect r = areaMarca(lado);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(corMarca(m)));
    p.drawRect(r);
    escreve(p, r.adjusted(10, 0, -10, 0), Qt::AlignHCenter, QString::fromLatin1(textos[int(m)]), fonte(16, true),
            Qt::white);
}

}  // namespace

QRect areaMarca(QChar lado)
{
    const QRect pn = painel(lado);
    const int w = 216, h = 30;
    // Lane A's 216x30 box ends at the panel's inner right edge, starting at x 762, and lane B's
    // starts at x 22; both sit 94 pixels below the panel top, just under the car number.
    return QRect(lado == QLatin1Char('A') ? pn.right() - 14 - w + 1 : pn.left() + 14, pn.top() + 94, w, h);
}

QRgb corMarca(Marca m)
{
    switch (m) {
    case Marca::Ganha:
        return qRgb(20, 160, 60);
    case Marca::Queima:
        return qRgb(210, 30, 30);
    case Marca::Desc:
        return qRgb(235, 130, 0);
    }
    // Reached only for a value outside the three enumerators.
    return qRgb(255, 255, 255);
}

QImage fundoFaixa()
{
    QImage img = carrega(QStringLiteral("fundo_video.png"), kTamanhoFaixa);
    if (!img.isNull())
        return img;
    img = QImage(kTamanhoFaixa, QImage::Format_RGB32);
    // The black fill matters: pretoTransparente later turns every pure black pixel transparent, so
    // the area around the panels becomes see-through. A background file's pure black pixels become
    // transparent the same way.
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (QChar lado : {QLatin1Char('A'), QLatin1Char('B')}) {
        const QRect r = painel(lado);
        QPainterPath caixa;
        caixa.addRoundedRect(r, 14, 14);
        p.fillPath(caixa, kPainel);
        // The lane's colour along its outer edge.
        const QColor cor = lado == QLatin1Char('A') ? QColor(230, 90, 40) : QColor(40, 130, 230);
        // The stripe is 7 pixels wide on the panel's outer edge (the right edge for lane A, the
        // left edge for lane B) and stops 14 pixels short of the top and bottom.
        const int x = lado == QLatin1Char('A') ? r.right() - 6 : r.left();
        p.fillRect(QRect(x, r.top() + 14, 7, r.height() - 28), cor);
    }
    return img;
}

QImage pretoTransparente(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            linha[x] = (linha[x] & 0x00ffffffu) == 0 ? 0u : (linha[x] | 0xff000000u);
    }
    return out;
}

QImage desenhaFaixa(const Faixa &f, const QImage &fundo)
{
    // Painting goes to this converted image, so the background passed in is left as it was and can
    // be reused for the next strip.
    QImage img = fundo.convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing);
        if (f.temA)
            desenhaLado(p, QLatin1Char('A'), f.a);
        if (f.temB)
            desenhaLado(p, QLatin1Char('B'), f.b);
        const struct {
            bool on;
            QChar lado;
            Marca m;
        } marcas[] = {{f.ganhaA, QLatin1Char('A'), Marca::Ganha},  {f.queimaA, QLatin1Char('A'), Marca::Queima},
                      {f.descA, QLatin1Char('A'), Marca::Desc},    {f.ganhaB, QLatin1Char('B'), Marca::Ganha},
                      {f.queimaB, QLatin1Char('B'), Marca::Queima}, {f.descB, QLatin1Char('B'), Marca::Desc}};
        // Marks come after the lane text so they sit on top. All marks of one lane share its
        // areaMarca box, so when several flags are set the last one in this list wins: Desc over
        // Queima over Ganha.
        for (const auto &m : marcas)
            if (m.on)
                desenhaMarca(p, m.lado, m.m);
    }
    return pretoTransparente(img);
}

QImage fundoCartao()
{
    QImage img = carrega(QStringLiteral("fundo_veiculo.jpg"), kTamanhoCartao);
    if (!img.isNull())
        return img;
    img = QImage(kTamanhoCartao, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, kTamanhoCartao.height());
    g.setColorAt(0, QColor(12, 16, 30));
    g.setColorAt(1, QColor(38, 48, 78));
    p.fillRect(img.rect(), g);
    p.fillRect(QRect(0, 0, kTamanhoCartao.width(), 110), QColor(200, 40, 30));
    p.fillRect(QRect(0, 110, kTamanhoCartao.width(), 6), QColor(255, 210, 40));
    return img;
}

QImage desenhaCartao(const Cartao &c, const QImage &foto, const QImage &fundo)
{
    QImage img = fundo.convertToFormat(QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int w = kTamanhoCartao.width();
    escreve(p, QRect(30, 10, w - 60, 44), Qt::AlignLeft, c.campeonato, fonte(34, true), Qt::white);
    escreve(p, QRect(30, 58, w - 260, 40), Qt::AlignLeft, c.evento, fonte(26), Qt::white);
    escreve(p, QRect(w - 230, 58, 200, 40), Qt::AlignRight, fmt::dateForm(c.data), fonte(26, true), Qt::white);

    const QRect moldura(30, 140, 500, 420);
    // The translucent fill darkens the frame area, so the frame still shows when the photo is
    // missing or narrower than the frame.
    p.fillRect(moldura, QColor(0, 0, 0, 90));
    if (!foto.isNull()) {
        // The photo is scaled to fit inside the frame and then centred: a 1000x500 photo becomes
        // 500x250 and is drawn at (30, 225).
        const QImage cabe = foto.scaled(moldura.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(moldura.left() + (moldura.width() - cabe.width()) / 2,
                    moldura.top() + (moldura.height() - cabe.height()) / 2, cabe);
    }

    const int x = 560, larg = w - x - 30;
    escreve(p, QRect(x, 136, larg, 50), Qt::AlignLeft, c.piloto, fonte(38, true), Qt::white);
    // The car number gets a 180-pixel box, and the vehicle text starts right after it, 6 pixels
    // lower.
    escreve(p, QRect(x, 188, 180, 50), Qt::AlignLeft, QStringLiteral("#") + c.placa, fonte(44, true), kTotal);
    escreve(p, QRect(x + 180, 194, larg - 180, 40), Qt::AlignLeft, c.veiculo, fonte(26), kTexto);
    escreve(p, QRect(x, 240, larg, 34), Qt::AlignLeft, c.sigla + QStringLiteral(" - ") + c.categoria, fonte(24),
            kRotulo);
    const struct {
        const char *rotulo;
        QString valor;
    } linhas[] = {
        {"Reação:", valorTempo(c.reacao)},      {"60 ft:", valorTempo(c.tpes)},   {"100 m:", valorTempo(c.t100)},
        {"Vel Km/h:", valorVelocidade(c.velFinal)}, {"201m:", valorTempo(c.tpista)}, {"Total (R+P):", valorTempo(c.tfinal)},
    };
    for (int i = 0; i < 6; ++i) {
        const int y = 290 + i * 46;
        // Rows are 46 pixels apart with alternating shading, the even rows brighter. The sixth row
        // starts at y 520 and ends at 562, inside the 600-pixel card.
        p.fillRect(QRect(x, y, larg, 42), QColor(255, 255, 255, i % 2 ? 18 : 34));
        escreve(p, QRect(x + 12, y, 200, 42), Qt::AlignLeft, QString::fromUtf8(linhas[i].rotulo), fonte(24), kRotulo);
        escreve(p, QRect(x + 212, y, larg - 224, 42), Qt::AlignRight, linhas[i].valor, fonte(30, true),
                i == 5 ? kTotal : Qt::white);
    }
    return img;
}

bool gravaImagem(const QImage &image, const QString &path, const char *format, int quality, QString *erro)
{
    // Not QSaveFile: its commit waits for the disk (fsync) on every file,
    // which made a whole event's strips several times slower. The rename
    // alone is what keeps a reader from seeing half a picture.
    const QString temporario = path + QStringLiteral(".tmp");
    QFile arquivo(temporario);
    QString motivo;
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        motivo = arquivo.errorString();
    } else {
        bool escrito;
        // PNG bypasses QImageWriter and ignores quality; any other format name goes to
        // QImageWriter together with the quality.
        if (qstrcmp(format, "png") == 0) {
            escrito = escrevePng(image, &arquivo, &motivo);
        } else {
            QImageWriter w(&arquivo, format);
            w.setQuality(quality);
            escrito = w.write(image);
            if (!escrito)
                motivo = w.errorString();
        }
        // Errors from buffered writes may only appear when the file is closed, so the file's error
        // state is checked after close and before the rename.
        arquivo.close();
        if (escrito && arquivo.error() != QFileDevice::NoError) {
            escrito = false;
            motivo = arquivo.errorString();
        }
        // The rename runs only after the data is complete and the file is closed.
        if (escrito && std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(path).constData()) != 0) {
            escrito = false;
            motivo = QString::fromLocal8Bit(std::strerror(errno));
        }
        // A failed write or rename removes the temporary file; the file already at path is not
        // touched.
        if (!escrito)
            QFile::remove(temporario);
    }
    // The outcome is read from motivo, because a failed open reaches this point without ever
    // setting escrito.
    if (motivo.isEmpty())
        return true;
    // erro may be null, in which case the caller only gets false.
    if (erro)
        *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(path), motivo);
    return false;
}

bool criaPasta(const QString &path, QString *erro)
{
    // mkpath also returns true when the folder already exists, so an existing folder counts as
    // success.
    if (QDir().mkpath(path))
        return true;
    if (erro)
        *erro = QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(path));
    return false;
}

}  // namespace images
