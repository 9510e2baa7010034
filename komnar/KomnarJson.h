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
// The same object of a calculation already run.
QCborMap komnarCalcJson(const KomnarOutcome& outcome);

}  // namespace kvr::komnar
