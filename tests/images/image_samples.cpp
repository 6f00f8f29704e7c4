// The pictures shown in the README: two strips (a won pair; a jump start
// against a disqualification) and a vehicle card, from made-up runs.

#include "TimeDrawing.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

using namespace images;

namespace {

// Builds one made-up run in a fixed category, code and heat. The split times are fixed shares of
// the track time: 7.423 gives 2.004 (×0.27) and 5.048 (×0.68).
Corrida corrida(const char *piloto, const char *placa, const char *status, double reacao, double tpista, double vel)
{
    Corrida c;
    c.piloto = QString::fromUtf8(piloto);
    c.placa = QString::fromUtf8(placa);
    c.status = QString::fromUtf8(status);
    c.categoria = QStringLiteral("TRAÇÃO TRASEIRA");
    c.sigla = QStringLiteral("TRA");
    c.bateria = QStringLiteral("2");
    c.reacao = reacao;
    c.tpes = tpista * 0.27;
    c.t100 = tpista * 0.68;
    c.tpista = tpista;
    c.velFinal = vel;
    // QByteArray's operator== compares the C string's bytes. A "Queimou" run totals 99.999. Any
    // other run totals its reaction plus its track time, e.g. 0.231 + 7.423 = 7.654.
    c.tfinal = status == QByteArray("Queimou") ? 99.999 : reacao + tpista;
    return c;
}

// Saves through gravaImagem. On failure it prints the message gravaImagem filled in to stderr and
// returns false, so main can chain the saves with &&.
bool grava(const QImage &img, const QString &path, const char *format, int quality)
{
    QString erro;
    if (gravaImagem(img, path, format, quality, &erro))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(erro));
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    // Picks the offscreen platform unless one was already set, so the images can be drawn without
    // a display. It must be set before QGuiApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The first argument, if given, names the output folder. Otherwise the folder compiled in as
    // VELARDA_DOCS_IMAGES is used, and mkpath creates it if it is missing.
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VELARDA_DOCS_IMAGES);
    QDir().mkpath(pasta);

    Faixa par;
    par.temA = par.temB = true;
    par.a = corrida("JOÃO CARLOS D'ÁVILA", "127", "Valido", 0.231, 7.423, 187.4);
    par.b = corrida("TIGRÃO", "88", "Valido", 0.254, 7.512, 185.0);
    par.ganhaA = true;
    Faixa marcas;
    marcas.temA = marcas.temB = true;
    marcas.a = corrida("MARIA DA CONCEIÇÃO", "12", "Queimou", -0.05, 7.9, 180.2);
    marcas.b = corrida("PEDRO SOUZA", "34", "Desclass", 0.3, 7.7, 181.0);
    // Both lanes are out, so this strip carries a jump-start mark on A and a disqualification mark
    // on B instead of a winner.
    marcas.queimaA = marcas.descB = true;

    Cartao c;
    c.campeonato = QStringLiteral("CAMPEONATO PAULISTA DE ARRANCADA 2026");
    c.evento = QStringLiteral("3ª ETAPA");
    c.data = QDate(2026, 11, 29);
    c.piloto = par.a.piloto;
    c.placa = par.a.placa;
    c.veiculo = QStringLiteral("OPALA SS 4.1");
    c.sigla = par.a.sigla;
    c.categoria = par.a.categoria;
    c.temCorrida = true;
    c.reacao = par.a.reacao;
    c.tpes = par.a.tpes;
    c.t100 = par.a.t100;
    c.velFinal = par.a.velFinal;
    c.tpista = par.a.tpista;
    // The card repeats lane A's run from the won pair, so its values match the first strip.
    c.tfinal = par.a.tfinal;
    // A stand-in for the car's photo.
    QImage foto(640, 480, QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it finishes with the image before the image
        // is handed to desenhaCartao.
        QPainter p(&foto);
        QLinearGradient g(0, 0, 0, 480);
        g.setColorAt(0, QColor(120, 170, 220));
        g.setColorAt(1, QColor(70, 70, 70));
        p.fillRect(foto.rect(), g);
        p.setBrush(QColor(180, 20, 20));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRect(90, 250, 460, 110), 40, 40);
        p.setBrush(QColor(20, 20, 20));
        p.drawEllipse(QPoint(190, 360), 50, 50);
        p.drawEllipse(QPoint(450, 360), 50, 50);
    }
    // Because of && short-circuiting, a failed save skips the later ones and the program exits
    // with 1. PNG is saved with quality -1, the format's default, and JPEG with kQualidadeJpeg.
    const bool ok = grava(desenhaFaixa(par, fundoFaixa()), pasta + QStringLiteral("/faixa_par.png"), "png", -1) &&
                    grava(desenhaFaixa(marcas, fundoFaixa()), pasta + QStringLiteral("/faixa_marcas.png"), "png", -1) &&
                    grava(desenhaCartao(c, foto, fundoCartao()), pasta + QStringLiteral("/cartao.jpg"), "jpeg",
                          kQualidadeJpeg);
    return ok ? 0 : 1;
}
