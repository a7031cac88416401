// The transfer tables: the blocks of the transfer order, one function per
// table, and the one list that the engine walks.
//
//   transferTableI()    blocks   0-35   TransferTable1.cpp
//   transferTableII()   blocks  36-98   TransferTable2.cpp
//   transferTableIII()  blocks  99-150  TransferTable3.cpp
//   transferTableIV()   blocks 151-206  TransferTable4.cpp
//   transferTableV()    blocks 207-287  TransferTable5.cpp
//
// Tables II-V start as one-line stubs in TransferTables.cpp. To fill one,
// delete its stub line there (the line ends with "// stub: table II", ...)
// and define the function in its own file, e.g. TransferTable2.cpp:
//
//     #include "TransferTables.h"
//     TTransferTable transferTableII() { return { {.number = 36, ...}, ... }; }
//
// Each function returns its blocks in transfer order; the closing step (288)
// is the engine's own. transferTables() concatenates the five once.
#pragma once

#include "TransferBlock.h"

TTransferTable transferTableI();
TTransferTable transferTableII();
TTransferTable transferTableIII();
TTransferTable transferTableIV();
TTransferTable transferTableV();

// Tables I to V in transfer order (built once).
const TTransferTable &transferTables();
