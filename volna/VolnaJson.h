#pragma once
// The Volna input and results as the headless commands write and read them.
#include <QCborMap>
#include <QString>
#include <optional>

#include "volna/VolnaCalc.h"
#include "volna/VolnaModel.h"

namespace kvr::volna {

QCborMap volnaModelToJson(const VolnaModel& model);
// nullopt with `error` naming the key when a key is missing, of the wrong kind or out of range.
std::optional<VolnaModel> volnaModelFromJson(const QCborMap& object, QString* error);
// {"ok":true,"results":{…}} or {"ok":false,"message":"…"} of the calculation of `model`.
QCborMap volnaCalcJson(const VolnaModel& model);
// The same object of a calculation already run.
QCborMap volnaCalcJson(const VolnaOutcome& outcome);

}  // namespace kvr::volna
