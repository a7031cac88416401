// The two parameter-code tables: for each parameter id, the code placed in
// its descriptor. Filled with the identity at start-up and never written
// afterwards; of the second table only the entries of the extended codes are read.
#pragma once

#include <array>

struct TParamCodeTables {
    std::array<int, 256> ParamCodeTable{};
    std::array<int, 256> ExtParamCodeTable{};

    TParamCodeTables() { FillIdentity(); }
    void FillIdentity()
    {
        for (int i = 0; i < 256; ++i) {
            ParamCodeTable[i] = i;
            ExtParamCodeTable[i] = i;
        }
    }
};
