/*
 * Drives a project file that readProject accepts through the program, and check() aborts the run
 * at the first property that fails. followProject works from one constant project: first it
 * compares bytes, from file to project and back and then through JSON. After that it refreshes the
 * three models under one locale, and these refreshed models, not the ones read, feed the
 * calculations, the text pages and the file saved at the end. setUp has to run once before the
 * first input.
 */
#include "FuzzSupport.h"

#include <QGuiApplication>
#include <QLocale>
#include <QStringList>
#include <memory>

#include "format/JsonValues.h"
#include "komnar/KomnarBlock.h"
#include "komnar/KomnarCalc.h"
#include "komnar/KomnarModule.h"
#include "komnar/KomnarRefresh.h"
#include "komnar/KomnarReport.h"
#include "page/PageRender.h"
#include "project/ProjectFile.h"
#include "project/ProjectJson.h"
#include "rosna/RosnaBlock.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaModule.h"
#include "rosna/RosnaRefresh.h"
#include "rosna/RosnaReport.h"
#include "rosna/ThermalJson.h"
#include "rosna/ThermalReport.h"
#include "volna/VolnaBlock.h"
#include "volna/VolnaCalc.h"
#include "volna/VolnaModule.h"
#include "volna/VolnaRefresh.h"
#include "volna/VolnaReport.h"

using namespace kvr;
using namespace kvr::rosna;
using namespace kvr::volna;
using namespace kvr::komnar;

namespace fuzz {

namespace {

// The two refreshes are compared by their saved bytes, so a difference in a field that is not
// stored, such as SurfCount of Komnar, goes unseen here. The caller gets the model refreshed once.
template <class Model, class Refresh, class Save>
Model refreshed(const Model& read, Refresh refresh, Save save, const QLocale& locale) {
    const Model once = refresh(read, locale);
    // Opening twice holds what opening once holds.
    check(save(refresh(once, locale)) == save(once), "a second refresh changes nothing");
    return once;
}

// Elements 0 to 3 fill the members of StudentData by position, so a new order on either side would
// move the texts to other places on the pages.
StudentData studentOf(const kvr::Project& p) {
    auto f = [&](int i) { return kvr::studentField(p.student[std::size_t(i)]); };
    return StudentData{f(0), f(1), f(2), f(3)};
}

// Works for each outcome type whose `results` is an optional. A refused calculation is drawn too:
// `draw` then gets a null pointer, and the page must still have its full number of lines.
template <class Outcome, class Draw>
void page(const Outcome& outcome, Draw draw, const QLocale& locale) {
    const QString text = kvr::textPage(
        [&](ReportSurface& s) { draw(s, outcome.results ? &*outcome.results : nullptr); }, locale);
    check(text.count(QLatin1Char('\n')) == 90, "a text page has 90 lines");
}

}  // namespace

void setUp(int* argc, char*** argv) {
    // Qt reads the platform name while the application object is constructed, so this must come
    // before the next line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, because the application must outlive this call and serve each input. Qt keeps a
    // reference to *argc, which therefore has to stay valid as long.
    static QGuiApplication app(*argc, *argv);
    QLocale::setDefault(QLocale::c());
}

void followProject(QByteArrayView file) {
    QStringList warnings;
    const auto p = kvr::readProject(file, nullptr, nullptr, &warnings);
    check(p.has_value(), "the file opens");

    // Read and written back: the same blocks; with every optional block taken, the same bytes
    // (what follows them is no part of it). A block stepped over is not written back.
    const QByteArray written = kvr::writeProject(*p);
    const QByteArrayView last = kvr::blockOf(file, kvr::allModules().back());
    // The offset just past the last module's block: one that starts at 1329 and has 216 bytes ends
    // at 1545. The subtraction holds only while blockOf returns a view into `file` and not into a
    // copy.
    const qsizetype blocksEnd = last.data() - file.data() + last.size();
    // The size is tested first because first() must not be asked for more bytes than there are.
    check(written.size() >= blocksEnd && written.first(blocksEnd) == file.first(blocksEnd),
          "a project's blocks write back as read");
    if (warnings.isEmpty())
        check(written == file.first(written.size()), "a project writes back as read");
    const auto again = kvr::readProject(written);
    check(again && kvr::writeProject(*again) == written, "what is written opens again");

    // dump → build: every bit.
    QString error;
    const QByteArray text = kvr::jsonText(kvr::projectToJson(*p));
    const auto parsed = kvr::parseJson(text, &error);
    check(parsed && parsed->isMap(), "dump writes JSON that reads");
    const auto built = kvr::projectFromJson(parsed->toMap(), &error);
    check(built.has_value(), "build takes what dump wrote");
    // Compared with `written` and not with `file`, since a block that was stepped over is already
    // absent from *p.
    check(kvr::writeProject(*built) == written, "dump and build keep every byte");

    const StudentData student = studentOf(*p);
    // One locale an input, chosen by a byte of the saved date: both are explored, each run is
    // half as long.
    const bool comma = file.size() > 16 && (file[16] & 1);
    {
        // An odd byte 16, say 0x2D, gives Russian with its decimal comma; an even one, or a file
        // of 16 bytes or fewer, gives the C locale with its point.
        const QLocale locale = comma ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c();
        const RosnaModel rosna =
            refreshed(kvr::rosna::model(*p), refreshRosna, saveRosnaBlock, locale);
        const VolnaModel volna =
            refreshed(kvr::volna::model(*p), refreshVolna, saveVolnaBlock, locale);
        const KomnarModel komnar =
            refreshed(kvr::komnar::model(*p), refreshKomnar, saveKomnarBlock, locale);

        const RosnaOutcome r = calculateRosna(rosna);
        page(
            r, [&](ReportSurface& s, const RosnaResults* res) { ResRosna(s, student, rosna, res); },
            locale);
        // The thermal-protection check of an optional block, on the wall as the form holds it.
        if (const auto& thermal = kvr::rosna::document(*p).thermal) {
            // Needs the outcome `r` as well as the model, so it follows calculateRosna; `r` is
            // passed even when that calculation was refused.
            const ThermalOutcome t = calculateThermal(rosna, r, *thermal);
            // On two booleans != means exactly one: both together fail, and so does neither.
            check(t.results.has_value() != !t.message.empty(), "a check has results or a message");
            check(!kvr::rosna::thermalCalcJson(t).isEmpty(), "the check writes its JSON");
            page(
                t,
                [&](ReportSurface& s, const ThermalResults* res) {
                    ResRosnaThermal(s, student, rosna, &*thermal, res);
                },
                locale);
        }
        const VolnaOutcome v = calculateVolna(volna);
        page(
            v, [&](ReportSurface& s, const VolnaResults* res) { ResVolna(s, student, volna, res); },
            locale);
        const KomnarOutcome k = calculateKomnar(komnar);
        page(
            k,
            [&](ReportSurface& s, const KomnarResults* res) {
                // Draws k.model and not `komnar`, because the run copies KValue and TempBehind of
                // the window surfaces into its own model. The save below still takes `komnar`.
                ResKomnar(s, student, k.model, res);
            },
            locale);

        // Saved as the forms hold it: a file of the forms' length that opens again.
        const QByteArray saved = kvr::assembleProject(
            p->header, p->saved, p->student,
            {saveRosnaBlock(rosna), saveVolnaBlock(volna), saveKomnarBlock(komnar)});
        // The length is fixed here although a file read may differ: the refresh leaves WindowCount
        // with element 0 empty and four integers, which makes the Komnar block 216 bytes.
        check(saved.size() == kvr::projectFileSize(), "the forms save 1545 bytes");
        const auto reopened = kvr::readProject(saved);
        check(reopened && kvr::writeProject(*reopened) == saved, "what the forms save opens");
    }
}

}  // namespace fuzz
