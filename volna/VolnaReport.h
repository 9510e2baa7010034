#pragma once
// The Volna report page.
#include "page/ReportSurface.h"
#include "volna/VolnaCalc.h"
#include "volna/VolnaModel.h"

namespace kvr::volna {

// results == nullptr prints "Расчёты не были проведены!". The graph is drawn as its run drew
// it: with the header "T1   Tn" at the face's size, or at 5 points after an earlier run.
void ResVolna(ReportSurface& surface, const StudentData& student, const VolnaModel& model,
              const VolnaResults* results, bool headerAt5Points = false);

// The graph's natural height as the report advances past it: hundredths of a millimetre / 1.8.
double volnaGraphAdvance();

}  // namespace kvr::volna
