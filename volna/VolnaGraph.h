#pragma once
// The graph of a Volna run: temperature across, time downwards, the outer surface in blue,
// the inner in red, labelled time levels, the switch-off mark, the axes and the scale. A pure
// drawing of the model, the results and the style on a figure, so the form shows it, the
// report pastes it and a printer replays it sharp from the same code.
#include <QFont>
#include <QLocale>
#include <QPicture>
#include <QSize>
#include <vector>

#include "page/Figure.h"
#include "volna/VolnaCalc.h"
#include "volna/VolnaModel.h"

namespace kvr::volna {

// The picture box Picture1 inside its border, in pixels (15 twips a pixel).
inline constexpr int VolnaGraphWidth = 421;
inline constexpr int VolnaGraphHeight = 469;
inline constexpr QSize VolnaGraphBox{VolnaGraphWidth, VolnaGraphHeight};

// The user scale of the box: x in °C, y in hours growing downwards.
using VolnaGraphScale = kvr::FigureScale;
VolnaGraphScale volnaGraphScale(const VolnaModel& model);

// The step of the scale ticks: the integer part of a tenth of the span, at least 1 degree.
int volnaTickStep(float span);
// The tick values: multiples of the step strictly above P11, up to P21.
std::vector<int> volnaTicks(float p11, float p21);
// Whether the time level of step F carries its label.
bool volnaLevelLabelled(int F, int pointCount);

// How the graph is drawn: the box's face at the size it has before the first calculation,
// the size the header "T1   Tn" prints at, and the numbers' locale.
struct VolnaGraphStyle {
    QFont face;
    double headerPoints = 8;
    QLocale locale;
};

// The header's size in a box of this face: the face's own the first time a run draws the
// graph, 5 points for every later run (the first frame sets the box's font to 5 points).
double volnaHeaderPoints(const QFont& face, bool headerAt5Points);

// Draws everything a calculation draws in Picture1 on a painter covering the box
// (VolnaGraphBox pixels); nothing without steps.
void drawVolnaGraph(QPainter& painter, const VolnaModel& model, const VolnaResults& results,
                    const VolnaGraphStyle& style);
// The same drawing recorded as a picture of the box.
QPicture volnaGraphPicture(const VolnaModel& model, const VolnaResults& results,
                           const VolnaGraphStyle& style);

}  // namespace kvr::volna
