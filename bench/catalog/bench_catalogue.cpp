// A department's catalogue of 100 000 materials (made-up names and values, not figures of any
// norm): the first read, a later open with the files unchanged, the picker opened, one
// keystroke in its filter (narrowing and widening), and `kvr catalogue list` as a user runs it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include "catalog/Catalogue.h"
#include "catalog/CataloguePicker.h"

namespace {

constexpr int kRows = 100000;

struct Tree {
    QTemporaryDir root;
    QString file;
    Tree() {
        const QString folder = root.filePath(QStringLiteral("home/kvr/catalogues"));
        QDir().mkpath(folder);
        QDir().mkpath(root.filePath(QStringLiteral("system")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath(QStringLiteral("system"))));
        const char* const kinds[] = {
            "Кладка из кирпича", "Плита", "Раствор", "Бетон", "Маты", "Панель", "Лист", "Засыпка"};
        const char* const parts[] = {"глиняного", "силикатного", "лёгкого",       "плотного",
                                     "пористого", "ячеистого",   "керамического", "минерального"};
        QByteArray text =
            "Название;Плотность;Теплоёмкость;Теплопроводность А;Теплопроводность Б;"
            "Паропроницаемость;Источник\n";
        for (int i = 0; i < kRows; ++i)
            text += QByteArray(kinds[i % 8]) + ' ' + parts[(i / 8) % 8] + " марки " +
                    QByteArray::number(i) + ';' + QByteArray::number(500 + i % 1500) + ";0,84;0," +
                    QByteArray::number(100 + i % 800) + ";0," + QByteArray::number(120 + i % 800) +
                    ";0,1" + QByteArray::number(i % 9) + ";таблица " + QByteArray::number(i % 40) +
                    '\n';
        file = folder + QStringLiteral("/materials.csv");
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) qFatal("no catalogue");
    }
};

Tree& tree() {
    static Tree t;
    return t;
}

const kvr::MaterialFill kRosna{{kvr::MaterialValue::Conductivity, kvr::MaterialValue::Permeability,
                                kvr::MaterialValue::Thickness}};

// The file read, merged and its search keys computed: what the first open pays.
void BM_CatalogueFirstRead(benchmark::State& state) {
    tree();
    for (auto _ : state) {
        QString error;
        kvr::Catalogue c;
        const auto f = kvr::readCatalogueFile(tree().file, &error);
        kvr::mergeCatalogue(c, *f);
        kvr::computeSearchKeys(c);
        benchmark::DoNotOptimize(c.materials.size());
    }
}
BENCHMARK(BM_CatalogueFirstRead)->Unit(benchmark::kMillisecond);

// Every later open with the files unchanged: their times and sizes looked at, nothing read.
void BM_CatalogueKeptOpen(benchmark::State& state) {
    tree();
    kvr::loadCatalogue();
    for (auto _ : state) benchmark::DoNotOptimize(kvr::loadCatalogue().get());
}
BENCHMARK(BM_CatalogueKeptOpen)->Unit(benchmark::kMicrosecond);

// The picker opened on the kept catalogue and shown, its first rows laid out.
void BM_PickerOpen(benchmark::State& state) {
    const auto c = kvr::loadCatalogue();
    for (auto _ : state) {
        kvr::CataloguePicker picker(c, kRosna);
        picker.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(picker.shownEntries());
    }
}
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond);

// One keystroke in the filter: a letter typed on (narrowing the last match), then deleted
// (all rows searched again); each iteration is two keystrokes.
void BM_PickerKeystroke(benchmark::State& state) {
    const auto c = kvr::loadCatalogue();
    kvr::CataloguePicker picker(c, kRosna);
    picker.show();
    QApplication::processEvents();
    auto* filter = picker.findChild<QLineEdit*>(QStringLiteral("filter"));
    filter->setText(QStringLiteral("кирпич"));
    QApplication::processEvents();
    for (auto _ : state) {
        filter->insert(QStringLiteral("а"));
        QApplication::processEvents();
        filter->backspace();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["shown"] = picker.shownEntries();
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond);

// `kvr catalogue list` of the 100 000 materials and the built-in entries, a program started.
void BM_ListCommand(benchmark::State& state) {
    tree();
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral(KVR_BINARY), {"catalogue", "list"});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) state.SkipWithError("list failed");
    }
}
BENCHMARK(BM_ListCommand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
