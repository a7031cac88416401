// The pictures of the status bars (the configuration screens' and the live
// view's), drawn in code: lights, fuel pumps, round badges (OBD state,
// faults) and tank-gauge bars.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace statuspictures {

// A round light of 14 x 14 pixels.
QPixmap led(const QColor &colour);
// A fuel pump of 30 x 30 (gas: blue, petrol: green) with its letter.
QPixmap fuel(const QColor &colour, const QString &letter);
// A round badge of 18 x 18 with a symbol.
QPixmap badge(const QColor &colour, const QString &symbol);
// One bar of the tank gauge, 12 x 30.
QPixmap gauge(const QColor &colour);

}  // namespace statuspictures
