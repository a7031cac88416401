// The one list of blocks the engine walks, and the stubs of the tables that
// their own files have not taken over yet (see TransferTables.h).
#include "TransferTables.h"


const TTransferTable &transferTables()
{
    static const TTransferTable all = [] {
        TTransferTable blocks;
        for (TTransferTable (*table)() :
             {&flagsKMapBlocks, &sensorsDiagnosisBlocks, &correctionBlocks, &injectionBlocks, &autocalibrationBlocks}) {
            TTransferTable part = table();
            blocks.insert(blocks.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        }
        return blocks;
    }();
    return all;
}
