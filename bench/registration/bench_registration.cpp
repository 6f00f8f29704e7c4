// The vehicle window and the vehicle search on a season's championship:
// 2,000 cars, each with a photo under "fotos".

#include "BenchMain.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "FirebirdEnv.h"
#include "NamedQuery.h"
#include "ProgramFolder.h"
#include "TDM.h"
#include "TestDatabase.h"
#include "TfrmBuscaPiloto.h"
#include "TfrmCadVeiculo.h"

namespace {

struct Season {
    QTemporaryDir folder;
    std::unique_ptr<TestDatabase> db;
    TDM dm;
    int vehicles = 0;

    Season()
    {
        setProgramFolder(folder.path() + QLatin1Char('/'));
        db = std::make_unique<TestDatabase>(schema::SeedSize::Season);
        dm.openDatabase(db->path());
        QSqlQuery q(dm.database());
        q.exec(QStringLiteral("select min(codigo) from campeonato"));
        q.next();
        const int camp = q.value(0).toInt();
        q.exec(QStringLiteral("select first 1 codigo from evento where cod_campeonato=%1 order by data desc").arg(camp));
        q.next();
        dm.qryEvento->setParam(QStringLiteral("codigo"), q.value(0));
        dm.qryCampeonato->setParam(QStringLiteral("codigo"), camp);
        dm.qryCampeonato->open();

        // The season has 1,000 cars per championship: the other one's cars
        // join this one, for a championship of 2,000.
        q.exec(QStringLiteral("insert into veiculo (placa, veiculo, piloto, cidade, equipe, email, celular, cpf, "
                              "cod_campeonato) select placa, veiculo, piloto, cidade, equipe, email, celular, cpf, %1 "
                              "from veiculo where cod_campeonato<>%1").arg(camp));
        // One 600-pixel photo, copied for every car of the championship.
        QImage photo(600, 400, QImage::Format_RGB888);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPEG", 90);
        QDir().mkpath(programFolder() + QStringLiteral("fotos/%1").arg(camp));
        q.exec(QStringLiteral("select codigo from veiculo where cod_campeonato=%1").arg(camp));
        while (q.next()) {
            QFile f(dm.photoPath(q.value(0).toInt()));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            ++vehicles;
        }
    }
};

Season &season()
{
    return keptForTheRun<Season>();
}

}  // namespace

// From the menu: the list of the championship's cars opened and the first
// car's photo shown.
static void BM_OpenVehicleWindow(benchmark::State &state)
{
    Season &s = season();
    s.dm.fotoFlag = QStringLiteral("s");
    for (auto _ : state) {
        s.dm.qryVeiculo->close();
        s.dm.qryVeiculo->setSql(TfrmCadVeiculo::sqlPorPiloto());
        TfrmCadVeiculo window(&s.dm);
        benchmark::DoNotOptimize(window.query()->recordCount());
    }
    s.dm.fotoFlag = QStringLiteral("n");
    state.counters["vehicles"] = s.vehicles;
}
BENCHMARK(BM_OpenVehicleWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

// One key typed into the picker's search box: the list rebuilt and shown.
static void BM_PickerSearchPerKey(benchmark::State &state)
{
    Season &s = season();
    TfrmBuscaPiloto picker(&s.dm);
    auto *box = picker.findChild<QLineEdit *>(QStringLiteral("edtPesquisa"));
    const QStringList typed = {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("105"),
                               QStringLiteral("J"), QStringLiteral("JO"), QStringLiteral("JOS")};
    int i = 0;
    for (auto _ : state) {
        box->setText(typed.at(i++ % typed.size()));
        picker.edtPesquisaKeyUp();
        benchmark::DoNotOptimize(picker.qryBusca->recordCount());
    }
}
BENCHMARK(BM_PickerSearchPerKey)->Unit(benchmark::kMillisecond)->Iterations(60);

// The same key in the vehicle window, where moving to the first row found
// also loads that car's inscriptions and photo.
static void BM_WindowSearchPerKey(benchmark::State &state)
{
    Season &s = season();
    s.dm.fotoFlag = QStringLiteral("s");
    TfrmCadVeiculo window(&s.dm);
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("edtPesquisa"));
    const QStringList typed = {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("105"),
                               QStringLiteral("J"), QStringLiteral("JO"), QStringLiteral("JOS")};
    int i = 0;
    for (auto _ : state) {
        box->setText(typed.at(i++ % typed.size()));
        window.edtPesquisaKeyUp();
        benchmark::DoNotOptimize(window.query()->recordCount());
    }
    s.dm.fotoFlag = QStringLiteral("n");
}
BENCHMARK(BM_WindowSearchPerKey)->Unit(benchmark::kMillisecond)->Iterations(60);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { prepareSharedFirebirdEngine(); });
}
