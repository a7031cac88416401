// The live view's decisions that depend on nothing but their inputs: the rpm
// needle, the lambda scale, bars and colours, the nozzle-sizing marker and the
// thermometers. No widgets here; TFormVisualizza applies them.
#pragma once

#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>

#include "LiveTickRules.h"

namespace visualizza {

// ---- rpm dial (a 314 x 332 picture, centre 157, 159, scale 0..7000 rpm)
inline constexpr int kDialRpmMax = 7000;
struct TNeedle {
    std::array<QPoint, 3> triangle;  // radius 5 at +20 rad, 91 at the angle, 5 at -20 rad
    QRect hub;                       // the filled circle at the centre
};
// Angle of `rpm` in radians, clockwise from straight down (0 rpm 24 degrees
// past it, 7000 rpm 24 degrees short of a full turn); above 7000 counts as
// 7000, below 0 as 0.
double NeedleAngle(int rpm);
TNeedle NeedlePoints(int rpm);

// ---- lambda
struct TLambdaScale {
    double min, max;
};
// By parameter 4: 1 or 4: 0..5 V; 2: reversed, 5..0 V; 3: 0.8..1.6; other 0..1.
TLambdaScale LambdaScale(int parameter4);
// The bar's width, clamped to 0..full on every scale (the reversed one too).
int LambdaBarWidth(double lambda, const TLambdaScale &scale, int fullWidth);
inline constexpr uint32_t kLambdaGreen = 32768;     // 0x00BBGGRR
inline constexpr uint32_t kLambdaRed = 2498529;     // the screen colour
inline constexpr uint32_t kLambdaGrey = 13421772;
// The bar's colour: green on livetick::LambdaGood's side of the threshold
// (`inverted`: above it), else red. `kindsPresent`: the ECU has the lambda
// kinds (parameter 171); then the probe must be present. The bar is grey
// unless the probe's status bit is set.
uint32_t LambdaBarColour(bool kindsPresent, bool probePresent, int probeType, bool statusBit, double lambda,
                         double threshold, bool inverted);

// ---- nozzle sizing: where the marker sits, in percent of the bar, from the
//      sum of the K map's cells (rows x cols of them); 3 at least, and 3 for a
//      map without rows or columns.
int NozzlePercent(uint64_t cellSum, int rows, int cols);
int NozzleMarkerLeft(int percent, int barLeft, int barWidth, int markerWidth);

// ---- OBD: the models whose packet 8 drives this screen's OBD icons (the
//      configuration screen's list without 53).
inline constexpr livetick::TObdModel kObdModels[] = {{55, TObdFamily::Always},
                                                     {56, TObdFamily::Always},
                                                     {94, TObdFamily::Always},
                                                     {99, TObdFamily::Always},
                                                     {88, TObdFamily::SubVersion3}};

// ---- thermometers
// The column's height: 0 below 0 degrees C, full above 100.
int ThermometerHeight(double celsius, int fullHeight);
// The number the label shows: whole degrees C held at 110, or the Fahrenheit
// value of that (truncated).
int ThermometerLabelValue(double celsius, bool fahrenheit);

}  // namespace visualizza
