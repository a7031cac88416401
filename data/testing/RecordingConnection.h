// A connection component that holds a RecordingLink (owned by the connection).
//
//   qevtest::RecordingConnection rc;   // rc.conn for the code under test, rc.link to script and inspect
#pragma once

#include "QevConnection.h"
#include "RecordingLink.h"

namespace qevtest {

struct RecordingConnection {
    RecordingLink *link = new RecordingLink;
    TQevConnection conn;
    RecordingConnection()
    {
        conn.AttachLink(link, [](ecu::EcuLink *l) { delete static_cast<RecordingLink *>(l); });
    }
};

}  // namespace qevtest
