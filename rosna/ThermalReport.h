#pragma once
// The thermal-protection page ("Rosna — теплозащита"): the check written out as a coursework
// write-up does, each step's formula, the numbers put in and the result with its unit.
#include "page/ReportSurface.h"
#include "rosna/RosnaModel.h"
#include "rosna/ThermalCalc.h"
#include "rosna/ThermalModel.h"

namespace kvr::rosna {

inline constexpr const char* NoThermalInputText = "Исходные данные теплозащиты не заданы.";

// `input` == nullptr: the project holds no inputs of the check; `results` == nullptr: no
// current results ("Расчёты не были проведены!"). Ends with the page footer.
void ResRosnaThermal(ReportSurface& surface, const StudentData& student, const RosnaModel& wall,
                     const ThermalModel* input, const ThermalResults* results);

}  // namespace kvr::rosna
