// Transfer table I (blocks 0-35): the general flag words, the temperature
// sensors, the K map with its size, breakpoints and time references, the
// identification block, the configuration note, lambda and changeover.
#include "TransferTables.h"

TTransferTable transferTableI()
{
    return {};
}
