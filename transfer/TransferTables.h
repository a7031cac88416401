// The transfer tables: the blocks of the transfer order, one function per
// table, and the one list that the engine walks.
//
//   flagsKMapBlocks()         blocks   0-35   TransferFlagsKMap.cpp
//   sensorsDiagnosisBlocks()  blocks  36-98   TransferSensorsDiagnosis.cpp
//   correctionBlocks()        blocks  99-150  TransferCorrections.cpp
//   injectionBlocks()         blocks 151-206  TransferInjection.cpp
//   autocalibrationBlocks()   blocks 207-287  TransferAutocalibration.cpp
//
// Each function returns its blocks in transfer order, as data of
// TTransferBlock with hooks where a block does something of its own; the
// closing step (288) is the engine's own. transferTables() concatenates the
// five once. A new table file is picked up by re-running cmake.
#pragma once

#include "TransferBlock.h"

TTransferTable flagsKMapBlocks();
TTransferTable sensorsDiagnosisBlocks();
TTransferTable correctionBlocks();
TTransferTable injectionBlocks();
TTransferTable autocalibrationBlocks();

// Every block in transfer order (built once).
const TTransferTable &transferTables();
