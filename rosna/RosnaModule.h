#pragma once
// Rosna's entry in the module table (project/Modules.h): its part of a document and what the
// program does with it. Only the core: no QtGui type (the pages are in RosnaPages.h).
#include <memory>

#include "project/Project.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaModel.h"
#include "rosna/ThermalCalc.h"
#include "rosna/ThermalModel.h"

namespace kvr::rosna {

// Its place in the table (app/ModuleTable.cpp): the first block of the file.
inline constexpr kvr::Module RosnaModule{0};

struct RosnaState : ModuleState<RosnaOutcome> {
    RosnaModel calculated;  // the input of the last results
};

class RosnaDocument final : public ModuleDocument {
  public:
    RosnaModel model;
    RosnaState state;
    // The inputs of the thermal-protection check, once the student has given them; the file
    // keeps them in Rosna's optional block.
    std::optional<ThermalModel> thermal;

    // The check on the wall of the current results; none without inputs or current results.
    std::optional<ThermalOutcome> thermalOutcome() const;

    std::unique_ptr<ModuleDocument> clone() const override;
    QByteArray block() const override;
    bool readBlock(QByteArrayView bytes, qsizetype* length, fields::BlockRefusal* refused) override;
    QByteArray extraBlock() const override;
    bool readExtraBlock(QByteArrayView bytes) override;
    QCborMap extraJson() const override;
    void extraFromJson(JsonReader object) override;
    QCborMap toJson() const override;
    void fromJson(JsonReader object) override;
    void open(const ModuleDocument& read, const QLocale& locale) override;
    QString calculate(const QLocale& locale) override;
    bool resultsValid() const override { return state.ResultsValid; }
    void invalidate() override { state.ResultsValid = false; }
    QCborMap calcJson() const override;
    ModuleCheckValues checkValues() const override;
    std::optional<ProjectClimate> climate() const override;
};

const ModuleEntry& rosnaEntry();

// Rosna's part of a document.
RosnaDocument& document(Project& project);
const RosnaDocument& document(const Project& project);
const RosnaDocument& document(const ModuleDocument& part);
inline RosnaModel& model(Project& p) {
    return document(p).model;
}
inline const RosnaModel& model(const Project& p) {
    return document(p).model;
}
inline RosnaState& state(Project& p) {
    return document(p).state;
}
inline const RosnaState& state(const Project& p) {
    return document(p).state;
}

}  // namespace kvr::rosna
