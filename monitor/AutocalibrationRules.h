// The auto-calibration's decisions that depend on nothing but their inputs:
// what a status reply of the ECU's standard calibration means on screen
// (message and progress), the reducer pressure it carries, and the closing
// note with the injector hint. No widgets here; TFormVisualizza applies them.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace autocal {

// The window's calibration state.
enum TCalibrationState : int { csIdle = 0, csRunning = 1, csEnded = 2 };

// ECU commands of the standard calibration.
inline constexpr int kCmdResetEcu = 18;
inline constexpr int kCmdStartCalibration = 19;
inline constexpr int kCmdCalibrationStatus = 20;
inline constexpr int kCmdStopCalibration = 21;
inline constexpr int kStatusReplyLength = 5;
inline constexpr int kLastPhase = 12;

// Translator texts by id.
using TTextFn = std::function<QString(int)>;

// The reply of the status command: phase, error bits, detail bits of error
// bit 7, and a reducer pressure in thousandths of a bar (most significant
// byte first).
struct TStatusReply {
    int phase = 0;
    uint8_t errors = 0;
    uint8_t detail = 0;
    int pressureMilliBar = 0;
};
TStatusReply DecodeStatusReply(const std::array<uint8_t, kStatusReplyLength> &bytes);

// What a reply shows.
struct TStatusView {
    enum TKind {
        Phase,      // a phase 0..11: the message and the progress
        Error,      // error bits set: the message lists every reason
        LastPhase,  // phase 12: the end sequence runs
        Beyond,     // a phase above 12: only the progress changes
    } kind = Phase;
    QString text;
    int progress = 0;  // 0..100
};

// Phase 2's message: with a calibration rpm above 1000, "433 rpm-300-rpm+300
// 434", else text 540.
QString RpmRangeText(int calibrationRpm, const TTextFn &text);

// The error message: heading 439, then the texts of the set bits in the
// order 2, 3, 1, 0, 4, 5, 6; with `detailFeature` (the edition's feature bit
// 17) and bit 7 set, 969 for detail bit 0, else 970 for detail bit 1.
QString ErrorText(uint8_t errors, uint8_t detail, bool detailFeature, const TTextFn &text);

// The view of a reply. `calibrationRpm` matters for phase 2 only. The
// progress is phase x 100 div 13, held at 100.
TStatusView StatusView(const TStatusReply &reply, int calibrationRpm, bool detailFeature, const TTextFn &text);

// Phase 3's reducer pressure in bar.
double ReplyPressureBar(const TStatusReply &reply);

// The injector hint after a calibration, from the six elements of parameter
// 219 (when they were read) and the injector opening time (ms): 970 when
// element 4 < element 2, else 969 when element 3 < element 4, each followed
// by " (t.gas " time x (element 4 + 100) x 0.01 ms ")"; empty without a hint
// (read failed, or element 2, 3 or 4 is zero).
QString InjectorHint(bool read, const std::array<int32_t, 6> &elements, double injectorTimeMs, const TTextFn &text);

// The closing note's first line: with the edition's feature bit 17 the hint,
// or text 438 without one; without the feature text 451.
QString NoteBaseText(bool detailFeature, const QString &hint, const TTextFn &text);

// The K map's average cell value; empty (no suffix) for a map without rows or
// columns.
bool KMapAverage(const std::function<int(int, int)> &cell, int rows, int cols, double *average);

}  // namespace autocal
