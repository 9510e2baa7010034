#pragma once
// What the calculation computed but a student should not trust as it stands: said alike on the
// graph page and in `kvr calc`.
#include <QLocale>
#include <QStringList>

#include "rosna/RosnaCalc.h"

namespace kvr::rosna {

// Each warning as one sentence; numbers in `locale`.
QStringList rosnaWarnings(const RosnaResults& results, const QLocale& locale);

}  // namespace kvr::rosna
