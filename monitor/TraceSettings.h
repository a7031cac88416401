// The chart's trace settings (OscConfig.osc): one INI section per line
// series 0..17 with the key "Checked" (1 visible, 0 hidden); sections of
// other names are kept as they are.
#pragma once

#include <QString>
#include <array>

class TQevIniFile;

inline constexpr int kTraceCount = 18;
inline constexpr char kTraceSettingsFileName[] = "OscConfig.osc";

// The section of each line series, in series order.
extern const std::array<const char *, kTraceCount> kTraceSections;

// CompleteTraceSettings: every missing section gains "Checked" with its
// default, 1, and for the six of the second bank whether it exists. A
// section present without the key stays as it is.
void CompleteTraceSettings(TQevIniFile &ini, bool twoBanks);
// The visibility the settings give each series (no key: hidden).
std::array<bool, kTraceCount> TraceVisibility(const TQevIniFile &ini);
// "Checked" of every series from its visibility.
void StoreTraceVisibility(TQevIniFile &ini, const std::array<bool, kTraceCount> &visible);
