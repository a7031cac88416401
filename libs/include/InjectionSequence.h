// The injection-sequence tables that the ECU and the program share: for each
// injection type, which cylinders each of the eight slots fires (a bit per
// cylinder) and the slot's petrol number. The rows follow the cylinder
// counts 2, 3, 4, 5, 6, none, 8; a row is chosen by the injection type
// (parameter 52), whose low 4 bits hold the cylinder count minus one.
#pragma once

namespace ecu {

constexpr int kSequenceSlots = 8;
constexpr int kSequenceSlotUnused = 182;
constexpr int kSequenceRows = 7;

constexpr int kSequenceCylinderBits[kSequenceRows][kSequenceSlots] = {
    {1, 2, 0, 0, 0, 0, 0, 0},      {1, 2, 12, 0, 0, 0, 0, 0},     {1, 2, 4, 8, 0, 0, 0, 0},
    {1, 2, 12, 0, 16, 32, 0, 0},   {1, 2, 12, 0, 16, 32, 192, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
    {1, 2, 4, 8, 16, 32, 64, 128},
};

constexpr int kSequenceSlotNumbers[kSequenceRows][kSequenceSlots] = {
    {0, 1, 182, 182, 182, 182, 182, 182}, {0, 1, 2, 182, 182, 182, 182, 182}, {0, 1, 2, 3, 182, 182, 182, 182},
    {0, 1, 2, 182, 4, 5, 182, 182},       {0, 1, 2, 182, 4, 5, 6, 182},       {182, 182, 182, 182, 182, 182, 182, 182},
    {0, 1, 2, 3, 4, 5, 6, 7},
};

// The table row of a raw injection type, -1 for none: the row of two
// cylinders is the first, so a cylinder count of n (raw n - 1) is row n - 2.
constexpr int SequenceTableRow(int rawInjectionType)
{
    const int row = (rawInjectionType & 0x0F) - 1;
    return row >= 0 && row < kSequenceRows ? row : -1;
}

}  // namespace ecu
