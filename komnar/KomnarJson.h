#pragma once
// The Komnar part of the headless JSON: the input of `kvr dump` / `kvr build` and the results
// of `kvr calc`.
#include <QCborMap>
#include <QString>
#include <optional>

#include "komnar/KomnarCalc.h"
#include "komnar/KomnarModel.h"

namespace kvr::komnar {

QCborMap komnarModelToJson(const KomnarModel& model);
// nullopt with `error` naming the key on a missing key, a wrong kind or a value outside its
// field (a window count outside 0..3, a type beyond its list).
std::optional<KomnarModel> komnarModelFromJson(const QCborMap& object, QString* error);
// {"ok":true,"results":{…}} or {"ok":false,"message":"…"} for the model as given.
QCborMap komnarCalcJson(const KomnarModel& model);
// The same object of a calculation already run.
QCborMap komnarCalcJson(const KomnarOutcome& outcome);

}  // namespace kvr::komnar
