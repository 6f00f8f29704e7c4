// Laying out and writing the printed layouts: a run ticket must come out at
// once after Salvar, and a full event's listing in about a second.

#include "Render.h"
#include "SampleData.h"
#include "TfrmPrintTicket.h"

#include <QApplication>
#include <QTemporaryDir>
#include "BenchMain.h"

namespace {

QTemporaryDir *g_dir = nullptr;

void BM_Ticket80ToPdf(benchmark::State &state)
{
    const TicketData d = samples::run();
    const QString path = g_dir->filePath("ticket.pdf");
    for (auto _ : state) {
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

void BM_Listing1000RowsToPdf(benchmark::State &state)
{
    const rpt::Report r = samples::listing(1000);
    const QString path = g_dir->filePath("listing.pdf");
    int pages = 0;
    for (auto _ : state) {
        const rpt::Document doc = r.layout();
        pages = int(doc.pages.size());
        if (!rpt::writePdf(doc, path))
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Listing1000RowsToPdf)->Unit(benchmark::kMillisecond);

void BM_Listing1000RowsToHtml(benchmark::State &state)
{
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
        static QTemporaryDir dir;
        g_dir = &dir;
    });
}
