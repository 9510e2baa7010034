#pragma once
// Volna's entry in the module table (project/Modules.h): its part of a document and what the
// program does with it. Only the core: no QtGui type (the pages are in VolnaPages.h).
#include <memory>

#include "project/Project.h"
#include "volna/VolnaCalc.h"
#include "volna/VolnaModel.h"

namespace kvr::volna {

// Its place in the table (app/ModuleTable.cpp): the second block of the file.
inline constexpr kvr::Module VolnaModule{1};

struct VolnaState : ModuleState<VolnaOutcome> {
    // Picture1's font as the runs leave it: the face's own size until the frame of the first
    // graph sets 5 points, which then stay. A graph's header "T1   Tn" prints at the size the
    // box had when its run began.
    bool Picture1At5Points = false;
    bool headerAt5Points = false;  // of the graph of the current results
};

class VolnaDocument final : public ModuleDocument {
  public:
    VolnaModel model;
    VolnaState state;

    std::unique_ptr<ModuleDocument> clone() const override;
    QByteArray block() const override;
    bool readBlock(QByteArrayView bytes, qsizetype* length, fields::BlockRefusal* refused) override;
    QCborMap toJson() const override;
    void fromJson(JsonReader object) override;
    void open(const ModuleDocument& read, const QLocale& locale) override;
    QString calculate(const QLocale& locale) override;
    bool resultsValid() const override { return state.ResultsValid; }
    // The form shows the graph of its results: both go.
    void invalidate() override {
        state.ResultsValid = false;
        state.outcome.results.reset();
    }
    QCborMap calcJson() const override;
    ModuleCheckValues checkValues() const override;
};

const ModuleEntry& volnaEntry();

// Volna's part of a document.
VolnaDocument& document(Project& project);
const VolnaDocument& document(const Project& project);
const VolnaDocument& document(const ModuleDocument& part);
inline VolnaModel& model(Project& p) {
    return document(p).model;
}
inline const VolnaModel& model(const Project& p) {
    return document(p).model;
}
inline VolnaState& state(Project& p) {
    return document(p).state;
}
inline const VolnaState& state(const Project& p) {
    return document(p).state;
}

}  // namespace kvr::volna
