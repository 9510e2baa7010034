#pragma once
// The graph of a Volna run: temperature across, time downwards, the outer surface in blue,
// the inner in red, labelled time levels, the switch-off mark, the axes and the scale. Drawn
// from the trace of the run onto a recorded picture, so the form repaints it, the report pastes
// it and a printer replays it sharp.
#include <QFont>
#include <QLocale>
#include <QPicture>
#include <QSize>
#include <vector>

#include "volna/VolnaCalc.h"
#include "volna/VolnaModel.h"

// The picture box Picture1 inside its border, in pixels (15 twips a pixel).
inline constexpr int VolnaGraphWidth = 421;
inline constexpr int VolnaGraphHeight = 469;

// The user scale of the box: x in °C, y in hours growing downwards.
struct VolnaGraphScale {
    double left, top, width, height;
};
VolnaGraphScale volnaGraphScale(const VolnaModel& model);

// The step of the scale ticks: the integer part of a tenth of the span, at least 1 degree.
int volnaTickStep(float span);
// The tick values: multiples of the step strictly above P11, up to P21.
std::vector<int> volnaTicks(float p11, float p21);
// Whether the time level of step F carries its label.
bool volnaLevelLabelled(int F, int pointCount);

// Everything the calculation draws in Picture1. `boxFont` is the box's font before the first
// calculation; `headerPoints` the size the header "T1   Tn" is printed at (the box's initial
// size on the first calculation, 5 points afterwards).
QPicture drawVolnaGraph(const VolnaModel& model, const VolnaResults& results, const QFont& boxFont,
                        double headerPoints, const QLocale& locale);
