#pragma once
// Komnar's entry in the module table (project/Modules.h): its part of a document and what the
// program does with it. Only the core: no QtGui type (the pages are in KomnarPages.h).
#include <memory>

#include "komnar/KomnarCalc.h"
#include "komnar/KomnarModel.h"
#include "project/Project.h"

namespace kvr::komnar {

// Its place in the table (app/ModuleTable.cpp): the third block of the file.
inline constexpr kvr::Module KomnarModule{2};

struct KomnarState : ModuleState<KomnarOutcome> {};

class KomnarDocument final : public ModuleDocument {
  public:
    KomnarModel model;
    KomnarState state;

    std::unique_ptr<ModuleDocument> clone() const override;
    QByteArray block() const override;
    bool readBlock(QByteArrayView bytes, qsizetype* length, fields::BlockRefusal* refused) override;
    QCborMap toJson() const override;
    void fromJson(JsonReader object) override;
    void open(const ModuleDocument& read, const QLocale& locale) override;
    QString calculate(const QLocale& locale) override;
    bool resultsValid() const override { return state.ResultsValid; }
    void invalidate() override { state.ResultsValid = false; }
    QCborMap calcJson() const override;
    ModuleCheckValues checkValues() const override;
};

const ModuleEntry& komnarEntry();

// Komnar's part of a document.
KomnarDocument& document(Project& project);
const KomnarDocument& document(const Project& project);
const KomnarDocument& document(const ModuleDocument& part);
inline KomnarModel& model(Project& p) {
    return document(p).model;
}
inline const KomnarModel& model(const Project& p) {
    return document(p).model;
}
inline KomnarState& state(Project& p) {
    return document(p).state;
}
inline const KomnarState& state(const Project& p) {
    return document(p).state;
}

}  // namespace kvr::komnar
