// The diagnosis screen's decisions that depend on nothing but their inputs:
// the fault texts, the injector masks and their captions, which injector
// positions a cylinder count has, the operating times, the injection-time
// labels, and the two link sequences of the screen (the gas-injector cut-out
// write and the keep-alive). No widgets here; TFormDiagnosi applies them.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace ecu {
class EcuLink;
}
namespace qev {
class IClock;
}

namespace diagnosi {

// Five fault bytes of eight bits: fault index = byte x 8 + bit.
inline constexpr int kFaultByteCount = 5;
inline constexpr int kFaultCount = kFaultByteCount * 8;
// Bits 4-7 of byte 2 and bytes 3 and 4 have no text of their own; their
// caption names the byte and the bit (this text, "%1" the byte, "%2" the bit).
inline constexpr int kUnnamedFaultTextId = 1107;

// The 40 fault texts in index order. `dtc`: the DTC notation (prefixes such
// as "P0231 - "); `reducerTextAlternative`: fault 3 takes text 868 without a
// prefix (the edition of feature mask 0x80000 on ECU model 79).
QStringList FaultTextList(bool dtc, bool reducerTextAlternative, const std::function<QString(int)> &text);

// The injector mask of the ECU (bits 0-3 and 8 the first bank, 4-7 and 9 the
// second) in cylinder order, the first bank first. `cylinderCode`: the low 4
// bits of parameter 52.
int RemapInjectorMask(int mask, int cylinderCode);
// The caption of an injector fault row: `text` alone without a set bit, else
// text + " (1, 4)" with the numbers of the set bits 0..9 of the remapped mask,
// and with `codes` the DTC codes in front ("P0201 P0204 - ").
QString InjectorCaption(const QString &text, int remappedMask, bool codes);

// ---- injector positions, in the order A, B, C, D, E, F, G, H, I, L (bit or
//      word n belongs to position n; Tag = 1 << n)
inline constexpr int kPositionCount = 10;
// The letter of position n in the design's names: A..I, then L.
QString PositionLetter(int n);
// Its caption: positions A-D and I are the first bank's A-D and E, E-H and L
// the second bank's; with `fourInjectorLayout` E and F read C and D.
QString PositionCaption(int n, bool fourInjectorLayout);
// The row of position n inside its panel (the first bank's five rows first).
int PositionTop(int n);
// The positions present for `cylinderCode`.
std::array<bool, kPositionCount> InjectorPositions(int cylinderCode, bool fourInjectorLayout);

// ---- panels shown by ECU model and version
// The gas-injector cut-out panel is shown, and its clicks act: for ECU model
// 99, for model 93 with the injector-exclusion capability, else from
// sub-version 2 on without general flag 27 (clicks also need a connection).
bool CutOutAvailable(int model, int subVersion, bool flag27, bool hasInjectorExclusion);
// The operating times: hidden when the ECU lacks parameter 60 (status 4) or
// answers 0xFFFF for it; every ordinary petrol time shows them.
bool OperatingTimesShown(int32_t status, int32_t raw60);

// "h:mm": 125 minutes give "2:05" (below 0: "0:00").
QString HoursMinutes(int minutes);

// value rounded to `precision` significant digits, then written with
// `decimals` decimals and the user's decimal separator.
QString FormatFixed(double value, int precision, int decimals);
// An injection-time word of packets 4 and 5 in milliseconds as the screen
// shows it: 0xFFFF (no value) "0,00", else baseClock x 0.00025 x 0.004 x w
// with two decimals (four significant digits).
QString InjectionTimeText(uint16_t word, int baseClock);

// ---- link sequences
// The gas-injector cut-out: parameter 172 is read with `descriptor`; only a
// read that answered status 0 is followed by the write of the mask with
// `bits` set (`off`) or cleared. False when nothing was written (the read
// failed, or the ECU lacks the item); *refused tells a refused write.
[[nodiscard]] bool WriteCutOut(ecu::EcuLink &link, uint32_t descriptor, int bits, bool off, bool *refused = nullptr);
// The keep-alive of a connected link: BeginReconnect, Connect, and on failure
// Connect again every 500 ms until it succeeds or 4000 ms have passed since
// the first failure; EndReconnect. True when connected.
bool KeepAlive(ecu::EcuLink &link, qev::IClock &clock);

}  // namespace diagnosi
