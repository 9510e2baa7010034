// The report page drawn on the screen's page image and printed to PDF.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "report/PageRender.h"
#include "tests/report/SamplePage.h"

namespace {

void drawSample(ReportSurface& s) { sample::drawPage(s, sample::student()); }

void BM_ScreenPage(benchmark::State& state) {
    const PageGeometry page = kvr::pdfPageGeometry();
    // Read once before the loop; the runs registered below use ratios 1.0 and 2.0.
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
        QString text = kvr::textPage(drawSample);
        benchmark::DoNotOptimize(text.constData());
    }
}
BENCHMARK(BM_TextPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when constructed;
    // it replaces a value already set, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and painting need this object, so it lives until the benchmarks have finished. It
    // takes argc by reference and removes the options Qt knows before the benchmark library parses
    // the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
