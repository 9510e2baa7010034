#pragma once
// The Rosna input and results as the headless commands write and read them.
#include <QCborMap>
#include <QString>
#include <optional>

#include "rosna/RosnaCalc.h"
#include "rosna/RosnaModel.h"

namespace kvr::rosna {

// The "rosna" object of `kvr dump`: the model's names, whole arrays, texts as stored.
QCborMap rosnaModelToJson(const RosnaModel& model);
// The same object of a calculation already run; beside the results it holds "profile".
QCborMap rosnaCalcJson(const RosnaOutcome& outcome);
// The "profile" of the graphs.
QCborMap rosnaProfileJson(const RosnaProfile& profile);

}  // namespace kvr::rosna
