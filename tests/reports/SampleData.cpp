/*
 * Builds fixed, filled-in data for every printed layout and turns it into named documents. run,
 * logo, organizador, evento and ficha return plain values, and listing builds an rpt::Report from
 * band callbacks. classificacao derives times, speeds and statuses from loop indices, so the same
 * arguments always give the same cars. all() feeds these values to the ticket, form,
 * classification and listing builders in a fixed order and appends rankings() last. Print times
 * and dates are constants, so repeated runs give identical pages.
 */
#include "SampleData.h"

#include "TfrmPintInscrissao.h"
#include "TfrmPrintTicket.h"

#include <QPainter>

using rpt::Band;
using rpt::Style;

namespace samples {

// Lane a is a valid run and lane b a false start. The times are already formatted with a decimal
// comma, and only tfinal is kept as a number.
TicketData run()
{
    TicketData d;
    d.organizador = QStringLiteral("AUTO CLUBE DE ARRANCADA");
    d.campeonato = QStringLiteral("CAMPEONATO PAULISTA 2024");
    d.patrocinador = QStringLiteral("OFICINA DO ZÉ - PEÇAS E SERVIÇOS");
    d.evento = QStringLiteral("3ª ETAPA");
    d.local = QStringLiteral("AUTÓDROMO DE INTERLAGOS");
    d.comprimentoPista = 201;
    d.s50m = QStringLiteral("100M");
    d.s100m = QStringLiteral("201M");
    d.impresso = QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7));

    d.a.codVeiculo = 11;
    d.a.tfinal = 7.654;
    d.a.piloto = QStringLiteral("JOÃO D'ÁVILA");
    d.a.veiculo = QStringLiteral("GOL GTI");
    d.a.placa = QStringLiteral("127");
    d.a.sigla = QStringLiteral("DT4");
    d.a.categoria = QStringLiteral("DIANTEIRA TURBO 4 CIL");
    d.a.bateria = QStringLiteral("2");
    d.a.reacao = QStringLiteral("0,231");
    d.a.sessentaPes = QStringLiteral("1,812");
    d.a.t50 = QStringLiteral("4,111");
    d.a.t100 = QStringLiteral("5,222");
    d.a.pista = QStringLiteral("7,423");
    d.a.velFinal = QStringLiteral("187,4");
    d.a.total = QStringLiteral("7,654");
    d.a.status = QStringLiteral("Valido");

    d.b.codVeiculo = 12;
    d.b.tfinal = 8.901;
    d.b.piloto = QStringLiteral("MARIA SOUZA");
    d.b.veiculo = QStringLiteral("OPALA SS");
    d.b.placa = QStringLiteral("88");
    d.b.sigla = QStringLiteral("TS6");
    d.b.categoria = QStringLiteral("TRASEIRA 6 CIL");
    d.b.bateria = QStringLiteral("3");
    d.b.reacao = QStringLiteral("0,456");
    d.b.sessentaPes = QStringLiteral("2,013");
    d.b.t50 = QStringLiteral("4,999");
    d.b.t100 = QStringLiteral("6,333");
    d.b.pista = QStringLiteral("8,445");
    d.b.velFinal = QStringLiteral("160,2");
    d.b.total = QStringLiteral("8,901");
    d.b.status = QStringLiteral("Queimou");
    return d;
}

// RGB32 has no alpha and starts uninitialised, so the image is filled white before drawing. The
// ellipse sits 20 px inside each edge with an 18 px red pen, and "ACA" is centred over it.
QImage logo()
{
    QImage img(600, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 20, 20), 18));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(20, 20, 560, 260));
    QFont f(QString::fromLatin1(rpt::kDefaultFamily));
    f.setPixelSize(90);
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("ACA"));
    return img;
}

// Fields are positional, so their order must follow the declaration of reports::Organizador: name,
// site, phone, email.
reports::Organizador organizador()
{
    return {QStringLiteral("AUTO CLUBE DE ARRANCADA"), QStringLiteral("www.autoclubearrancada.com.br"),
            QStringLiteral("(11) 3333-4444"), QStringLiteral("contato@autoclubearrancada.com.br")};
}

reports::EventoAtual evento()
{
    return {QStringLiteral("CAMPEONATO PAULISTA 2024"), QStringLiteral("3ª ETAPA"),
            QStringLiteral("AUTÓDROMO DE INTERLAGOS"), QDate(2024, 3, 5)};
}

// The event fields are copied from evento(), so the form shows the same championship, stage, place
// and date as the other samples.
FichaInscricao ficha()
{
    FichaInscricao f;
    const reports::EventoAtual ev = evento();
    f.campeonato = ev.campeonato;
    f.evento = ev.evento;
    f.local = ev.local;
    f.data = ev.data;
    f.placa = QStringLiteral("127");
    f.piloto = QStringLiteral("JOÃO D'ÁVILA GONÇALVES");
    f.veiculo = QStringLiteral("GOL GTI 2.0 TURBO");
    f.cidade = QStringLiteral("SÃO JOSÉ DOS CAMPOS");
    f.cpf = QStringLiteral("123.456.789-09");
    f.cnh = QStringLiteral("01234567890");
    f.categorias = {{QStringLiteral("DT4"), QStringLiteral("DIANTEIRA TURBO 4 CILINDROS")},
                    {QStringLiteral("TL"), QStringLiteral("TURISMO LIVRE")},
                    {QStringLiteral("SK"), QStringLiteral("SHARK TANK")}};
    return f;
}

rpt::Report listing(int rows)
{
    rpt::Report r;
    r.title = QStringLiteral("Pilotos Inscritos");
    r.page = reports::paginaA4();
    // The last column of the header and the detail takes whatever width is left after 155, so the
    // table always fills the content width.
    const double w = r.page.contentWidth();
    reports::Cabecalho cab;
    cab.logo = logo();
    cab.titulo = QStringLiteral("Pilotos Inscritos");
    cab.comOrganizador = true;
    cab.organizador = organizador();
    cab.evento = evento();
    r.pageHeader = reports::pageHeader(cab);
    r.columnHeader = [w](Band &b) {
        b.height = 6;
        const Style head = Style().bold().ink(Qt::white).fill(Qt::black).pad(0.5);
        b.text(QRectF(0, 0, 15, 5), QStringLiteral("NUM"), head);
        b.text(QRectF(15, 0, 60, 5), QStringLiteral("Piloto"), head);
        b.text(QRectF(75, 0, 45, 5), QStringLiteral("Veiculo"), head);
        b.text(QRectF(120, 0, 35, 5), QStringLiteral("Cidade"), head);
        b.text(QRectF(155, 0, w - 155, 5), QStringLiteral("Equipe / Mecanica"), head);
    };
    // The key row / 25 starts a new group every 25 rows. With 60 rows, rows 0 to 24 give
    // "Categoria 1", 25 to 49 give "Categoria 2", and the last 10 give "Categoria 3".
    r.groups.append(rpt::Group{
        [](int row) { return QString::number(row / 25); },
        [](Band &b, int row) {
            b.height = 7;
            b.text(QRectF(0, 1.5, 120, 5), QStringLiteral("Categoria %1").arg(row / 25 + 1),
                   Style().size(10).bold());
        },
        [w](Band &b, int) {
            // The group footer is a short band holding only a thin rule across the full width.
            b.height = 3;
            b.hline(1, 0, w, 0.1);
        }});
    r.rowCount = rows;
    r.detail = [w](Band &b, int row) {
        b.height = 4.6;
        const Style s = Style().size(8).pad(0.3);
        // row % 25 + 1 restarts the position at 1 in each group, matching the group key.
        b.text(QRectF(0, 0, 15, 4.6), reports::posicao(row % 25 + 1), s);
        b.text(QRectF(15, 0, 60, 4.6), QStringLiteral("PILOTO DE TESTE NÚMERO %1").arg(row + 1), s);
        // The modulo values repeat vehicles and teams at different periods, so neighbouring rows
        // differ.
        b.text(QRectF(75, 0, 45, 4.6), QStringLiteral("VEÍCULO %1").arg(row % 37), s);
        b.text(QRectF(120, 0, 35, 4.6), QStringLiteral("SÃO PAULO"), s);
        b.text(QRectF(155, 0, w - 155, 4.6), QStringLiteral("EQUIPE %1").arg(row % 11), s);
    };
    // The summary prints the requested count, not a count of printed rows.
    r.summary = [rows](Band &b) {
        b.height = 8;
        b.text(QRectF(0, 2, 100, 5), QStringLiteral("Total Inscritos: %1").arg(rows), Style().bold());
    };
    reports::Rodape rod;
    // A fixed print time keeps the footer identical between runs.
    rod.impresso = QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7));
    rod.resultados = true;
    r.pageFooter = reports::pageFooter(rod);
    return r;
}

classif::Evento classifEvento()
{
    const reports::EventoAtual ev = evento();
    classif::Evento e;
    e.campeonato = ev.campeonato;
    e.evento = ev.evento;
    e.local = ev.local;
    e.data = ev.data;
    // A 201 track, with labels for the two intermediate marks.
    e.comprimento = 201;
    e.s50m = QStringLiteral("100M");
    e.s100m = QStringLiteral("201M");
    e.impresso = QDateTime(QDate(2024, 3, 5), QTime(23, 41, 7));
    return e;
}

QList<classif::Categoria> classificacao(int categories, int cars, int runs)
{
    static const char *const siglas[] = {"DT4", "TS6", "TL", "DA", "TT8", "PRO", "4X4", "STR"};
    static const char *const nomes[] = {"DIANTEIRA TURBO 4 CILINDROS", "TRASEIRA ASPIRADA 6 CILINDROS",
                                        "TURISMO LIVRE", "DIANTEIRA ASPIRADA", "TRASEIRA TURBO 8 CILINDROS",
                                        "PRÓ STREET", "TRAÇÃO INTEGRAL", "STREET ORIGINAL"};
    static const char *const pilotos[] = {"JOÃO D'ÁVILA", "MARIA DA CONCEIÇÃO", "JOSÉ GONÇALVES", "ANA LÚCIA BRAGANÇA",
                                          "PEDRO ALCÂNTARA", "LUÍS FERNANDO", "CÉLIA MAGALHÃES", "ANTÔNIO CÂNDIDO"};
    static const char *const carros[] = {"GOL GTI", "OPALA SS", "FUSCA 1600", "CHEVETTE", "MAVERICK V8",
                                         "CAMARO", "PASSAT TS", "UNO TURBO"};
    QList<classif::Categoria> out;
    for (int c = 0; c < categories; ++c) {
        classif::Categoria cat;
        cat.codigo = c + 1;
        // Past eight categories, the sigla gets a suffix: c = 8 gives "DT41" and c = 9 gives
        // "TS61". Names repeat with period eight.
        cat.sigla = QString::fromUtf8(siglas[c % 8]) + (c >= 8 ? QString::number(c / 8) : QString());
        cat.categoria = QString::fromUtf8(nomes[c % 8]);
        for (int v = 0; v < cars; ++v) {
            classif::Veiculo car;
            // c * 1000 + v + 1 keeps codes distinct across categories while cars stays below 1000.
            car.codVeiculo = c * 1000 + v + 1;
            car.placa = QString::number(7 + v * 13 + c);
            car.piloto = QString::fromUtf8(pilotos[(v + c) % 8]);
            car.veiculo = QString::fromUtf8(carros[(v * 3 + c) % 8]);
            car.cidade = v % 2 ? QStringLiteral("SÃO JOSÉ DOS CAMPOS") : QStringLiteral("PORTO ALEGRE");
            car.equipe = QStringLiteral("EQUIPE %1").arg(QChar(QLatin1Char('A' + v % 5)));
            // two leaders tie; the last car is over a minute
            const double best = v == cars - 1 && cars > 2 ? 61.237 : 6.812 + 0.173 * std::max(0, v - 1);
            for (int r = 0; r < runs; ++r) {
                classif::Corrida run;
                run.codigo = r + 1;
                run.bateria = QString::number(r + 1);
                run.lado = r % 2 ? QStringLiteral("Direita") : QStringLiteral("Esquerda");
                run.hora = QTime(20, 0).addSecs(60 * (r * 17 + v));
                // Only the last run of every car with v % 3 == 2 is a false start, and it totals
                // 99.999.
                const bool queimou = r == runs - 1 && v % 3 == 2;
                run.status = queimou ? QStringLiteral("Queimou") : QStringLiteral("Valido");
                // Each later run is 0.041 slower, so run 1 is always a car's best valid time.
                const double total = queimou ? 99.999 : best + 0.041 * r;
                const double reacao = 0.211 + 0.013 * ((v + r) % 5);
                run.reacao = reacao;
                run.tpes = 1.702 + 0.01 * v;
                run.t50 = total * 0.52;
                run.t100 = total * 0.71;
                run.velFinal = 190.4 - 2.3 * v - r;
                run.tpista = total - reacao;
                run.tfinal = total;
                run.velInicial = 118 + v;
                car.corridas << run;
            }
            // "Valido" sorts above "Queimou", so valid runs come first, each status in run order.
            // The first run is then run 1 whenever it is valid.
            std::sort(car.corridas.begin(), car.corridas.end(),
                      [](const classif::Corrida &a, const classif::Corrida &b) {
                          return a.status != b.status ? a.status > b.status : a.codigo < b.codigo;
                      });
            // valor is the best time even with zero runs. Those cars leave temMelhor as
            // constructed.
            car.valor = best;
            if (!car.corridas.isEmpty()) {
                car.temMelhor = true;
                // With runs = 1, a car with v % 3 == 2 has only its false start, and the best-run
                // values come from it.
                car.melhorReacao = car.corridas.first().reacao;
                car.melhorPista = car.corridas.first().tpista;
            }
            cat.veiculos << car;
        }
        out << cat;
    }
    return out;
}

QList<Sample> all()
{
    QList<Sample> out;
    const TicketData d = run();
    out.append({QStringLiteral("ticket-80mm"), TfrmPrintTicket(d).document()});
    // A rolling-start copy of the same tickets, with other values in sessentaPes for this variant.
    TicketData lancada = d;
    lancada.largadaLancada = true;
    lancada.a.sessentaPes = QStringLiteral("121,3");
    lancada.b.sessentaPes = QStringLiteral("118,9");
    out.append({QStringLiteral("ticket-80mm-largada-lancada"), TfrmPrintTicket(lancada).document()});
    out.append({QStringLiteral("ticket-57mm-A"), TfrmPrintTicket57(d, QLatin1Char('A')).document()});
    out.append({QStringLiteral("ticket-57mm-B"), TfrmPrintTicket57(d, QLatin1Char('B')).document()});
    TicketData longo = d;
    // A pilot name much longer than any other, printed on the 57 mm ticket.
    longo.a.piloto = QStringLiteral("JOSÉ MARIA D'ÁVILA ALCÂNTARA GONÇALVES BRAGANÇA");
    out.append({QStringLiteral("ticket-57mm-nome-longo"), TfrmPrintTicket57(longo, QLatin1Char('A')).document()});
    // 60 rows give three groups: 25, 25 and 10.
    out.append({QStringLiteral("listagem-a4"), listing(60).layout()});
    TfrmPintInscrissao form({ficha()});
    form.setLogo(logo());
    out.append({QStringLiteral("ficha-de-inscricao"), form.document()});

    const classif::Evento ev = classifEvento();
    // The title uses the text of the first entry classif::entradas gives for a 201 track.
    const QString titulo = classif::titulo(0, classif::entradas(201, ev.s50m, ev.s100m).first().texto);
    // Three categories of six cars with four runs. Cars 0 and 1 tie, car 5 is over a minute, and
    // cars 2 and 5 have a false start in run 4.
    const QList<classif::Categoria> cats = classificacao(3, 6, 4);
    out.append({QStringLiteral("classificacao-uma-categoria"), classif::documento(ev, titulo, cats.first())});
    // One document per category appended into one, which prints every category in a single file.
    rpt::Document todas;
    for (const classif::Categoria &c : cats)
        todas.append(classif::documento(ev, titulo, c));
    out.append({QStringLiteral("classificacao-todas-categorias"), todas});
    classif::Evento rolling = ev;
    rolling.lancada = true;
    QList<classif::Categoria> rapidos = classificacao(1, 4, 3);
    // For the rolling start, the ranking value becomes the first run's final speed (190.4 − 2.3 ×
    // v): 190.4, 188.1, 185.8, 183.5, sorted fastest first.
    for (classif::Veiculo &v : rapidos.first().veiculos)
        v.valor = v.corridas.first().velFinal.toDouble();
    std::sort(rapidos.first().veiculos.begin(), rapidos.first().veiculos.end(),
              [](const classif::Veiculo &a, const classif::Veiculo &b) { return a.valor > b.valor; });
    out.append({QStringLiteral("classificacao-largada-lancada"),
                classif::documento(rolling, titulo, rapidos.first())});

    listagens::Cabecalho cab;
    cab.logo = logo();
    cab.organizador = organizador();
    cab.evento = evento();
    cab.impresso = QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7));
    QList<listagens::CategoriaLinha> linhas;
    // Zero cars and runs: only the eight category siglas and names are used.
    for (const classif::Categoria &c : classificacao(8, 0, 0))
        linhas.append({c.sigla, c.categoria});
    out.append({QStringLiteral("categorias"), listagens::categorias(cab, linhas)});
    QList<listagens::Inscrito> inscritos;
    const QList<classif::Categoria> umaCategoria = classificacao(1, 8, 0);
    for (const classif::Veiculo &v : umaCategoria.first().veiculos)
        inscritos.append({v.placa, v.piloto, v.veiculo, v.cidade, v.equipe});
    out.append({QStringLiteral("pilotos-por-categoria"),
                listagens::pilotos(cab, {QStringLiteral("DT4"), QStringLiteral("DIANTEIRA TURBO 4 CILINDROS"), 6.745,
                                         QStringLiteral("JOÃO D'ÁVILA")},
                                   inscritos)});
    out.append({QStringLiteral("informacoes-gerais"), listagens::infoEvento(cab)});
    // The rankings come last so their names follow the listings.
    out += rankings();
    return out;
}

}  // namespace samples
