#pragma once
// The thermal-protection inputs and results as the headless commands write and read them.
#include <QCborMap>
#include <QString>
#include <optional>

#include "rosna/ThermalCalc.h"
#include "rosna/ThermalModel.h"

namespace kvr::rosna {

// The "thermal" object of `kvr dump`.
QCborMap thermalModelToJson(const ThermalModel& model);
// nullopt with `error` naming the key ("thermal.HeatingDays") of the first refusal.
std::optional<ThermalModel> thermalModelFromJson(const QCborMap& object, QString* error);
// {"ok":true,"results":{…}} or {"ok":false,"message":"…"}: Rosna's "thermal" of `kvr calc`.
QCborMap thermalCalcJson(const ThermalOutcome& outcome);

}  // namespace kvr::rosna
