// TFormDiagnosi: the two injector panels. The petrol injectors' signal
// indicators and the gas injectors' cut-out with its ON/OFF clicks, and the
// 50 ms tick that shows every injector's injection time.
#include <QTimer>
#include <array>

#include "Diagnosi.h"
#include "EcuLink.h"
#include "ErrorBeep.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "iodata.h"


void TFormDiagnosi::updateCutOutIndicators()
{
    bool hide = !isConnected();
    int mask = 0;
    if (!hide) {
        int32_t status = 0;
        mask = readRaw(172, true, &status);
        hide = ecu::isAbsent(status);
    }
    for (int n = 0; n < diagnosi::kPositionCount; ++n) {
        TGasRow &g = GasRows[size_t(n)];
        const bool off = mask & (1 << n);
        const bool present = !g.Image->isHidden();
        g.ImageOff->setVisible(!hide && present && off);
        g.ImageOn->setVisible(!hide && present && !off);
    }
}

void TFormDiagnosi::updatePetrolSignalIndicators()
{
    bool hide = !isConnected();
    int mask = 0;
    if (!hide) {
        int32_t status = 0;
        mask = readRaw(33, false, &status);
        hide = ecu::isAbsent(status);
        if (!hide && m_dm.GetEcuModelCode() == 53)
            mask += readRaw(35, false) * 256;
    }
    for (int n = 0; n < diagnosi::kPositionCount; ++n) {
        TPetrolRow &p = PetrolRows[size_t(n)];
        const bool fault = mask & (1 << n);
        const bool present = !p.ImageInj->isHidden();
        p.ImageOk->setVisible(!hide && present && !fault);
        p.ImageKo->setVisible(!hide && present && fault);
    }
}

// Without a link no indicator says what the ECU holds: none shows "read
// correctly" (or ON) for an injector that can no longer be read.
void TFormDiagnosi::showLinkGone()
{
    updateCutOutIndicators();
    updatePetrolSignalIndicators();
}

// ---- injection times -------------------------------------------------------------

void TFormDiagnosi::showTimes(int packet, bool petrol, bool connected)
{
    std::array<uint8_t, 40> buffer;
    buffer.fill(0xFF);
    int32_t length = int32_t(buffer.size());
    ecu::EcuLink *link = m_dm.QevConnection() ? m_dm.QevConnection()->Link() : nullptr;
    bool ok = false;
    if (connected && link)
        ok = link->ReadPacket(packet, buffer.data(), &length);
    const int baseClock = m_dm.GetBaseClock();
    bool anyFront = false;
    for (int n = 0; n < diagnosi::kPositionCount; ++n) {
        const uint16_t word = uint16_t(buffer[size_t(2 * n)] | (buffer[size_t(2 * n + 1)] << 8));
        QLabel *label = petrol ? PetrolRows[size_t(n)].LabelTimeInj : GasRows[size_t(n)].LabelTime;
        QLabel *image = petrol ? PetrolRows[size_t(n)].ImageTimeInj : GasRows[size_t(n)].ImageTime;
        QLabel *name = petrol ? PetrolRows[size_t(n)].LabelInj : GasRows[size_t(n)].Label;
        label->setText(diagnosi::InjectionTimeText(word, baseClock));
        const bool shown = !name->isHidden() && !(connected && word == 0xFFFF);
        label->setVisible(shown);
        image->setVisible(shown);
        if (shown && (n == 0 || n == 1 || n == 4 || n == 5))
            anyFront = true;
    }
    (petrol ? LabelInjBenz : LabelInjGas)->setVisible(anyFront);
    m_timesRead = m_timesRead || ok;
}

void TFormDiagnosi::TimerTempiTimer()
{
    TimerTempi->stop();
    if (m_busy || m_closed) {
        if (!m_closed)
            TimerTempi->start();
        return;
    }
    m_busy = true;
    const bool connected = isConnected();
    m_timesRead = false;
    showTimes(4, true, connected);
    showTimes(5, false, connected);
    if (connected && !isConnected())
        showLinkGone();
    m_busy = false;
    if (m_timesRead && !m_closed)
        TimerTempi->start();
}

// ---- gas-injector cut-out ---------------------------------------------------------

void TFormDiagnosi::cutOutClick(int tag, bool off)
{
    if (m_busy)
        return;
    const int model = m_dm.GetEcuModelCode();
    const bool special = model == 99 || (model == 93 && m_dm.HasInjectorExclusion());
    if (!special && !(isConnected() && m_dm.GetEcuSubVersion() >= 2 && !m_dm.GetGeneralFlag(27)))
        return;
    ecu::EcuLink *link = m_dm.QevConnection() ? m_dm.QevConnection()->Link() : nullptr;
    if (!link)
        return;
    m_busy = true;
    const uint32_t descriptor =
        uint32_t(m_dm.Personalisation().paramCodes().ParamCodeTable[172]) | ecu::kDescWord;
    // A refused write is counted and told by the data module. A mask that
    // could not be read wrote nothing: the click is told as a write that
    // failed (nothing, when the ECU lacks the item).
    if (!diagnosi::WriteCutOut(*link, descriptor, tag, off))
        m_dm.NoteRefusedWrite();
    RefreshDiagnosis();
    qev::errorBeep();
    m_busy = false;
}

void TFormDiagnosi::ImageOnClick(int tag) { cutOutClick(tag, false); }

void TFormDiagnosi::ImageOffClick(int tag) { cutOutClick(tag, true); }
