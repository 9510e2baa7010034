#pragma once
// ResKomnar: the one-page Komnar report.
#include "komnar/KomnarCalc.h"
#include "komnar/KomnarModel.h"
#include "page/ReportSurface.h"

namespace kvr::komnar {

// `model` is the input as the last calculation left it (its SurfCount and the window-row
// copies). results == nullptr prints "Расчёты не были проведены!". Ends with prnAutors.
void ResKomnar(ReportSurface& surface, const StudentData& student, const KomnarModel& model,
               const KomnarResults* results);

}  // namespace kvr::komnar
