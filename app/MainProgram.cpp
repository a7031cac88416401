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
#include "EcuModels.h"
#include "EncryptedFile.h"
#include "FirmwareCheck.h"
#include "LinkNotify.h"
#include "LinkTimersPause.h"
#include "Logging.h"
#include "Main.h"
#include "PanelImage.h"
#include "ScopeChart.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevPacketData.h"
#include "SerialData.h"
#include "TransferEngine.h"
#include "CodedMessage.h"
#include "WinMessages.h"
#include "Windows1252.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

constexpr int kAttempts = 5;
constexpr uint32_t kThreeWords = 0x3300;
constexpr uint32_t kServiceReadShape = 0x19100;

QString Coded(const QString &text, const QString &code) { return CodedMessage(text, code); }

// The decrypted image, freed on every way out.
struct ImageDeleter {
    void operator()(void *p) const { FreeEncryptedBuffer(p); }
};
using ImagePtr = std::unique_ptr<void, ImageDeleter>;

}  // namespace

// What the action keeps across the write: the ECU's own codes and its
// operating-time counters, and whether it ran an application before.
struct TFormMain::TProgramKept {
    uint8_t customer = 0;
    uint32_t subCustomer = 0;
    std::array<int32_t, 3> hours{0, 0, 0};
    bool hoursRead = false;
    bool hadApplication = false;
};

void TFormMain::ActionProgrammaExecute()
{
    ecu::EcuLink *link = Link();
    if (!link || !m_dialogs)
        return;
    const QString writeFailed = MainTexts.Text(58);
    // Service-interval management on: the ECU refuses a new program.
    if (m_dm.HasServiceBlock() && m_dm.GetServiceFlag(0)) {
        ShowCodedError(Coded(writeFailed, QStringLiteral("P17")));
        return;
    }
    TLinkTimersPause timers(m_dm);
    // Whether the program has watched the ECU up to now (connected): else
    // what it holds now is read before anything is written back.
    const bool watched = m_dm.LinkState() == TStreamDati::TLinkState::Connected;
    // An ECU action: begun offline, it ends with the link down again.
    const TStreamDati::TRoad road(m_dm);

    int filterIndex = 1;
    const QString filter = FirmwareDialogFilter(&filterIndex);
    const QString fileName =
        m_dialogs->openFileName(MainTexts.Text(405), DataFolder + QStringLiteral("/Firmware"), filter, filterIndex);
    if (fileName.isEmpty())
        return;
    repaint();
    ecu::BootIdentification boot;
    if (!CheckFirmwareFileFitsBoot(fileName, boot))
        return;
    TProgramKept kept;
    if (!ReadValuesKeptAcrossProgramming(boot, kept))
        return;
    // A counter the ECU did not take back is told now, before the write.
    TellWriteRefused(m_dm, *m_dialogs, windowTitle());
    // What goes back into the ECU after the write is the configuration it
    // holds now: a configuration in memory that is not this ECU's (another
    // car's, a file's, a default), or one the program has not watched the
    // ECU with (offline or lost), is replaced by the ECU's own, read now.
    // An ECU without an application holds none: its model's default
    // replaces the configuration in memory after the write. Either way the
    // user may save it first, and a Cancel stops before anything is written.
    const bool readFirst = kept.hadApplication && (!watched || !m_dm.ImageIsEcus());
    if ((readFirst || !kept.hadApplication) && AskSaveConfiguration() == qev::BtnCancel)
        return;
    if (readFirst) {
        TTransferEngine engine(m_dm);
        if (!engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, true))
            return;  // the engine has told it: nothing is written
        m_dm.ClearModified();
    }
    // The image's service block (what a connected ECU just gave, or a file's).
    m_clock->processEvents();
    if (m_dm.GetServiceFlag(0) || m_dm.GetServiceFlag(1)) {
        ShowCodedError(Coded(writeFailed, QStringLiteral("P17")));
        return;
    }
    // A running chart recording stops, with a warning.
    if (IScopeChart *chart = ScopeChart(); chart && m_dm.IsScopeEnabled() && chart->IsRecording()) {
        chart->StopRecording();
        ShowMessage(MainTexts.Text(962), windowTitle(), int(qev::MsgIcon::Warning), qev::BtnOk);
    }
    // One edition warns of a running engine.
    if (EditionIs(17) && ((m_dm.Giri && m_dm.Giri->GetUserValue() > 0) ||
                          (m_dm.FlagStatus1 && (int(m_dm.FlagStatus1->GetUserValue()) & 0x80))))
        ShowMessage(MainTexts.Text(1086), windowTitle(), int(qev::MsgIcon::Warning), qev::BtnOk);

    TFormAttesa *wait = NewWaitDialog(10000, MainTexts.Text(59), MainTexts.Text(52));
    m_dialogs->setBusyCursor(true);
    const auto endWith = [&](const QString &message, qev::MsgIcon icon = qev::MsgIcon::Error) {
        CloseWaitDialog(wait);
        m_dialogs->setBusyCursor(false);
        if (!message.isEmpty())
            ShowMessage(message, windowTitle(), int(icon), qev::BtnOk);
    };
    QString failure;
    QByteArray image = LoadFirmwareImage(fileName, boot, &failure);
    if (image.isEmpty()) {
        endWith(failure);
        return;
    }
    // From the first byte written the ECU's memory is no longer what the
    // image holds (the link counts the firmware write), until the
    // configuration goes back whole.
    const int32_t result = WriteFirmware(image, wait, kept);
    if (result != 0) {
        endWith(Coded(writeFailed, ReprogramResultCode(result)));
        // What the ECU holds now is not known: the link is lost, and once
        // the ECU answers again the main window's connect reads it.
        m_dm.DisconnectLink();
        link->ResetLink();
        return;
    }
    if (!ReconnectAfterProgramming(wait, &failure)) {
        endWith(failure);
        link->ResetLink();
        return;
    }
    // The user's reprogramming has met an ECU and given it its program: as
    // the user's connect, it ends the offline choice (an ECU without a
    // program, or none at start-up, is what it is for).
    m_dm.SetUserOffline(false);
    QString notRestored;
    const bool restored = RestoreAfterProgramming(kept, &notRestored);
    // The version the ECU now runs, as the status bar shows it.
    const ecu::EcuIdentification &id = m_dm.GetEcuIdentification();
    const QString version = FirmwareText(MainTexts.Text(28), id.firmwareMajor, id.firmwareMinor);
    PanelFirmware->SetCaption(version);
    const QString done = MainTexts.Text(378).section(QLatin1Char('.'), 0, 0) + QLatin1Char('.');
    QString message = done + QLatin1Char('\n') + version;
    if (!restored)
        message += notRestored;
    endWith(message, restored ? qev::MsgIcon::Information : qev::MsgIcon::Warning);
    link->ResetLink();
}

QString TFormMain::HoursNotRestoredText() const
{
    return MainTexts.Text(1189);
}

QString TFormMain::FirmwareDialogFilter(int *filterIndex)
{
    ecu::EcuLink *link = Link();
    auto ext = [this](int model) { return QStringLiteral("*.") + QString::fromLatin1(m_pers.GetProgExt(model)); };
    *filterIndex = 1;
    if (link && link->IsConnected()) {
        const TEcuModel *entry = FindEcuModel(EcuModelCode(m_dm.GetEcuModelCode()));
        const int text = entry ? entry->FirmwareFilterText : kFallbackFirmwareFilterText;
        const int extModel = entry ? entry->FirmwareModel : kFallbackFirmwareModel;
        return MainTexts.Text(text) + QLatin1Char('|') + ext(extModel);
    }
    QString filter = MainTexts.Text(402) + QLatin1Char('|') + ext(30) + QLatin1Char(';') + ext(54) + QLatin1Char(';') +
                     ext(79) + QLatin1Char(';') + ext(55) + QLatin1Char(';') + ext(93) + QLatin1Char('|') +
                     MainTexts.Text(403) + QLatin1Char('|') + ext(31) + QLatin1Char(';') + ext(53) + QLatin1Char(';') +
                     ext(56) + QLatin1Char(';') + ext(94) + QLatin1Char(';') + ext(99);
    if (m_pers.QueryPersFeatureSet())
        filter += QLatin1Char('|') + MainTexts.Text(496) + QLatin1Char('|') + ext(37);
    *filterIndex = FirmwareFilterIndex(m_dm.GetEcuModelCode());
    return filter;
}

bool TFormMain::CheckFirmwareFileFitsBoot(const QString &fileName, ecu::BootIdentification &boot)
{
    ecu::EcuLink *link = Link();
    const QString writeFailed = MainTexts.Text(58);
    if (!link->ReadBootIdentification(&boot)) {
        ShowCodedError(Coded(writeFailed, QStringLiteral("P01")));
        return false;
    }
    const QFileInfo info(fileName);
    const QString suffix = info.fileName().contains(QLatin1Char('.'))
                               ? info.fileName().mid(info.fileName().lastIndexOf(QLatin1Char('.')))
                               : QString();
    if (!CheckFirmwareExtension(suffix, boot, [this](int m) { return m_pers.GetProgExt(m); })) {
        ShowCodedError(Coded(writeFailed, QStringLiteral("P02")));
        return false;
    }
    return true;
}

bool TFormMain::ReadValuesKeptAcrossProgramming(const ecu::BootIdentification &boot, TProgramKept &kept)
{
    ecu::EcuLink *link = Link();
    const auto &codes = m_pers.paramCodes().ParamCodeTable;
    const QString writeFailed = MainTexts.Text(58);
    kept.customer = uint8_t(boot.bootWord & 0xFF);
    // An ECU without an application (the connect's C05 road) does not connect.
    kept.hadApplication = m_dm.ConnectLink();
    if (!kept.hadApplication)
        return true;
    int32_t sub = 0;
    if (!link->ReadValue(uint32_t(codes[51]) | ecu::kDescWord, &sub, 1))
        sub = 0;
    kept.subCustomer = ecu::isAbsent(link->GetStatus()) ? 0x10000u : uint32_t(sub);
    std::array<int32_t, 25> service{};
    link->ReadValue(uint32_t(codes[227]) | kServiceReadShape, service.data(), int32_t(service.size()));
    const int32_t status = link->GetStatus();
    if (!ecu::isAbsent(status)) {
        if (status != ecu::kStatusOk) {
            m_dm.DisconnectLink();
            ShowCodedError(Coded(writeFailed, QStringLiteral("P16")));
            return false;
        }
        if (service[0] & 0x3) {
            m_dm.DisconnectLink();
            ShowCodedError(Coded(writeFailed, QStringLiteral("P17")));
            return false;
        }
    }
    int32_t p59 = 0;
    int32_t p60 = 0;
    const bool has59 = link->ReadValue(uint32_t(codes[59]) | ecu::kDescWord, &p59, 1);
    const bool has60 = link->ReadValue(uint32_t(codes[60]) | ecu::kDescWord, &p60, 1);
    kept.hoursRead = link->ReadValue(uint32_t(codes[86]) | kThreeWords, kept.hours.data(), 3) &&
                     link->GetStatus() == ecu::kStatusOk;
    if (!kept.hoursRead)
        kept.hours = {0, 0, 0};
    // The operating-time counters go into the image and back to the ECU
    // unchanged (raw), as a row: a refused first one ends it.
    TWriteRow writes(m_dm);
    auto rewrite = [&](int id, int32_t raw) {
        return writes([&] {
            if (!link->WriteValue(uint32_t(codes[id]) | ecu::kDescWord, raw))
                return false;
            m_dm.SetRawValue(id, 0, raw);
            return true;
        });
    };
    if (has59)
        rewrite(59, p59);
    if (has60)
        rewrite(60, p60);
    return true;
}

QByteArray TFormMain::LoadFirmwareImage(const QString &fileName, const ecu::BootIdentification &boot,
                                        QString *failure)
{
    ecu::EcuLink *link = Link();
    const auto &codes = m_pers.paramCodes().ParamCodeTable;
    const QString writeFailed = MainTexts.Text(58);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *failure = Coded(writeFailed, QStringLiteral("P03"));
        return {};
    }
    const QByteArray head = file.read(22);
    file.close();
    void *raw = nullptr;
    if (head != encryptedFileMagic() || !DecryptFileToBuffer(fileName, &raw) || !raw) {
        if (raw)
            FreeEncryptedBuffer(raw);
        *failure = Coded(writeFailed, QStringLiteral("P04"));
        return {};
    }
    ImagePtr decrypted(raw);
    uint32_t payloadSize = 0;
    memcpy(&payloadSize, raw, sizeof payloadSize);
    const uint8_t *payload = static_cast<const uint8_t *>(raw) + sizeof payloadSize;
    if (!FirmwareHasProgramRecords(payload, payloadSize)) {
        *failure = Coded(writeFailed, QStringLiteral("P04"));
        return {};
    }
    auto subVersion = [&] {
        int32_t sv = m_dm.GetEcuSubVersion();
        link->ReadValue(uint32_t(codes[21]), &sv, 1);
        return int(sv);
    };
    const int fit = CheckFirmwareImage(payload, payloadSize, boot, subVersion, ProgramVersionWord(GetExeFileVersion()));
    if (fit != 0) {
        *failure = Coded(MainTexts.Text(539), QStringLiteral("P13/") + QString::number(fit));
        return {};
    }
    // The whole image as the link takes it: the length word, then the payload.
    return QByteArray(static_cast<const char *>(raw), qsizetype(sizeof payloadSize + payloadSize));
}

int32_t TFormMain::WriteFirmware(const QByteArray &image, TFormAttesa *wait, const TProgramKept &kept)
{
    ecu::EcuLink *link = Link();
    const auto &codes = m_pers.paramCodes().ParamCodeTable;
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
        result = link->ReprogramFromImage(reinterpret_cast<const uint8_t *>(image.constData()), size_t(image.size()),
                                          codes[2], 0, 1);
        if (result == 0)
            break;
    }
    m_clock->sleepMs(2000);
    // The ECU may still be restarting: the write after the reconnection is
    // the one that counts, and RestoreAfterProgramming tells its failure.
    if (kept.hoursRead && !link->WriteArray(uint32_t(codes[86]) | kThreeWords, kept.hours.data(), 3))
        m_dm.MarkWriteFailuresTold();
    link->SetNotifyWindow(qev::notifyTargetFor(this));
    link->SetReplyTimeout(1200);
    return result;
}

bool TFormMain::ReconnectAfterProgramming(TFormAttesa *wait, QString *failure)
{
    wait->Animate->SetClip(10001);
    wait->Animate->Play();
    wait->LabelCompleted->hide();
    wait->ProgressBar->hide();
    wait->Label->setText(MainTexts.Text(378));
    wait->SetProgress(0, true);
    wait->repaint();
    m_clock->sleepMs(3000);
    // A reconnect that fails leaves the link lost; the question below tries
    // again, and a No leaves it so: the main window shows it lost, and the
    // ECU, once it answers, is connected afresh (its connect road reads it).
    bool connected = m_dm.ReconnectEcu(20000) || m_dm.ConnectLink();
    while (!connected) {
        if (m_dialogs->messageBox(Coded(MainTexts.Text(379), QStringLiteral("C01")), windowTitle(), qev::MsgIcon::Error,
                                  qev::BtnYes | qev::BtnNo) != qev::BtnYes) {
            m_dm.DisconnectLink();
            failure->clear();  // the question has told it
            return false;
        }
        connected = m_dm.ConnectLink();
    }
    if (!m_dm.IdentifyEcu()) {
        m_dm.DisconnectLink();
        *failure = Coded(MainTexts.Text(32), QStringLiteral("C02"));
        return false;
    }
    wait->LabelCompleted->show();
    wait->ProgressBar->show();
    wait->repaint();
    m_clock->sleepMs(200);
    return true;
}

bool TFormMain::RestoreAfterProgramming(const TProgramKept &kept, QString *notRestored)
{
    ecu::EcuLink *link = Link();
    const auto &codes = m_pers.paramCodes().ParamCodeTable;
    // The ECU's own codes, as a row: a refused first one ends it. What the
    // ECU does not take is told in the closing message.
    const ecu::EcuIdentification &id = m_dm.GetEcuIdentification();
    bool codesBack = false;
    {
        TWriteRow writes(m_dm);
        if (id.customerCode == 253)
            writes([&] { return m_dm.SetEcuClientCode(kept.customer); });
        if (kept.subCustomer >= 1 && kept.subCustomer <= 0xFFFF && id.subCustomerCode < 0x10000)
            writes([&] { return m_dm.SetEcuSubClientCode(uint16_t(kept.subCustomer)); });
        codesBack = writes.Taken();
        if (!codesBack) {
            *notRestored += QLatin1Char('\n') + m_dm.WriteFailureText();
            m_dm.MarkWriteFailuresTold();
        }
    }
    m_dm.ReadIdentificationBlock();
    // An ECU that held no application gets the default of its own model
    // before the configuration is written (never the offline model's).
    if (!kept.hadApplication) {
        const int32_t prog = m_pers.GetPersProg(-1);
        const int resourceId =
            m_pers.GetResourceId(m_dm.GetEcuModelCode(), m_pers.GetDefFuelType(prog), 0, m_pers.GetDefInjType(prog, 0),
                                 m_pers.GetCliCode(), m_pers.GetSubCliCode());
        TTransferEngine engine(m_dm);
        engine.TransferConfiguration(TransferLoad, QString(), resourceId, GroupAll, false);
    }
    bool configurationBack = false;
    {
        // The engine tells its own failures; the reprogramming ends here,
        // and its closing message does not pass the failure off as done.
        TTransferEngine engine(m_dm);
        configurationBack = engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, true);
    }
    if (!configurationBack)
        *notRestored += QLatin1Char('\n') + MainTexts.Text(475);
    RefreshServiceIcon();
    // The counters the ECU had before; a refused write is told.
    const bool hoursBack = !kept.hoursRead || (link->WriteArray(uint32_t(codes[86]) | kThreeWords, kept.hours.data(), 3) &&
                                               link->GetStatus() == ecu::kStatusOk);
    if (!hoursBack)
        *notRestored += QLatin1Char('\n') + HoursNotRestoredText();
    // The closing message tells what did not go back, once.
    m_dm.MarkWriteFailuresTold();
    return codesBack && configurationBack && hoursBack;
}
