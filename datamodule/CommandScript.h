// The records of the command script (.ehcf): a configuration exported as the
// commands that would write it into an ECU. Every record is one line of 8-bit
// text ended by CR LF: a two-character tag, then its fields separated by one
// blank, every number in upper-case hexadecimal without leading zeros (a
// negative value as its 32-bit two's complement: -40 is FFFFFFD8).
//
//   C0 customer sub-customer                     (each field followed by a blank)
//   L0 inverted threshold0 .. threshold3         (each field followed by a blank)
//   T0 / T1 count first step point0 .. pointN-1  (each field followed by a blank)
//   F0 descriptor value
//   F1 descriptor index value
//   F3 descriptor value0 .. valueN-1             N = (descriptor >> 12) & 0xFF
//   F4 descriptor row value0 .. valueN-1
//
// The transfer engine writes the records into a temporary file and scrambles
// it into the target with the configuration-file scrambler under the
// command-script key (ScriptScrambleKey), not the edition's key.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <span>

class QIODevice;
class QString;
class TPersonalisation;
class TSensorCurve;

class TCommandScript {
public:
    // Each writer writes one whole record and answers true; with no file, or
    // when the file refuses the write, it answers false.
    static bool WriteScriptScalar(QIODevice *file, uint32_t descriptor, int32_t value);
    static bool WriteScriptElement(QIODevice *file, uint32_t descriptor, int32_t index, int32_t value);
    // The first n values (n from the descriptor); false, writing nothing, when
    // fewer are given.
    static bool WriteScriptArray(QIODevice *file, uint32_t descriptor, std::span<const int32_t> values);
    static bool WriteScriptRow(QIODevice *file, uint32_t descriptor, int32_t row, std::span<const int32_t> values);
    // The customer code (low 8 bits) and the sub-customer code (16 bits; 0
    // when the personalisation library has no such getter).
    static bool WriteScriptClientCodes(QIODevice *file, int clientCode, int subClientCode);
    // The same with the codes of the edition (_GetCliCode(""), _GetSubCliCode()).
    static bool WriteScriptClientCodes(QIODevice *file, const TPersonalisation &pers);
    // The level sensor as the user sees it: inverted flag and the four
    // thresholds (255 - raw for an inverted sensor).
    static bool WriteScriptLevelSensor(QIODevice *file, bool inverted, const std::array<int, 4> &thresholds);
    // A temperature curve: `curve` 0 gives T0 (gas), 1 gives T1 (reducer);
    // the first `count` points are written (false when fewer are given).
    static bool WriteScriptCurve(QIODevice *file, int curve, int count, int first, int step,
                                 std::span<const int32_t> points);
    // T0 and T1 from the data module's curves.
    static bool WriteScriptCurveT0(QIODevice *file, const TSensorCurve &gasCurve);
    static bool WriteScriptCurveT1(QIODevice *file, const TSensorCurve &reducerCurve);

    // The record texts themselves (CR LF included).
    static QByteArray ScalarRecord(uint32_t descriptor, int32_t value);
    static QByteArray ElementRecord(uint32_t descriptor, int32_t index, int32_t value);
    static QByteArray ArrayRecord(uint32_t descriptor, std::span<const int32_t> values);
    static QByteArray RowRecord(uint32_t descriptor, int32_t row, std::span<const int32_t> values);
    static QByteArray ClientCodesRecord(int clientCode, int subClientCode);
    static QByteArray LevelSensorRecord(bool inverted, const std::array<int, 4> &thresholds);
    static QByteArray CurveRecord(int curve, int count, int first, int step, std::span<const int32_t> points);

    // The number of values an F3 or F4 record carries for `descriptor`.
    static int ValueCount(uint32_t descriptor) { return int((descriptor >> 12) & 0xFFu); }

    // The key the command script is scrambled with; the script's reader uses
    // the same. `setting` is the text of the user setting ScriptKeySetting
    // (TQevRegistryData::GetString); when it is not a usable key (empty, or
    // longer than 49 characters) the built-in key serves. Never logged.
    static QByteArray ScriptScrambleKey(const QString &setting);
    static QByteArray DefaultScriptScrambleKey();
    static constexpr const char *ScriptKeySetting = "CommandScriptKey";
};
