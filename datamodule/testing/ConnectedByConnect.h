// A data module whose link a test connected stands as the connect road
// leaves it: the user connected, and the image taken for the ECU's.
#pragma once

#include "iodata.h"

namespace qevtest {

inline void connectedAsByTheConnect(TStreamDati &dm)
{
    dm.SetUserOffline(false);
    dm.SetImageIsEcus(true);
}

}  // namespace qevtest
