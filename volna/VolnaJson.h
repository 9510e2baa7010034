#pragma once
// The Volna input and results as the headless commands write and read them.
#include <QCborMap>
#include <QString>
#include <optional>

#include "volna/VolnaCalc.h"
#include "volna/VolnaModel.h"

namespace kvr::volna {

QCborMap volnaModelToJson(const VolnaModel& model);
// The same object of a calculation already run.
QCborMap volnaCalcJson(const VolnaOutcome& outcome);

}  // namespace kvr::volna
