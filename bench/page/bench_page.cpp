// The report page drawn on the screen's page image and printed to PDF: the Rosna page of a
// fixture with its results, and a sample page as wide as the widest report.
#include <benchmark/benchmark.h>

#include <QCborMap>
#include <QFile>

#include "page/PageRender.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaReport.h"
#include "tests/support/RosnaFixture.h"
#include "tests/support/SamplePage.h"

using namespace kvr;
using namespace kvr::rosna;

namespace {

// Holds its own copies of the input and results, so the pointer to the results that the drawing
// takes stays valid for the life of the process.
struct RosnaPage {
    StudentData student;
    RosnaModel model;
    RosnaResults results;
};

// The static is built once, at the first draw, and later draws reuse it, so repeated iterations
// time the drawing and not the calculation.
const RosnaPage& rosnaPage() {
    static const RosnaPage page = [] {
        const test::RosnaFixture& f = test::rosnaReportFixture();
        const RosnaOutcome out = calculateRosna(f.model);
        // Stops the run here, because the results are dereferenced on the next line and an empty
        // optional must not be.
        if (!out.results) qFatal("fixture does not calculate");
        return RosnaPage{f.student, f.model, *out.results};
    }();
    return page;
}

// Fits the Rosna report to the signature the renderers call, which passes a surface and nothing
// else; the data comes from the shared page.
void drawRosna(ReportSurface& s) {
    const RosnaPage& p = rosnaPage();
    ResRosna(s, p.student, p.model, &p.results);
}

void drawSample(ReportSurface& s) {
    sample::drawPage(s, sample::student());
}

void BM_RosnaScreenPage(benchmark::State& state) {
    const PageGeometry page = kvr::pdfPageGeometry();
    // The argument is an integer and the renderer takes a floating ratio: Arg(1) gives 1.0 and
    // Arg(2) gives 2.0, timed as separate runs.
    const double ratio = static_cast<double>(state.range(0));
    for (auto _ : state) {
        kvr::RenderedPage r = kvr::renderPageImage(drawRosna, page, 96, ratio);
        benchmark::DoNotOptimize(r.image.constBits());
    }
}
BENCHMARK(BM_RosnaScreenPage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RosnaPdfPage(benchmark::State& state) {
    for (auto _ : state) {
        // The null second argument means that no error text is collected, so a failed document
        // would not be reported here.
        QByteArray pdf = kvr::pdfDocument(drawRosna, nullptr);
        benchmark::DoNotOptimize(pdf.constData());
    }
}
BENCHMARK(BM_RosnaPdfPage)->Unit(benchmark::kMillisecond);

void BM_ScreenPage(benchmark::State& state) {
    const PageGeometry page = kvr::pdfPageGeometry();
    const double ratio = static_cast<double>(state.range(0));
    for (auto _ : state) {
        kvr::RenderedPage r = kvr::renderPageImage(drawSample, page, 96, ratio);
        benchmark::DoNotOptimize(r.image.constBits());
    }
}
BENCHMARK(BM_ScreenPage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PdfPage(benchmark::State& state) {
    for (auto _ : state) {
        QByteArray pdf = kvr::pdfDocument(drawSample, nullptr);
        benchmark::DoNotOptimize(pdf.constData());
    }
}
BENCHMARK(BM_PdfPage)->Unit(benchmark::kMillisecond);

void BM_TextPage(benchmark::State& state) {
    for (auto _ : state) {
        // Takes the same drawing function as the image and PDF runs, so the three times compare
        // one page on different outputs.
        QString text = kvr::textPage(drawSample);
        benchmark::DoNotOptimize(text.constData());
    }
}
BENCHMARK(BM_TextPage)->Unit(benchmark::kMicrosecond);

}  // namespace
