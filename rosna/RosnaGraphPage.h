#pragma once
// The page "Rosna — графики": the period, the two graphs, the table of the layer faces, where
// condensation is possible and where vapour condenses, the norms' verdict and what is missing.
#include "page/ReportSurface.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaModel.h"

namespace kvr::rosna {

// `results` == nullptr says "Расчёты не были проведены!". Ends with the page footer.
void ResRosnaGraphs(ReportSurface& surface, const StudentData& student, const RosnaModel& model,
                    const RosnaResults* results);

}  // namespace kvr::rosna
