/*
 * Maps each series index to an INI section and moves the visibility flags between the file and an
 * array in that order. Running CompleteTraceSettings before TraceVisibility matters for a new
 * file, since a missing key reads as hidden.
 */
#include "TraceSettings.h"

#include "IniFile.h"

// The six second-bank names must stay last: the defaults tell the banks apart by index 12.
const std::array<const char *, kTraceCount> kTraceSections = {
    "GIRI", "LAMBDA", "GAS", "BENZ", "PRESS", "MAP", "T.RID", "T.GAS", "LIV",
    "SLOW", "FAST", "OX", "LAMBDA2", "GAS2", "BENZ2", "SLOW2", "FAST2", "OX2"};

namespace {
const QString kChecked = QStringLiteral("Checked");
}

void CompleteTraceSettings(TQevIniFile &ini, bool twoBanks)
{
    for (int i = 0; i < kTraceCount; ++i) {
        const QString section = QString::fromLatin1(kTraceSections[size_t(i)]);
        // An existing section is left alone, so a stored choice survives.
        if (!ini.sectionExists(section))
            ini.writeInteger(section, kChecked, i < 12 || twoBanks ? 1 : 0);
    }
}

std::array<bool, kTraceCount> TraceVisibility(const TQevIniFile &ini)
{
    std::array<bool, kTraceCount> visible{};
    for (int i = 0; i < kTraceCount; ++i)
        visible[size_t(i)] = ini.readBool(QString::fromLatin1(kTraceSections[size_t(i)]), kChecked, false);
    return visible;
}

void StoreTraceVisibility(TQevIniFile &ini, const std::array<bool, kTraceCount> &visible)
{
    for (int i = 0; i < kTraceCount; ++i)
        ini.writeInteger(QString::fromLatin1(kTraceSections[size_t(i)]), kChecked, visible[size_t(i)] ? 1 : 0);
}
