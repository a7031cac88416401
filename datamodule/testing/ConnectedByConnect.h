// A data module whose link a test connected stands as the connect road
// leaves it: the user connected, and the image the ECU's (as after a whole
// read: the image takes the token of the ECU the link identified).
#pragma once

#include <array>

#include "EcuLink.h"
#include "iodata.h"

namespace qevtest {

inline void connectedAsByTheConnect(TStreamDati &dm)
{
    dm.SetUserOffline(false);
    // The connect reads the identification block: the link knows the ECU.
    if (ecu::EcuLink *link = dm.QevConnection()->Link(); link && link->IsConnected()) {
        std::array<int32_t, TStreamDati::IdentificationBlockSize> block{};
        (void)link->ReadValue(dm.IdentificationDescriptor(), block.data(), int32_t(block.size()));
    }
    dm.ImageTakesEcu();
}

}  // namespace qevtest
