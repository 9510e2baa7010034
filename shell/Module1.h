#pragma once
// The shared state of the program: created zeroed at start, kept until the end.
#include <QtGlobal>
#include <array>
#include <functional>

#include "report/ReportSurface.h"

namespace Module1 {

// Entries of ResultsValid.
enum : int { VolnaFlag = 0, RosnaFlag = 1, KomnarFlag = 2 };

inline quint8 ProjectFileNumber = 0;
inline std::array<quint8, 3> ResultsValid{};
inline ::ReportSurface* ReportSurface = nullptr;

// The student's data of the main window (empty when no main window exists).
StudentData student();
void setStudentSource(std::function<StudentData()> source);

}  // namespace Module1
