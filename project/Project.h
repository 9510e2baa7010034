#pragma once
// The document: the content of a project file (header, moment of saving, the student's four
// texts, each module's block) and, beyond the file, each module's last calculation and whether its
// results are current. The windows and the headless commands alike read, calculate, draw and
// write through it; the forms only edit it.
#include <QLocale>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "format/NumberText.h"
#include "page/PageRender.h"
#include "page/ReportSurface.h"
#include "project/Modules.h"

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

// A module's part of the document, copied with the document.
class ModuleSlot {
  public:
    explicit ModuleSlot(std::unique_ptr<ModuleDocument> d) : d_(std::move(d)) {}
    ModuleSlot(const ModuleSlot& o) : d_(o.d_->clone()) {}
    ModuleSlot(ModuleSlot&&) noexcept = default;
    ModuleSlot& operator=(const ModuleSlot& o) {
        if (this != &o) d_ = o.d_->clone();
        return *this;
    }
    ModuleSlot& operator=(ModuleSlot&&) noexcept = default;
    ModuleDocument& operator*() const { return *d_; }
    ModuleDocument* operator->() const { return d_.get(); }

  private:
    std::unique_ptr<ModuleDocument> d_;
};

struct Project {
    // The file's content.
    std::array<char, HeaderSize> header{};
    double saved = 0;  // days since 30.12.1899 00:00, the fraction the time of day
    // Surname, first name, patronymic, faculty-year-group as stored (Windows-1251, padded).
    std::array<FixedText25, 4> student{};
    // Each registered module's part: its block and its last calculation (moduleTable()).
    std::vector<ModuleSlot> modules = freshModules();
    // The student's data the reports print: what the main window's boxes hold, which the window
    // writes here as they change; without a window the stored texts as opening puts them into
    // the boxes.
    std::optional<StudentData> shownStudent;

    StudentData studentData() const;

    ModuleDocument& module(Module m) { return *modules[moduleIndex(m)]; }
    const ModuleDocument& module(Module m) const { return *modules[moduleIndex(m)]; }
    static std::vector<ModuleSlot> freshModules();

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
