// The transfer tables: the blocks of the transfer order, one function per
// table, and the one list that the engine walks.
//
//   transferTableI()    blocks   0-35   TransferTable1.cpp
//   transferTableII()   blocks  36-98   TransferTable2.cpp
//   transferTableIII()  blocks  99-150  TransferTable3.cpp
//   transferTableIV()   blocks 151-206  TransferTable4.cpp
//   transferTableV()    blocks 207-287  TransferTable5.cpp
//
// Each function returns its blocks in transfer order, as data of
// TTransferBlock with hooks where a block does something of its own; the
// closing step (288) is the engine's own. transferTables() concatenates the
// five once. A new table file is picked up by re-running cmake.
#pragma once

#include "TransferBlock.h"

TTransferTable transferTableI();
TTransferTable transferTableII();
TTransferTable transferTableIII();
TTransferTable transferTableIV();
TTransferTable transferTableV();

// Tables I to V in transfer order (built once).
const TTransferTable &transferTables();
