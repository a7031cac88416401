/*
 * Two linear searches over PressureSensorTable return the index of the first row that fits, or -1,
 * so row order would decide if two rows ever matched the same input.
 */
#include "PressureSensors.h"

namespace pressuresensors {

int FindByCalibration(int offset, int slope, bool px761Offered)
{
    for (size_t row = 0; row < PressureSensorTable.size(); ++row) {
        if (row == size_t(Px761Row) && !px761Offered)
            continue;
        if (PressureSensorTable[row].Matches(offset, slope))
            return int(row);
    }
    return -1;
}

int FindByName(const QString &name)
{
    for (size_t row = 0; row < PressureSensorTable.size(); ++row)
        if (name == QLatin1String(PressureSensorTable[row].name))
            return int(row);
    return -1;
}

}  // namespace pressuresensors
