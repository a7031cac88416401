// The main window: firmware reprogramming.
//
// The user picks a firmware file; the action checks that it fits the ECU
// (extension by model, container, S-record header), keeps the ECU values that
// must survive the write (customer codes, operating-time counters), writes
// the firmware in up to five attempts, reconnects, identifies the ECU, puts
// its own codes back and writes the whole configuration held in memory.
// Every check runs before the first write attempt.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <array>
#include <memory>

#include "Attesa.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "EncryptedFile.h"
#include "FirmwareCheck.h"
#include "LinkTimersPause.h"
#include "Logging.h"
#include "Main.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevPacketData.h"
#include "SerialData.h"
#include "TransferEngine.h"
#include "WinMessages.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {

constexpr int kAttempts = 5;
constexpr uint32_t kThreeWords = 0x3300;
constexpr uint32_t kServiceBlock = 0x19100;

QString Coded(const QString &text, const QString &code)
{
    return text + QStringLiteral("\n(ERR.CODE: ") + code + QLatin1Char(')');
}

// The decrypted image, freed on every way out.
struct ImageDeleter {
    void operator()(void *p) const { FreeEncryptedBuffer(p); }
};
using ImagePtr = std::unique_ptr<void, ImageDeleter>;

}  // namespace

void TFormMain::ActionProgrammaExecute()
{
    ecu::EcuLink *link = Link();
    if (!link)
        return;
    // 1. Service-interval management on: nothing to do.
    if (m_dm.HasServiceBlock() && m_dm.GetServiceFlag(0))
        return;
    TLinkTimersPause timers(m_dm);
    const auto &codes = m_pers.paramCodes().ParamCodeTable;
    auto ext = [this](int model) { return QStringLiteral("*.") + QString::fromLatin1(m_pers.GetProgExt(model)); };

    // The file dialog with its model-dependent filter.
    QString filter;
    int filterIndex = 1;
    if (link->IsConnected()) {
        const int model = m_dm.GetEcuModelCode();
        int text = 402;
        int extModel = 30;
        switch (model) {
        case 54:
        case 55:
        case 79:
        case 88:
        case 93:
            extModel = model;
            break;
        case 31:
        case 53:
        case 56:
            text = 403;
            extModel = model;
            break;
        case 37:
            text = 496;
            extModel = 37;
            break;
        case 38:
            text = 497;
            extModel = 38;
            break;
        case 94:
            text = 1099;
            extModel = 94;
            break;
        case 99:
            text = 1045;
            extModel = 99;
            break;
        default:
            break;
        }
        filter = MainTexts.Text(text) + QLatin1Char('|') + ext(extModel);
    } else {
        filter = MainTexts.Text(402) + QLatin1Char('|') + ext(30) + QLatin1Char(';') + ext(54) + QLatin1Char(';') +
                 ext(79) + QLatin1Char(';') + ext(55) + QLatin1Char(';') + ext(93) + QLatin1Char('|') +
                 MainTexts.Text(403) + QLatin1Char('|') + ext(31) + QLatin1Char(';') + ext(53) + QLatin1Char(';') +
                 ext(56) + QLatin1Char(';') + ext(94) + QLatin1Char(';') + ext(99);
        if (m_pers.QueryPersFeatureSet())
            filter += QLatin1Char('|') + MainTexts.Text(496) + QLatin1Char('|') + ext(37);
        filterIndex = FirmwareFilterIndex(m_dm.GetEcuModelCode());
    }
    // 2. The dialog.
    if (!m_dialogs)
        return;
    const QString fileName =
        m_dialogs->openFileName(MainTexts.Text(405), DataFolder + QStringLiteral("/Firmware"), filter, filterIndex);
    if (fileName.isEmpty())
        return;
    repaint();
    const QString writeFailed = MainTexts.Text(58);
    // 3. The boot probe.
    ecu::BootIdentification boot;
    if (!link->ReadBootIdentification(&boot)) {
        ShowCodedError(Coded(writeFailed, QStringLiteral("P01")));
        return;
    }
    // 4. The extension.
    const QFileInfo info(fileName);
    const QString suffix = info.fileName().contains(QLatin1Char('.'))
                               ? info.fileName().mid(info.fileName().lastIndexOf(QLatin1Char('.')))
                               : QString();
    if (!CheckFirmwareExtension(suffix, boot, [this](int m) { return m_pers.GetProgExt(m); })) {
        ShowCodedError(Coded(writeFailed, QStringLiteral("P02")));
        return;
    }
    // 5-6. The values kept across the write.
    const uint8_t customer = uint8_t(boot.bootWord & 0xFF);
    uint32_t subCustomer = 0;
    std::array<int32_t, 3> hours{0, 0, 0};
    bool hoursRead = false;
    // An ECU without an application (the connect's C05 road) does not connect.
    const bool hadApplication = link->Connect();
    if (hadApplication) {
        int32_t sub = 0;
        if (!link->ReadValue(uint32_t(codes[51]) | ecu::kDescWord, &sub, 1))
            sub = 0;
        subCustomer = ecu::isAbsent(link->GetStatus()) ? 0x10000u : uint32_t(sub);
        std::array<int32_t, 25> service{};
        link->ReadValue(uint32_t(codes[227]) | kServiceBlock, service.data(), int32_t(service.size()));
        const int32_t status = link->GetStatus();
        if (!ecu::isAbsent(status)) {
            if (status != ecu::kStatusOk) {
                link->Disconnect();
                ShowCodedError(Coded(writeFailed, QStringLiteral("P16")));
                return;
            }
            if (service[0] & 0x3) {
                link->Disconnect();
                ShowCodedError(Coded(writeFailed, QStringLiteral("P17")));
                return;
            }
        }
        int32_t p59 = 0;
        int32_t p60 = 0;
        const bool has59 = link->ReadValue(uint32_t(codes[59]) | ecu::kDescWord, &p59, 1);
        const bool has60 = link->ReadValue(uint32_t(codes[60]) | ecu::kDescWord, &p60, 1);
        hoursRead = link->ReadValue(uint32_t(codes[86]) | kThreeWords, hours.data(), 3);
        if (!hoursRead)
            hours = {0, 0, 0};
        // The operating-time counters go into the image and back to the ECU unchanged (raw).
        if (has59 && link->WriteValue(uint32_t(codes[59]) | ecu::kDescWord, p59))
            m_dm.SetRawValue(59, 0, p59);
        if (has60 && link->WriteValue(uint32_t(codes[60]) | ecu::kDescWord, p60))
            m_dm.SetRawValue(60, 0, p60);
    }
    // 7. Service block of the image.
    m_clock->processEvents();
    if (m_dm.GetServiceFlag(0) || m_dm.GetServiceFlag(1))
        return;
    // 9. One edition warns of a running engine.
    if (EditionIs(17) && ((m_dm.Giri && m_dm.Giri->GetUserValue() > 0) ||
                          (m_dm.FlagStatus1 && (int(m_dm.FlagStatus1->GetUserValue()) & 0x80))))
        ShowMessage(MainTexts.Text(1086), windowTitle(), int(qev::MsgIcon::Warning), qev::BtnOk);

    // 10. Wait dialog.
    TFormAttesa *wait = NewWaitDialog(10000, MainTexts.Text(59), MainTexts.Text(52));
    m_dialogs->setBusyCursor(true);
    auto endWith = [&](const QString &message) {
        CloseWaitDialog(wait);
        m_dialogs->setBusyCursor(false);
        if (!message.isEmpty())
            ShowCodedError(message);
    };
    // 11. The container.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        endWith(Coded(writeFailed, QStringLiteral("P03")));
        return;
    }
    const QByteArray head = file.read(22);
    file.close();
    void *raw = nullptr;
    if (head != encryptedFileMagic() || !DecryptFileToBuffer(fileName, &raw) || !raw) {
        if (raw)
            FreeEncryptedBuffer(raw);
        endWith(Coded(writeFailed, QStringLiteral("P04")));
        return;
    }
    ImagePtr image(raw);
    uint32_t payloadSize = 0;
    memcpy(&payloadSize, raw, sizeof payloadSize);
    const uint8_t *payload = static_cast<const uint8_t *>(raw) + sizeof payloadSize;
    if (!FirmwareHasProgramRecords(payload, payloadSize)) {
        endWith(Coded(writeFailed, QStringLiteral("P04")));
        return;
    }
    // 12. The header.
    auto subVersion = [&] {
        int32_t sv = m_dm.GetEcuSubVersion();
        link->ReadValue(uint32_t(codes[21]), &sv, 1);
        return int(sv);
    };
    const int fit = CheckFirmwareImage(payload, payloadSize, boot, subVersion, ProgramVersionWord(GetExeFileVersion()));
    if (fit != 0) {
        endWith(Coded(MainTexts.Text(539), QStringLiteral("P13/") + QString::number(fit)));
        return;
    }
    // 13. The write, at most five attempts.
    const size_t imageSize = sizeof payloadSize + payloadSize;
    link->ResetLink();
    link->SetReplyTimeout(3000);
    link->SetNotifyWindow(qev::notifyTargetFor(wait));
    int32_t result = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) {
            const QString code = ReprogramResultCode(result);
            ShowCodedError(result == 1 ? Coded(MainTexts.Text(68), code)
                                       : Coded(MainTexts.Text(61) + QLatin1Char('\n') + MainTexts.Text(62), code));
        }
        wait->repaint();
        result = link->ReprogramFromImage(static_cast<const uint8_t *>(image.get()), imageSize, codes[2], 0, 1);
        if (result == 0)
            break;
    }
    m_clock->sleepMs(2000);
    if (hoursRead)
        link->WriteArray(uint32_t(codes[86]) | kThreeWords, hours.data(), 3);
    link->SetNotifyWindow(qev::notifyTargetFor(this));
    link->SetReplyTimeout(1200);
    image.reset();
    // 14. Failure.
    if (result != 0) {
        endWith(Coded(writeFailed, ReprogramResultCode(result)));
        link->Disconnect();
        link->ResetLink();
        return;
    }
    // 15. Success: reconnection.
    wait->Animate->SetClip(10001);
    wait->Animate->Play();
    wait->LabelCompleted->hide();
    wait->ProgressBar->hide();
    wait->Label->setText(MainTexts.Text(378));
    wait->SetProgress(0, true);
    wait->repaint();
    m_clock->sleepMs(3000);
    m_dm.ReconnectEcu(20000);
    while (!link->Connect()) {
        if (m_dialogs->messageBox(Coded(MainTexts.Text(379), QStringLiteral("C01")), windowTitle(), qev::MsgIcon::Error,
                                  qev::BtnYes | qev::BtnNo) != qev::BtnYes) {
            link->Disconnect();
            endWith(QString());
            link->ResetLink();
            return;
        }
    }
    if (!m_dm.IdentifyEcu()) {
        m_dialogs->setBusyCursor(false);
        ShowCodedError(Coded(MainTexts.Text(32), QStringLiteral("C02")));
        link->Disconnect();
        endWith(QString());
        link->ResetLink();
        return;
    }
    wait->LabelCompleted->show();
    wait->ProgressBar->show();
    wait->repaint();
    m_clock->sleepMs(200);
    // The ECU's own codes.
    const ecu::EcuIdentification &id = m_dm.GetEcuIdentification();
    if (id.customerCode == 253)
        m_dm.SetEcuClientCode(customer);
    if (subCustomer >= 1 && subCustomer <= 0xFFFF && id.subCustomerCode < 0x10000)
        m_dm.SetEcuSubClientCode(uint16_t(subCustomer));
    m_dm.ReadIdentificationBlock();
    // An ECU that held no application gets the default of its own model
    // before the configuration is written (never the offline model's).
    if (!hadApplication) {
        const int32_t prog = m_pers.GetPersProg(-1);
        const int resourceId =
            m_pers.GetResourceId(m_dm.GetEcuModelCode(), m_pers.GetDefFuelType(prog), 0, m_pers.GetDefInjType(prog, 0),
                                 m_pers.GetCliCode(), m_pers.GetSubCliCode());
        TTransferEngine engine(m_dm);
        engine.TransferConfiguration(0x01, QString(), resourceId, 0x7FFFFFFF, false);
    }
    {
        TTransferEngine engine(m_dm);
        engine.TransferConfiguration(0x008, QString(), 0, 0x7FFFFFFF, true);
    }
    RefreshServiceIcon();
    if (hoursRead)
        link->WriteArray(uint32_t(codes[86]) | kThreeWords, hours.data(), 3);
    endWith(QString());
    link->ResetLink();
}
