#pragma once
// The document: the content of a project file (header, moment of saving, the student's four
// texts, the three models) and, beyond the file, each module's last calculation and whether its
// results are current. The windows and the headless commands alike read, calculate, draw and
// write through it; the forms only edit it.
#include <QFont>
#include <QLocale>
#include <QPicture>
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

struct RosnaState : ModuleState<RosnaOutcome> {
    RosnaModel calculated;  // the input of the last results
};

struct VolnaState : ModuleState<VolnaOutcome> {
    // The graph is drawn at each calculation only where a window shows it, in the window's
    // face; its header prints at the face's size the first time and at 5 points afterwards.
    std::optional<QFont> graphFace;
    QPicture graph = QPicture();
    bool graphDrawn = false;
    double headerPoints() const { return graphDrawn ? 5 : graphFace ? graphFace->pointSizeF() : 8; }
};

struct KomnarState : ModuleState<KomnarOutcome> {};

struct Project {
    // The file's content.
    std::array<char, HeaderSize> header{};
    double saved = 0;  // days since 30.12.1899 00:00, the fraction the time of day
    // Surname, first name, patronymic, faculty-year-group as stored (Windows-1251, padded).
    std::array<FixedText25, 4> student{};
    RosnaModel rosna;
    VolnaModel volna;
    KomnarModel komnar;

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

    // Writes the file's content over `path` whole or not at all.
    bool writeFile(const QString& path, QString* error = nullptr) const;
};

// The student's data as the main window holds it after opening the project.
StudentData projectStudent(const Project& project);

}  // namespace kvr
