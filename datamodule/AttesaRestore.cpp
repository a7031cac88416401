/*
 * Runs the restore as a chain in which a step starts only when the one before it succeeded: open
 * the container, read through the callback, reprogram through the link, reconnect, write back
 * through the callback.
 */
#include "AttesaRestore.h"

#include <QProgressBar>
#include <cstring>
#include <memory>

#include "Attesa.h"
#include "EncryptedFile.h"
#include "LinkNotify.h"
#include "QevConnection.h"
#include "WinMessages.h"
#include "iodata.h"

namespace {

constexpr int kReconnectMs = 20000;

struct BufferFree {
    void operator()(void *p) const { FreeEncryptedBuffer(p); }
};

// Sets only the range that later percentages map into; the bar itself stays put. In the range 65
// to 235, 50 % becomes 65 + 170 * 50 / 100 = 150.
void stage(TFormAttesa &wait, int from, int to)
{
    wait.ProgressFrom = from;
    wait.ProgressTo = to;
}

}  // namespace

bool RestoreEcuFirmware(TFormAttesa &wait, TStreamDati &dm, const QByteArray &firmware,
                        const std::function<bool(uint32_t ops)> &transfer)
{
    ecu::EcuLink *link = dm.QevConnection() ? dm.QevConnection()->Link() : nullptr;
    if (!link || !transfer)
        return false;
    void *raw = nullptr;
    if (!DecryptEncryptedBuffer(reinterpret_cast<const uint8_t *>(firmware.constData()), int(firmware.size()), &raw) ||
        !raw)
        return false;
    const std::unique_ptr<void, BufferFree> buffer(raw);
    uint32_t payload = 0;
    std::memcpy(&payload, raw, sizeof payload);

    // Needed before any progress arrives: the dialog clamps to the bar's maximum, which starts at
    // 100.
    wait.ProgressBar->setMaximum(RestoreProgressMax);
    stage(wait, 0, 65);
    if (!transfer(RestoreReadOps))
        return false;

    stage(wait, 65, 235);
    // The ECU's memory is no longer the image's until it is written back
    // (the link counts the firmware write).
    link->SetNotifyWindow(qev::notifyTargetFor(&wait));
    const int32_t result =
        link->ReprogramFromImage(static_cast<const uint8_t *>(raw), sizeof payload + payload, 0, 0, 0);
    // Put back before the result is tested, so that a failed write restores the target too.
    link->SetNotifyWindow(qev::notifyTargetFor(dm.MainWindow()));
    if (result != 0)
        return false;

    wait.SetProgress(0, true);
    if (!dm.ReconnectEcu(kReconnectMs))
        return false;
    stage(wait, 235, RestoreProgressMax);
    return transfer(RestoreWriteOps);
}
