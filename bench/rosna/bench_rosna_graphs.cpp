// The graphs of the moisture regime: the profile's cost beside the calculation it is part of,
// and the page "Rosna — графики" drawn on the screen's page image and into a PDF document,
// for the six-layer wall of the graphs' tests (the most points and labels).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "page/PageRender.h"
#include "page/PainterSurface.h"
#include "project/Project.h"
#include "project/ProjectJson.h"
#include "rosna/RosnaGraph.h"
#include "tests/support/ModuleLayout.h"

using namespace kvr;
using namespace kvr::rosna;

namespace {

const kvr::Project& calculated() {
    static const kvr::Project doc = [] {
        QFile f(QStringLiteral(KVR_FIXTURES "/rosna-graphs-six.json"));
        if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture rosna-graphs-six.json");
        QString error;
        const auto read = kvr::projectFromJson(
            QCborMap::fromJsonObject(QJsonDocument::fromJson(f.readAll()).object()), &error);
        if (!read) qFatal("fixture does not read: %s", qPrintable(error));
        kvr::Project p;
        p.open(*read);
        if (!p.calculate(kvr::rosna::RosnaModule).isEmpty()) qFatal("fixture does not calculate");
        return p;
    }();
    return doc;
}

void profile(benchmark::State& state) {
    const kvr::Project& doc = calculated();
    const RosnaResults& r = *kvr::rosna::state(doc).results();
    for (auto _ : state) {
        RosnaProfile p = rosnaProfile(kvr::rosna::model(doc), r);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(profile);

// The whole calculation, the profile included: what the profile adds to it.
void calculationWithProfile(benchmark::State& state) {
    const RosnaModel& m = kvr::rosna::model(calculated());
    for (auto _ : state) {
        RosnaOutcome out = calculateRosna(m);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(calculationWithProfile);

// Both graphs recorded, as a page pastes them.
void graphs(benchmark::State& state) {
    const kvr::Project& doc = calculated();
    const RosnaGraphStyle style{QFont(PainterSurface::typeface()), QLocale::c()};
    for (auto _ : state) {
        QPicture t = rosnaTemperaturePicture(kvr::rosna::model(doc),
                                             *kvr::rosna::state(doc).results(), style);
        QPicture p =
            rosnaPressurePicture(kvr::rosna::model(doc), *kvr::rosna::state(doc).results(), style);
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(graphs)->Unit(benchmark::kMillisecond);

// The viewer's page image at screen resolution.
void pageOnScreen(benchmark::State& state) {
    const kvr::PageDrawing draw = calculated().drawing(kvr::rosnaGraphsPage());
    for (auto _ : state) {
        auto page = kvr::renderPageImage(draw, kvr::pdfPageGeometry(), 96);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(pageOnScreen)->Unit(benchmark::kMillisecond);

// The same page as a PDF document, the code path of printing.
void pageInPdf(benchmark::State& state) {
    const kvr::PageDrawing draw = calculated().drawing(kvr::rosnaGraphsPage());
    for (auto _ : state) {
        QString error;
        QByteArray pdf = kvr::pdfDocument(draw, &error);
        benchmark::DoNotOptimize(pdf);
    }
}
BENCHMARK(pageInPdf)->Unit(benchmark::kMillisecond);

}  // namespace
