/*
 * Times the Volna calculation and three outputs made from its results: the graph picture, the text
 * page and the page image. All four start from the same wall, so their costs can be compared. The
 * output benchmarks calculate once before their loop and dereference the results untested, so the
 * model must be one that calculates.
 */
#include <benchmark/benchmark.h>

#include <QPainter>

#include "page/PageRender.h"
#include "page/TextSurface.h"
#include "tests/support/Models.h"
#include "volna/VolnaCalc.h"
#include "volna/VolnaGraph.h"
#include "volna/VolnaReport.h"

using namespace kvr;
using namespace kvr::volna;

namespace {

// The tests' brick wall in three layers, 100 points over 72 hours: the largest run the form
// allows.
VolnaModel largestWall() {
    // Three layers of 0.12, 0.5 and 0.37, together 0.99 thick; only the end time is changed from
    // the helper's model.
    VolnaModel m = test::volnaBrickWall({0.12f, 0.5f, 0.37f});
    m.EndTime = 72;
    return m;
}

void BM_VolnaCalculation(benchmark::State& state) {
    const VolnaModel m = largestWall();
    for (auto _ : state) {
        VolnaOutcome o = calculateVolna(m);
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_VolnaCalculation);

void BM_VolnaGraph(benchmark::State& state) {
    const VolnaModel m = largestWall();
    const VolnaOutcome o = calculateVolna(m);
    // Built outside the loop, so font and locale set-up are not timed.
    const VolnaGraphStyle style{QFont(QStringLiteral("Liberation Sans"), 8), 5, QLocale::c()};
    for (auto _ : state) {
        QPicture p = volnaGraphPicture(m, *o.results, style);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_VolnaGraph);

void BM_VolnaPageText(benchmark::State& state) {
    const VolnaModel m = largestWall();
    const VolnaOutcome o = calculateVolna(m);
    for (auto _ : state) {
        // A new surface for each iteration, so that text does not pile up from one page to the
        // next.
        TextSurface s;
        ResVolna(s, StudentData{}, m, &*o.results);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_VolnaPageText);

// The viewer's page image at screen resolution, graph included.
void BM_VolnaPageImage(benchmark::State& state) {
    const VolnaModel m = largestWall();
    const VolnaOutcome o = calculateVolna(m);
    for (auto _ : state) {
        // The lambda borrows the model and the results, which outlive the loop.
        auto page = kvr::renderPageImage(
            [&](ReportSurface& s) { ResVolna(s, StudentData{}, m, &*o.results, true); },
            kvr::pdfPageGeometry(), 96);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_VolnaPageImage)->Unit(benchmark::kMillisecond);

}  // namespace
