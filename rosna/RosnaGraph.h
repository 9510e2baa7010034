#pragma once
// The page "Rosna — графики": the period, the temperature through the wall, the saturated and
// partial vapour pressures in the scale of resistances to vapour permeation with the zones of
// possible condensation, the table of the layer faces, the conclusion and the norms' verdict.
// The two graphs are pure drawings of the model, the profile and the style on a figure, alike
// on the screen, a printer, a PDF file and the text surface.
#include <QFont>
#include <QLocale>
#include <QPicture>
#include <QSize>

#include "page/ReportSurface.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaModel.h"

namespace kvr::rosna {

// The boxes of the two graphs, in pixels of 15 twips.
inline constexpr QSize RosnaTemperatureBox{667, 270};
inline constexpr QSize RosnaPressureBox{667, 292};

struct RosnaGraphStyle {
    QFont face;  // the size is the graphs' own
    QLocale locale;
};

// Graph 1: the temperature through the wall, depth from the inner surface in mm.
void drawRosnaTemperatureGraph(QPainter& painter, const RosnaModel& model,
                               const RosnaProfile& profile, const RosnaGraphStyle& style);
// Graph 2: E and e over the resistance to vapour permeation from the inner surface.
void drawRosnaPressureGraph(QPainter& painter, const RosnaModel& model, const RosnaProfile& profile,
                            const RosnaGraphStyle& style);
// The same drawings recorded as pictures of their boxes.
QPicture rosnaTemperaturePicture(const RosnaModel& model, const RosnaProfile& profile,
                                 const RosnaGraphStyle& style);
QPicture rosnaPressurePicture(const RosnaModel& model, const RosnaProfile& profile,
                              const RosnaGraphStyle& style);

// Whether the wall passes the norms as the group check judges it: Rп.вн ≥ Rп1,тр and
// Rп.вн ≥ Rп2,тр.
bool rosnaVapourResistanceSufficient(const RosnaResults& results);

// The page; `results` == nullptr says "Расчёты не были проведены!". Ends with the page footer.
void ResRosnaGraphs(ReportSurface& surface, const StudentData& student, const RosnaModel& model,
                    const RosnaResults* results);

}  // namespace kvr::rosna
