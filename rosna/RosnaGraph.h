#pragma once
// The two graphs of the page "Rosna — графики": the temperature through the wall, and the
// saturated and partial vapour pressures in the scale of resistances to vapour permeation with
// the zones of possible condensation, the real e line by tangents to E and the zone of
// condensation along it, the required resistances. Pure drawings of the model, the results
// and the style on a figure, alike on the screen, a printer, a PDF file and the text surface.
#include <QFont>
#include <QLocale>
#include <QPicture>
#include <QSize>

#include "rosna/RosnaCalc.h"
#include "rosna/RosnaGraphPage.h"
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
                               const RosnaResults& results, const RosnaGraphStyle& style);
// Graph 2: E and e over the resistance to vapour permeation from the inner surface.
void drawRosnaPressureGraph(QPainter& painter, const RosnaModel& model, const RosnaResults& results,
                            const RosnaGraphStyle& style);
// The same drawings recorded as pictures of their boxes.
QPicture rosnaTemperaturePicture(const RosnaModel& model, const RosnaResults& results,
                                 const RosnaGraphStyle& style);
QPicture rosnaPressurePicture(const RosnaModel& model, const RosnaResults& results,
                              const RosnaGraphStyle& style);

// A layer's name as typed, without the blanks and zeros of its field.
QString rosnaLayerName(const RosnaModel& model, int k);

}  // namespace kvr::rosna
