// The firmware restore that the connect action runs for some ECU models,
// shown in the wait dialog: the configuration is read from the ECU, the
// firmware of the program is written into it, and the configuration is
// written back. The bar runs over 300 steps: 0-65 the read, 65-235 the
// firmware write, 235-300 the configuration write.
//
// The data module links no transfer engine, so the caller hands the transfer
// in (TransferConfiguration with the given ops, every group, with progress).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>

class TFormAttesa;
class TStreamDati;

// Ops of the two transfers around the firmware write.
inline constexpr uint32_t RestoreReadOps = 0x022;   // read the ECU, clear the first-start bit
inline constexpr uint32_t RestoreWriteOps = 0x008;  // write the configuration into the ECU
inline constexpr int RestoreProgressMax = 300;

// `firmware` is an encrypted container of the program's firmware. Returns
// true when all three stages succeeded. Nothing is written into the ECU when
// the container does not open or the read fails; the buffer of the opened
// container is freed on every path; the link's progress target is put back
// on the main window afterwards.
bool RestoreEcuFirmware(TFormAttesa &wait, TStreamDati &dm, const QByteArray &firmware,
                        const std::function<bool(uint32_t ops)> &transfer);
