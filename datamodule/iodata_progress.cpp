// The data module: the progress of long operations, counted in bytes and
// sent in percent to every form of the application.
#include "Personalisation.h"
#include "QevVector.h"
#include "WinMessages.h"
#include "iodata.h"

namespace {

// Bytes of a descriptor: element count (when an array) x element width.
int descriptorSize(uint32_t descriptor)
{
    const int count = (descriptor & ecu::kDescArray) ? ecu::descCount(descriptor) : 1;
    return count * ecu::descWidth(descriptor);
}

}  // namespace

void TStreamDati::AddTransferProgress(uint32_t key, int grandTotal, bool notify)
{
    const auto it = m_componentRegistry.find(key);
    const bool items = it != m_componentRegistry.end() && !it->second.isEmpty();
    m_runningTotal += items ? GetBoundComponentsSize(key) : descriptorSize(key);
    if (!notify)
        return;
    // Without a total there is no percentage to give: 0 rather than a division by zero.
    const uint32_t percent = grandTotal > 0 ? uint32_t(m_runningTotal) * 100u / uint32_t(grandTotal) : 0u;
    SendProgressToForms(int(percent));
}

void TStreamDati::SendProgressToForms(int percent)
{
    QList<QPointer<QObject>> forms;
    if (m_formList) {
        for (QObject *form : m_formList())
            forms.append(form);
    } else {
        forms.append(MainWindow());
    }
    // A form may go while another handles the message.
    for (const QPointer<QObject> &form : std::as_const(forms)) {
        if (form)
            qev::sendMessage(form, qev::WM_TRANSFER_PROGRESS, percent, 0);
    }
}

int TStreamDati::ComputeGrandTotal() const
{
    int total = 0;
    for (int id = 0; id <= 255; ++id) {
        if (GetBoundComponentsSize(uint32_t(id)) > 0)
            continue;  // a serial code of data items: counted below
        const TParamEntry *e = ParamEntry(id);
        if (!e)
            continue;
        const TParamForm &f = e->forms[0];
        const int width = f.bits == 16 ? 2 : 1;
        if (id == 84 || id == 216)
            total += (m_pers.GetDefRowKMap() + 1) * f.cols * width;
        else
            total += f.Count() * width;
    }
    for (const auto &[key, items] : m_componentRegistry)
        total += GetBoundComponentsSize(key);
    return total;
}

std::optional<std::array<QByteArray, 8>> TStreamDati::WaitDialogFramePictures(const TPersonalisation &pers)
{
    if (pers.GetDefInterColor() == 0)
        return std::nullopt;
    static constexpr std::array<int, 8> kPictures = {30, 26, 31, 23, 24, 28, 21, 29};
    std::array<QByteArray, 8> pictures;
    for (size_t i = 0; i < kPictures.size(); ++i) {
        const auto png = pers.ReadPersResource(pers::kResPng, kPictures[i]);
        if (!png || png->isEmpty())
            return std::nullopt;
        pictures[i] = *png;
    }
    return pictures;
}
