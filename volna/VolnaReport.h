#pragma once
// The Volna report page.
#include <QPicture>

#include "page/ReportSurface.h"
#include "volna/VolnaCalc.h"
#include "volna/VolnaModel.h"

// results == nullptr prints "Расчёты не были проведены!". `graph` is the picture the form
// shows; without one the graph is drawn from the results as a first calculation draws it.
void ResVolna(ReportSurface& surface, const StudentData& student, const VolnaModel& model,
              const VolnaResults* results, const QPicture* graph = nullptr);

// The graph's natural height as the report advances past it: hundredths of a millimetre / 1.8.
double volnaGraphAdvance();
