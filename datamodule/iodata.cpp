// The data module: construction, destruction, settings and message texts.
#include "iodata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include "Clock.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "LibraryLoader.h"
#include "Logging.h"
#include "Personalisation.h"
#include "QevNumber.h"
#include "QevPacketData.h"
#include "QevRegistryData.h"
#include "QevVector.h"
#include "Translator.h"
#include "WinMessages.h"
#include "Windows1252.h"
#include "WriteRow.h"

namespace {

const QString kLanguageFilesMissing = QStringLiteral(
    "It is not possible to start the program,\nvery important language files missing.\nReinstall the program and "
    "tray again.");
const QString kCommunicationFilesMissing = QStringLiteral(
    "It is not possible to start the program,\nvery important communication files missing.\nReinstall the program "
    "and tray again.");
const QString kDefaultLanguageIni = QStringLiteral("English.ini");
const QString kMessSection = QStringLiteral("MessStrings");

// The edition that reads its texts from a language INI and talks to its own
// communication library.
constexpr uint32_t kLanguageIniFeature = 0x4000000;
constexpr uint32_t kEditionsFeature = 0x800000;

// The identification block that the image holds until the first poll: a
// stored table, each value the running exclusive-or of the table so far.
constexpr std::array<uint8_t, TStreamDati::IdentificationBlockSize> kIdentificationSeed = {
    0x37, 0x5A, 0x1C, 0x04, 0x4E, 0x21, 0x68, 0x13, 0x7F, 0x02,
    0x55, 0x3B, 0x19, 0x64, 0x0D, 0x72, 0x2E, 0x41, 0x06, 0x5C};

}  // namespace

// The connection component is made before the layers below, which keep its pointer.
TStreamDati::TStreamDati(TPersonalisation &pers, qev::IClock *clock, qev::IDialogService *dialogs,
                         QObject *mainWindow, QObject *parent)
    : TDataModuleOps(new TQevConnection, pers.paramCodes(), parent),
      m_pers(pers),
      m_clock(clock ? clock : &qev::systemClock()),
      m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("StreamDati"));
    SetMainWindow(mainWindow);

    // The components of the form; each data item takes its defaults.
    CreateComponents();
    m_defaultPressureUnit = muBar;
    m_defaultTemperatureUnit = muCelsius;

    // Settings, then the texts: a language INI, or the language library.
    OpenSettings();
    if (IsEditionFeatureEnabled(kLanguageIniFeature)) {
        m_connection->SetDllName(QStringLiteral("PelmikEcu.dll"));
        OpenLanguageIni();
    } else {
        if (!m_translator->LoadLanguageLibrary())
            qCInfo(lcDataModule) << "language library not loaded:" << m_translator->ErrorString();
        const bool editions = IsEditionFeatureEnabled(kEditionsFeature);
        const int sub = m_pers.GetSubCliCode();
        m_languageMenuShift = (editions && sub == 39) || sub == 37;
    }

    // The communication library and the link settings.
    LoadCommunicationLibrary();
    // Whoever's call finds the link gone, the supervision connects again; a
    // transfer handles a lost link itself (retry, or the main window's connect).
    m_connection->SetLinkLostHandler([this] {
        if (!m_transferBusy)
            ObserveLinkState();
        if (LinkLost())
            m_lossMet = true;
    });
    // A transfer handles the link itself (a load from a file goes on offline).
    m_connection->SetWriteHold([this] { return WritesHeld(); });
    // An offline edit: the image equals no ECU any more.
    m_connection->SetOfflineWriteHandler([this] { ImageLeavesEcu(); });
    // The link reads which ECU answers at every link-up, and counts the
    // writes it takes.
    m_connection->SetIdentityDescriptor(IdentificationDescriptor());
    m_connection->SetTokenChangedHandler(
        [this](const TEcuToken &before, bool writeTaken) { LinkTokenChanged(before, writeTaken); });
    // Every write and changing command is meant for one ECU.
    m_connection->SetAddressee([this] { return WriteAddress(); });

    // Configuration file, scrambler key, flags.
    m_configFile.SetConfigurationFileName(QStringLiteral("default"));
    if (!m_configFile.SetPersonalisation(m_pers))
        qCWarning(lcDataModule) << "the edition gives no usable configuration-file key";
    m_writeThrough = true;
    AlternateLayout = false;

    // Image defaults, live list, registry, grand total, poll state.
    SetStartDefaults();
    BuildLivePacketList();
    RegisterBoundComponents(this);
    SyncExtendedImage();
    m_grandTotal = ComputeGrandTotal();
    m_pollBuffer.fill(0);
    m_pollByteCount = PollBufferSize;
    m_liveRecord.fill(0);
    m_pollDescriptor = IdentificationDescriptor();
    ConfigurationModified = false;

    // The user's keys and clicks begin the gestures of the telling; a loss
    // is told once, until the link is no longer lost.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        m_gestureFilter = MakeGestureFilter();
        app->installEventFilter(m_gestureFilter);
    }
    connect(this, &TStreamDati::LinkStateChanged, this, [this](TLinkState state) {
        if (state != TLinkState::Lost) {
            m_lossTold = false;
            m_lossMet = false;
        }
    });

    // DTC notation; the link timer.
    m_useDtcNotation = m_pers.InitDtcNotation([this] { return m_registry->GetInteger(QStringLiteral("UseDtcNotation")); });
    SetTimerIOEnabled(true);
}

TStreamDati::~TStreamDati()
{
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_gestureFilter)
        app->removeEventFilter(m_gestureFilter);
    m_timerIO->stop();
    m_timerRefresh->stop();
    m_timerOBD->stop();
    m_languageIni.reset();
    m_liveItems.clear();
    ClearComponentRegistry();
    m_componentRegistry.clear();
    // The components, in the order of the form: the connection unloads the
    // library, the settings are written back, the translator frees its library.
    qDeleteAll(m_items);
    m_items.clear();
    delete m_timerIO;
    delete m_connection;
    m_connection = nullptr;
    delete m_registry;
    delete m_translator;
    delete m_timerRefresh;
    delete m_timerOBD;
}

void TStreamDati::CreateComponents()
{
    m_timerIO = new QTimer(this);
    m_timerIO->setObjectName(QStringLiteral("TimerIO"));
    m_timerIO->setInterval(TimerIOInterval);
    connect(m_timerIO, &QTimer::timeout, this, &TStreamDati::TimerIOTimer);

    m_connection->setParent(this);
    m_connection->setObjectName(QStringLiteral("QevConnection"));
    m_connection->SetAutoLoadLibrary(true);
    m_connection->SetDllName(QStringLiteral("ProtoQev.dll"));
    m_connection->SetDialogs(m_dialogs);

    m_registry = new TQevRegistryData(this);
    m_registry->setObjectName(QStringLiteral("QevRegistryData"));
    m_registry->SetTag(1);
    m_registry->SetStringDataList(TQevRegistryData::DefaultStringDataList());
    m_registry->SetIntegerDataList(TQevRegistryData::DefaultIntegerDataList());

    m_translator = new TTranslator(this);
    m_translator->setObjectName(QStringLiteral("Translator"));
    m_translator->SetDllName(QStringLiteral("Languages.dll"));

    CreateLiveItems(0);

    m_timerRefresh = new QTimer(this);
    m_timerRefresh->setObjectName(QStringLiteral("TimerRefresh"));
    m_timerRefresh->setInterval(TimerRefreshInterval);
    connect(m_timerRefresh, &QTimer::timeout, this, &TStreamDati::TimerRefreshTimer);

    CreateLiquidItems(0);
    CreateLiveItems(1);
    CreateLiquidItems(1);
    CreateLiveItems(2);
    CreateLiquidItems(2);

    m_timerOBD = new QTimer(this);
    m_timerOBD->setObjectName(QStringLiteral("TimerOBD"));
    m_timerOBD->setInterval(TimerOBDInterval);
    connect(m_timerOBD, &QTimer::timeout, this, &TStreamDati::TimerOBDTimer);
}

void TStreamDati::OpenSettings()
{
    m_registry->SetKeyName(QStringLiteral("\\Software\\") + qev::fromWindows1252(m_pers.GetRegKey()));
    if (!m_registry->Load())
        qCInfo(lcDataModule) << "settings not all found, defaults taken";
}

void TStreamDati::OpenLanguageIni()
{
    const QDir folder(qev::LibraryLoader::searchFolder());
    const QString named = m_registry->GetString(QStringLiteral("LanguageName"));
    QString path;
    if (!named.isEmpty() && QFileInfo(folder.filePath(named)).isFile()) {
        path = folder.filePath(named);
    } else if (QFileInfo(folder.filePath(kDefaultLanguageIni)).isFile()) {
        path = folder.filePath(kDefaultLanguageIni);
        m_registry->SetString(QStringLiteral("LanguageName"), kDefaultLanguageIni);
        m_registry->Save();
    }
    if (path.isEmpty()) {
        ShowMessage(kLanguageFilesMissing, qev::MsgIcon::Error);
        m_registry->SetTag(0);
        return;
    }
    auto ini = std::make_unique<TQevIniFile>();
    QString error;
    if (!ini->loadFromFile(path, &error)) {
        qCWarning(lcDataModule) << "language file not readable:" << error;
        ShowMessage(kLanguageFilesMissing, qev::MsgIcon::Error);
        m_registry->SetTag(0);
        return;
    }
    m_languageIni = std::move(ini);
}

void TStreamDati::LoadCommunicationLibrary()
{
    if (!m_connection->LoadDll()) {
        ShowMessage(kCommunicationFilesMissing, qev::MsgIcon::Error);
        m_registry->SetTag(0);
        return;
    }
    ecu::EcuLink *link = m_connection->Link();
    link->SetComPort(m_registry->GetInteger(QStringLiteral("ComPort")));
    link->SetLinkOption1(5);
    link->SetReplyTimeout(1200);
    link->SetLinkOption3(0);
    link->SetLinkOption2(0);
    link->ResetLink();
}

void TStreamDati::SetStartDefaults()
{
    SetImageDefaults();
    ReducerPressureLimits = {0.6, 9.0};
    LowPressureMinimum = 0.4;
    LowPressureMaximum = 2.0;
    auto block = ImageSlot(0);
    uint8_t running = 0;
    for (int i = 0; i < IdentificationBlockSize && i < int(block.size()); ++i) {
        running ^= kIdentificationSeed[size_t(i)];
        block[size_t(i)] = running;
    }
    m_transferBusy = false;
    m_subCustomer17Edition = IsEditionFeatureEnabled(kEditionsFeature) && m_pers.GetSubCliCode() == 17;
}

bool TStreamDati::IsStartupAllowed() const { return m_registry->Tag() != 0; }

QString TStreamDati::ReadLanguageIniText(const QString &section, const QString &key) const
{
    return m_languageIni ? m_languageIni->readString(section, key) : QString();
}

void TStreamDati::LoadMessageTexts()
{
    struct Text {
        QString TStreamDati::*field;
        const char *key;
        int id;
    };
    static const Text texts[] = {
        {&TStreamDati::MessErrReadFile, "MessErrReadFile", 473},
        {&TStreamDati::MessErrReadResource, "MessErrReadResource", 474},
        {&TStreamDati::MessErrInitLoadSave, "MessErrInitLoadSave", 475},
        {&TStreamDati::MessErrEndLoadSave, "MessErrEndLoadSave", 476},
        {&TStreamDati::MessDllErrReply, "MessDllErrReply", 468},
        {&TStreamDati::MessErrInjNotComp0, "MessErrInjNotComp0", 530},
        {&TStreamDati::MessErrInjNotComp1, "MessErrInjNotComp1", 531},
        {&TStreamDati::MessErrConn, "MessErrConn", 31},
        {&TStreamDati::MessRetray, "MessRetray", 63},
        {&TStreamDati::MessContinue, "MessContinue", 222},
        {&TStreamDati::MessInjectionTypeWarning, nullptr, 1098},
    };
    static const char *const linkKeys[] = {"MessDllErrSettings", "MessDllErrReply",   "MessDllErrReconn",
                                           "MessDllErrFailed",   "MessDllErrDisconn", "MessDllErrAutoReconn"};
    constexpr int kFirstLinkText = 467;

    const bool fromIni = IsEditionFeatureEnabled(kLanguageIniFeature);
    for (const Text &t : texts) {
        if (!fromIni)
            this->*t.field = m_translator->GetString(t.id);
        else if (t.key)  // the injection-type warning has no INI key: it keeps its text
            this->*t.field = ReadLanguageIniText(kMessSection, QLatin1String(t.key));
    }
    m_configFile.SetMessages({MessErrReadFile, MessErrReadResource, MessErrEndLoadSave});

    ecu::EcuLink *link = Link();
    if (!link)
        return;
    link->SetAppTitle(AppTitle().toUtf8().constData());
    for (int i = 0; i < int(std::size(linkKeys)); ++i) {
        const QString text = fromIni ? ReadLanguageIniText(kMessSection, QLatin1String(linkKeys[i]))
                                     : m_translator->GetString(kFirstLinkText + i);
        link->SetMessageText(text.toUtf8().constData(), i);
    }
}

bool TStreamDati::IsEditionFeatureEnabled(uint32_t mask) const
{
    return m_pers.HasPersFeature(mask);
}

int TStreamDati::EditionSubCustomerCode() const { return m_pers.GetSubCliCode(); }

bool TStreamDati::IsEditionFeatureJoined(uint32_t firstMask, uint32_t secondMask) const
{
    return m_pers.IsPersFeatureEnabled(m_pers.persCode(firstMask) + m_pers.persCode(secondMask));
}

void TStreamDati::WaitMs(int ms) { m_clock->sleepMs(ms); }

QString TStreamDati::AppTitle() const { return qev::fromWindows1252(m_pers.GetAppName()); }

int TStreamDati::ShowMessage(const QString &text, qev::MsgIcon icon) const
{
    qCWarning(lcDataModule).noquote() << text;
    return m_dialogs ? m_dialogs->messageBox(text, AppTitle(), icon, qev::BtnOk) : qev::BtnOk;
}

// A transfer's failed writes are the transfer's to tell (its retry
// question); any other is counted, so that a row sees it, and told.
void TStreamDati::LinkWriteFailed()
{
    if (m_transferBusy)
        return;
    NoteRefusedWrite();
}

void TStreamDati::SetTransferBusy(bool busy)
{
    if (busy)
        BeginActingOnEcu();
    m_transferBusy = busy;
    if (!busy)
        EndActingOnEcu();
    if (!busy)
        ObserveLinkState();  // what the transfer's end left
    if (!busy && m_failureTellAfterTransfer) {
        m_failureTellAfterTransfer = false;
        TellWriteFailureLater();
    }
}

void TStreamDati::TellWriteFailureLater()
{
    const bool asked = !InLinkTick();
    const quint64 gesture = CurrentGesture();
    // A failure that meets the lost link once the loss is told for it.
    if (LossToldFor(asked, gesture)) {
        MarkWriteFailuresTold();
        return;
    }
    if (asked) {
        m_failureAsked = true;
        m_failureGesture = std::max(m_failureGesture, gesture);
    }
    if (m_failureTellPending)
        return;
    m_failureTellPending = true;
    QTimer::singleShot(0, this, [this] {
        m_failureTellPending = false;
        if (m_transferBusy) {
            m_failureTellAfterTransfer = true;
            return;
        }
        if (m_dialogs)
            TellWriteFailureNow(*m_dialogs, AppTitle());
        else
            MarkWriteFailuresTold();
    });
}

void TStreamDati::TellWriteFailureNow(qev::IDialogService &dialogs, const QString &caption)
{
    const bool asked = m_failureAsked;
    const quint64 gesture = asked ? m_failureGesture : CurrentGesture();
    m_failureAsked = false;
    m_failureGesture = 0;
    if (!WriteFailureUntold())
        return;
    if (FailedOnLoss()) {
        // The loss's box tells them (marked before it is up), or told them.
        TellLoss(dialogs, caption, asked, gesture);
        MarkWriteFailuresTold();
        return;
    }
    MarkWriteFailuresTold();
    const QString text = WriteFailureText();
    qCWarning(lcDataModule).noquote() << text;
    dialogs.messageBox(text, caption, qev::MsgIcon::Error, qev::BtnOk);
}

bool TStreamDati::LinkLostToldRecently() const
{
    return m_writeHeldTold || (m_writeHeldToldMs >= 0 && m_clock->nowMs() - m_writeHeldToldMs < TimerIOInterval);
}

void TStreamDati::TellLinkLost(qev::IDialogService &dialogs, const QString &caption)
{
    TellLoss(dialogs, caption, !InLinkTick(), CurrentGesture());
}

void TStreamDati::TellLinkLost(qev::IDialogService &dialogs, const QString &caption, bool asked)
{
    TellLoss(dialogs, caption, asked, CurrentGesture());
}

bool TStreamDati::LossToldFor(bool asked, quint64 gesture) const
{
    return m_lossTold && FailedOnLoss() && (!asked || gesture <= m_lossToldAfter);
}

void TStreamDati::FailuresTold()
{
    // Marked before the message is up: what fails while it is up, or later
    // while the link stays lost, is told by it (a gesture begun after it
    // aside), and no tick tells the loss over it or after it.
    if (!FailedOnLoss())
        return;
    m_lossTold = true;
    m_lossToldAfter = m_inputCount;
}

void TStreamDati::TellLoss(qev::IDialogService &dialogs, const QString &caption, bool asked, quint64 gesture,
                           bool notice)
{
    if (m_writeHeldTold || LossToldFor(asked, gesture) || (!asked && LinkLostToldRecently()))
        return;
    m_writeHeldTold = true;
    MarkWriteFailuresTold();  // the loss told with them (FailuresTold)
    m_lossTold = true;
    m_lossToldAfter = m_inputCount;
    qCWarning(lcDataModule).noquote() << LinkLostText();
    dialogs.messageBox(LinkLostText(), caption, notice ? qev::MsgIcon::Information : qev::MsgIcon::Error,
                       qev::BtnOk);
    m_writeHeldTold = false;
    m_writeHeldToldMs = m_clock->nowMs();
}

void TStreamDati::NoteUserGesture()
{
    // Loops above this level have ended: their keys and clicks are forgotten.
    const auto level = size_t(std::max(0, QThread::currentThread()->loopLevel()));
    m_gestureAtLevel.resize(level + 1, 0);
    m_gestureAtLevel[level] = ++m_inputCount;
}

quint64 TStreamDati::CurrentGesture() const
{
    const auto level = size_t(std::max(0, QThread::currentThread()->loopLevel()));
    quint64 gesture = 0;
    for (size_t i = 0; i <= level && i < m_gestureAtLevel.size(); ++i)
        gesture = std::max(gesture, m_gestureAtLevel[i]);
    return gesture;
}

void TStreamDati::SendMainNotify(int kind, intptr_t wParam)
{
    qev::sendMessage(MainWindow(), qev::WM_MAIN_NOTIFY, wParam, kind);
}
