#pragma once
// The one-page Rosna report: heading, student, the whole input and, when current, the results.
#include "page/ReportSurface.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaModel.h"

namespace kvr::rosna {

// `results` == nullptr prints "Расчёты не были проведены!" in place of the results. Ends with
// the page footer.
void ResRosna(ReportSurface& surface, const StudentData& student, const RosnaModel& model,
              const RosnaResults* results);

}  // namespace kvr::rosna
