// What the main window's connect does once the supervision asks for it (the
// ECU answers again after a loss that left the image not the ECU's): for
// tests of a screen or of the data module without the main window. The link
// is connected and the whole configuration read; true when the state is then
// Connected. Include it only where the transfer engine is linked.
#pragma once

#include "TransferEngine.h"
#include "iodata.h"

namespace qevtest {

inline bool readEcuAsTheProgramsConnect(TStreamDati &dm)
{
    dm.ProgramConnectTaken();
    if (!dm.ConnectLink())
        return false;
    TTransferEngine engine(dm);
    if (!engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false))
        return false;
    dm.ClearModified();
    return dm.LinkState() == TStreamDati::TLinkState::Connected;
}

}  // namespace qevtest
