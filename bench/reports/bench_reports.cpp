// Laying out and writing the printed layouts: a run ticket must come out at
// once after Salvar, and a full event's listing in about a second (beside
// the same rows laid out bare into a PDF).

#include "Render.h"
#include "SampleData.h"
#include "TfrmPrintTicket.h"

#include <QApplication>
#include <QTemporaryDir>
#include "BareListing.h"
#include "BenchMain.h"

namespace {

// Points at the static directory that main's callback hands to runBenchmarks. Every benchmark
// below dereferences it, so it must be set before any of them runs.
QTemporaryDir *g_dir = nullptr;

void BM_Ticket80ToPdf(benchmark::State &state)
{
    const TicketData d = samples::run();
    const QString path = g_dir->filePath("ticket.pdf");
    for (auto _ : state) {
        // The form and its document are built inside the loop, so each timing covers the layout as
        // well as the PDF write, which overwrites the same file each time.
        const rpt::Document doc = TfrmPrintTicket(d).document();
        if (!rpt::writePdf(doc, path))
            state.SkipWithError("PDF not written");
    }
}
BENCHMARK(BM_Ticket80ToPdf)->Unit(benchmark::kMillisecond);

void BM_Ticket57ToPdf(benchmark::State &state)
{
    const TicketData d = samples::run();
    const QString path = g_dir->filePath("ticket57.pdf");
    for (auto _ : state) {
        // The 57 layout also takes a lane, given here as 'A'. Otherwise it is the same data and
        // loop as the 80 ticket.
        const rpt::Document doc = TfrmPrintTicket57(d, QLatin1Char('A')).document();
        if (!rpt::writePdf(doc, path))
            state.SkipWithError("PDF not written");
    }
}
BENCHMARK(BM_Ticket57ToPdf)->Unit(benchmark::kMillisecond);

void BM_Listing1000RowsLayout(benchmark::State &state)
{
    const rpt::Report r = samples::listing(1000);
    int pages = 0;
    for (auto _ : state)
        pages = int(r.layout().pages.size());
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Listing1000RowsLayout)->Unit(benchmark::kMillisecond);

// The same rows as the sample listing (25 a category), laid out bare.
BareListing bareListing(int rows)
{
    BareListing l;
    l.title = QStringLiteral("Pilotos Inscritos");
    l.picture = samples::logo();
    l.heads = {QStringLiteral("NUM"), QStringLiteral("Piloto"), QStringLiteral("Veiculo"), QStringLiteral("Cidade"),
               QStringLiteral("Equipe / Mecanica")};
    l.widthsMm = {15, 60, 45, 35, 43};
    for (int row = 0; row < rows; ++row) {
        // Every 25th row (0, 25, 50, …) opens a category heading. For example, row 30 falls in
        // category 30/25+1 = 2 and is numbered 30%25+1 = 6º.
        if (row % 25 == 0)
            l.rows.append({{QStringLiteral("Categoria %1").arg(row / 25 + 1)}, 7, 10, true});
        BareRow r{{QString::number(row % 25 + 1) + QStringLiteral("º"),
                   QStringLiteral("PILOTO DE TESTE NÚMERO %1").arg(row + 1), QStringLiteral("VEÍCULO %1").arg(row % 37),
                   QStringLiteral("SÃO PAULO"), QStringLiteral("EQUIPE %1").arg(row % 11)},
                  4.6};
        // A rule goes under the 25th row of each category and under the last row. With 1000 rows,
        // row 999 is both.
        r.lineBelow = row % 25 == 24 || row == rows - 1;
        l.rows.append(r);
    }
    l.rows.append({{QStringLiteral("Total Inscritos: %1").arg(rows)}, 8, 9, true});
    return l;
}

// The listing laid out and written, then the same rows laid out bare into a
// PDF, alternating in each iteration.
void BM_Listing1000RowsToPdf(benchmark::State &state)
{
    const rpt::Report r = samples::listing(1000);
    int pages = 0;
    // Both lambdas run in each iteration. Pages comes only from the report's own layout, not from
    // the bare one.
    alternate(
        state,
        [&] {
            const rpt::Document doc = r.layout();
            pages = int(doc.pages.size());
            if (!rpt::writePdf(doc, g_dir->filePath("listing.pdf")))
                state.SkipWithError("PDF not written");
        },
        [&] {
            if (!writeBarePdf(bareListing(1000), g_dir->filePath("listing-base.pdf")))
                state.SkipWithError("the floor's PDF not written");
        });
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Listing1000RowsToPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_Listing1000RowsToHtml(benchmark::State &state)
{
    // The layout is built once, outside the loop, so only the HTML write is timed.
    const rpt::Document doc = samples::listing(1000).layout();
    const QString path = g_dir->filePath("listing.html");
    for (auto _ : state)
        if (!rpt::writeHtml(doc, path))
            state.SkipWithError("HTML not written");
}
BENCHMARK(BM_Listing1000RowsToHtml)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        // Static, so the directory outlives this callback and stays in place for every benchmark
        // that writes into it.
        static QTemporaryDir dir;
        g_dir = &dir;
    });
}
