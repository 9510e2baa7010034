#pragma once
// The document: the content of a project file (header, moment of saving, the student's four
// texts, the three models) and, beyond the file, each module's last calculation and whether its
// results are current. The windows and the headless commands alike read, calculate, draw and
// write through it; the forms only edit it.
#include <QLocale>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "format/NumberText.h"
#include "komnar/KomnarCalc.h"
#include "komnar/KomnarModel.h"
#include "page/PageRender.h"
#include "page/ReportSurface.h"
#include "project/Modules.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaModel.h"
#include "volna/VolnaCalc.h"
#include "volna/VolnaModel.h"

namespace kvr {

inline constexpr int HeaderSize = 16;
inline constexpr int StudentTextSize = 25;

using FixedText25 = std::array<char, StudentTextSize>;

// One module's last calculation. `ResultsValid` says whether its results belong to the input
// the document now holds; only then are they printed.
template <class Outcome>
struct ModuleState {
    Outcome outcome;
    bool ResultsValid = false;

    const auto* results() const {
        return ResultsValid && outcome.results ? &*outcome.results : nullptr;
    }
};

struct RosnaState : ModuleState<rosna::RosnaOutcome> {
    rosna::RosnaModel calculated;  // the input of the last results
};

struct VolnaState : ModuleState<volna::VolnaOutcome> {
    // Picture1's font as the runs leave it: the face's own size until the frame of the first
    // graph sets 5 points, which then stay. A graph's header "T1   Tn" prints at the size the
    // box had when its run began.
    bool Picture1At5Points = false;
    bool headerAt5Points = false;  // of the graph of the current results
};

struct KomnarState : ModuleState<komnar::KomnarOutcome> {};

struct Project {
    // The file's content.
    std::array<char, HeaderSize> header{};
    double saved = 0;  // days since 30.12.1899 00:00, the fraction the time of day
    // Surname, first name, patronymic, faculty-year-group as stored (Windows-1251, padded).
    std::array<FixedText25, 4> student{};
    rosna::RosnaModel rosna;
    volna::VolnaModel volna;
    komnar::KomnarModel komnar;

    // Neither read nor written: the state of the modules' calculations.
    RosnaState rosnaState;
    VolnaState volnaState;
    KomnarState komnarState;
    // The student's data the reports print: what the main window's boxes hold, which the window
    // writes here as they change; without a window the stored texts as opening puts them into
    // the boxes.
    std::optional<StudentData> shownStudent;

    StudentData studentData() const;

    bool resultsValid(Module module) const;
    // An edit of the module's input: its results are no longer printed.
    void invalidate(Module module);

    // Replaces the file's content by one read (readProjectFile), as opening does (see
    // ModuleEntry::open); the student shown stays.
    void open(const Project& read, const QLocale& locale = numberLocale());
    // "Расчёт" of the module: an empty text, or the refusal message.
    QString calculate(Module module, const QLocale& locale = numberLocale());
    // The module's object of `kvr calc` after calculate().
    QCborMap calcJson(Module module) const;
    // The module's report page as the viewer shows and prints it.
    void draw(Module module, ReportSurface& surface) const;
    // The same page drawn later, on any device: the drawing keeps a copy of what it prints.
    PageDrawing drawing(Module module) const;
    // Any report page, a module's own or the one it adds, the same two ways.
    void draw(ReportPage page, ReportSurface& surface) const;
    PageDrawing drawing(ReportPage page) const;

    // Writes the file's content over `path` whole or not at all.
    bool writeFile(const QString& path, QString* error = nullptr) const;

    // What saving would write from the student's data on (the header and the moment left out),
    // with the student's data as the reports take it (the main window's boxes where one is
    // open). Comparing these bytes needs no hook in any box or list.
    QByteArray content() const;
    // The content last opened or saved; empty for a new document, whose content is that of a
    // document never edited.
    QByteArray keptContent;
    // Whether saving would write anything else than what was last opened or saved.
    bool modified() const;
    void markKept() { keptContent = content(); }
};

// The student's data as the main window holds it after opening the project.
StudentData projectStudent(const Project& project);

}  // namespace kvr
