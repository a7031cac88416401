#include "TransferEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <array>
#include <optional>

#include "Clock.h"
#include "CommandScript.h"
#include "ConfigFile.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "LinkTimersPause.h"
#include "Logging.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevRegistryData.h"
#include "QevVector.h"
#include "TransferContext.h"
#include "WriteRow.h"
#include "TransferTables.h"
#include "WinMessages.h"
#include "WinVersion.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {

std::vector<TTransferEngine::TImageKeep::TItemValues> takeItemValues(const TStreamDati &dm)
{
    std::vector<TTransferEngine::TImageKeep::TItemValues> values;
    for (uint32_t key : dm.BoundComponentKeys())
        for (TQevSerialData *item : dm.BoundComponents(key)) {
            if (auto *n = qobject_cast<TQevNumber *>(item))
                values.push_back({item, {n->RawValue()}});
            else if (auto *a = qobject_cast<TQevArrayData *>(item))
                values.push_back({item, a->RawValues()});
        }
    return values;
}

}  // namespace

TTransferEngine::TImageKeep::TImageKeep(TStreamDati &dm)
    : m_dm(dm), m_image(dm.TakeSnapshot()), m_items(takeItemValues(dm)), m_token(dm.ImageToken())
{}

TTransferEngine::TImageKeep::~TImageKeep() = default;

void TTransferEngine::TImageKeep::Restore() const
{
    for (const TItemValues &v : m_items) {
        if (auto *n = qobject_cast<TQevNumber *>(v.item)) {
            n->SetRawValue(v.raw.empty() ? 0 : v.raw[0]);
        } else if (auto *m = qobject_cast<TQevMatrix *>(v.item)) {
            const int cols = m->ColCount();
            for (size_t i = 0; cols > 0 && i < v.raw.size(); ++i)
                m->SetRawValue(int(i) / cols, int(i) % cols, v.raw[i]);
        } else if (auto *vec = qobject_cast<TQevVector *>(v.item)) {
            for (size_t i = 0; i < v.raw.size(); ++i)
                vec->SetRawValue(int(i), v.raw[i]);
        }
    }
    m_dm.RestoreSnapshot(m_image);
    // The values come back with the ECU state they equalled: the image is
    // the ECU's again only if the ECU has taken nothing since.
    m_dm.PutBackImageToken(m_token);
}

TTransferEngine::TTransferEngine(TStreamDati &dm) : TTransferEngine(dm, transferTables())
{}

TTransferEngine::TTransferEngine(TStreamDati &dm, TTransferTable table) : m_dm(dm), m_table(std::move(table))
{
    m_dm.SetGrandTotal(GrandTotal(m_dm, m_table));
}

TTransferEngine::~TTransferEngine() = default;

int TTransferEngine::GrandTotal(const TStreamDati &dm, const TTransferTable &table)
{
    int total = 0;
    for (const TTransferBlock &b : table)
        total += TTransferContext::blockBytes(dm, b);
    return total;
}

bool TTransferEngine::SaveNamed(const QString &path, const QByteArray &name, bool notifyForms)
{
    const QByteArray oldName = m_dm.GetConfigurationName();
    const QByteArray oldDescription = m_dm.GetVehicleText(1);
    const bool wasOfficial = m_dm.IsOfficialConfiguration();
    bool named = false;
    // The name goes into the ECU only while the configuration is the ECU's
    // (connected). Any other save (offline, lost, at a question of a road
    // over another ECU) names the image and the file alone: nothing goes
    // into an ECU that holds something else.
    const bool imageOnly = m_dm.LinkState() != TStreamDati::TLinkState::Connected;
    if (imageOnly) {
        m_dm.StoreConfigurationName(name);
        m_dm.StoreVehicleText(1, name);
        named = true;
        // A name the ECU does not hold: the image is no ECU's now.
        if (m_dm.GetConfigurationName() != oldName || m_dm.GetVehicleText(1) != oldDescription)
            m_dm.ImageLeavesEcu();
    } else {
        // The file is saved even when the ECU refuses the name; the refusal
        // is told once the file is written (not in the middle of the save).
        TWriteRow naming(m_dm);
        naming([&] { return m_dm.SetConfigurationName(name); });
        naming([&] { return m_dm.SetVehicleText(1, name); });
        named = naming.Taken();
    }
    // The file's name is the description: when the ECU took only a part of
    // the name, the file carries that part, as the image and the ECU do.
    if (!named && m_dm.GetConfigurationName() != oldName)
        (void)m_dm.SetVehicleText(1, m_dm.GetConfigurationName());
    if (TransferConfiguration(TransferSave, path, 0, GroupAll, notifyForms)) {
        if (!named && m_dm.Dialogs())
            TellWriteRefused(m_dm, *m_dm.Dialogs(), appTitle());
        return true;
    }
    if (imageOnly) {
        m_dm.StoreConfigurationName(oldName);
        m_dm.StoreVehicleText(1, oldDescription);
        return false;
    }
    TWriteRow restore(m_dm);
    restore([&] { return m_dm.SetConfigurationName(oldName); });
    restore([&] { return m_dm.SetVehicleText(1, oldDescription); });
    if (wasOfficial)
        restore([&] { return m_dm.SetOfficialFlag(true); });
    return false;
}

int TTransferEngine::TodayDateStamp() const
{
    return int(DateStampOrigin().daysTo(m_dm.Clock().today()));
}

QString TTransferEngine::appTitle() const
{
    return qev::fromWindows1252(m_dm.Personalisation().GetAppName());
}

bool TTransferEngine::TransferConfiguration(uint32_t ops, const QString &fileName, int resourceId, uint32_t groupMask,
                                            bool notifyForms)
{
    if (m_dm.IsTransferBusy())
        return false;
    m_dm.SetTransferBusy(true);
    m_injectorRefused = false;
    TLinkTimersPause timers(m_dm);
    // The total follows the data items registered now.
    m_dm.SetGrandTotal(GrandTotal(m_dm, m_table));

    // A load or a read that fails puts the image back: nobody may save a
    // half-loaded mix that looks like the file or the ECU.
    std::optional<TImageKeep> before;
    if (ops & (TransferLoad | TransferLoadContainer | TransferRead))
        before.emplace(m_dm);

    bool failed = false;
    // Whether the first attempt found the ECU connected: every retry of such
    // a transfer is a run with the ECU, whatever its reconnection gave. A
    // link lost behind the user's back is not offline editing: a run that
    // talks to the ECU counts as begun connected then too.
    const bool talksToEcu = (ops & (TransferRead | TransferWrite | TransferClearFirstStart)) != 0;
    bool beganConnected = talksToEcu && m_dm.LinkLost();
    bool ecuTouched = false;
    for (;;) {
        bool reconnectFailed = false;
        if (failed) {
            failed = false;
            timers.pause();
            // Only a run with the ECU connects again: a file's or a
            // default's never does, nor one of a user who works offline.
            if (talksToEcu && !m_dm.UserOffline())
                reconnectFailed = !m_dm.ReconnectEcu(ReconnectTimeoutMs) && beganConnected;
        }
        TTransferContext ctx(m_dm, m_dm.QevConnection()->Link(), ops, groupMask, notifyForms, beganConnected);
        beganConnected = ctx.startedConnected();
        // A run with the ECU that finds its link away moves nothing: its
        // writes would pass for the offline edits of a user who disconnected.
        const bool linkAway = reconnectFailed || (talksToEcu && ctx.startedConnected() && !ctx.connected());
        QString message;
        try {
            if (linkAway)
                ctx.fail(m_dm.MessErrConn + QLatin1Char(' ') + m_dm.MessRetray);
            runAttempt(ctx, ops, fileName, resourceId);
            endSteps(ctx, ops, fileName, resourceId);
            ctx.commitStaged();
            const int readBack = readBackUncovered(ctx, ops, groupMask);
            noteImageSource(ctx, ops, groupMask);
            m_lastLinkCalls = ctx.linkCalls() + readBack;
            m_kMapColumnChange = ctx.kMapColumnChange();
            timers.resume();
            m_dm.SetTransferBusy(false);
            return true;
        } catch (const TTransferFailure &f) {
            message = f.text;
        }
        // The failure is the transfer's to tell, with its retry question.
        m_dm.MarkWriteFailuresTold();
        m_lastLinkCalls = ctx.linkCalls();
        m_kMapColumnChange = ctx.kMapColumnChange();
        qCWarning(lcTransfer).noquote() << "transfer" << Qt::hex << ops << "failed:" << message;
        if (ecu::EcuLink *link = m_dm.QevConnection()->Link())
            link->Disconnect();
        failed = true;
        discardAfterFailure(ops, resourceId);
        if (before)
            before->Restore();
        // Whatever the ECU took before the failure, the image no longer
        // tells what it holds: nothing may pass it off as the ECU's. An
        // attempt that found the link away reached no ECU.
        ecuTouched = ecuTouched || (!linkAway && ctx.startedConnected() &&
                                    (ops & (TransferWrite | TransferClearFirstStart)) && !m_injectorRefused);
        // (The link counted each write the ECU took: the image put back is
        // not the ECU's any more.)
        if (ecuTouched)
            m_dm.SetModified();
        timers.resume();

        qev::IDialogService *dialogs = m_quiet ? nullptr : m_dm.Dialogs();
        if (ops & TransferInjectorCheck) {
            // No retry here: the failure alone, with OK. The user who refused
            // the injector type has seen why already.
            if (!m_injectorRefused && dialogs)
                dialogs->messageBox(FailureStatement(message), appTitle(), qev::MsgIcon::Error, qev::BtnOk);
            // The link is down: the supervision brings it back (a connect
            // that reads the ECU when the write began).
            m_dm.SetTransferBusy(false);
            return false;
        }
        // The retry runs the whole transfer again, writes included: Enter
        // answers No.
        const int answer = dialogs ? dialogs->messageBoxWithDefault(RetryQuestion(message), appTitle(),
                                                                    qev::MsgIcon::Error, qev::BtnYes | qev::BtnNo,
                                                                    qev::BtnNo)
                                   : qev::BtnNo;
        if (answer != qev::BtnYes) {
            // The transfer closed a link the user had not ended: it is lost.
            // The supervision takes it back once the ECU answers, or asks the
            // main window's connect, which reads the ECU, when the image is
            // no longer the ECU's. Writes meanwhile are held and told.
            m_dm.SetTransferBusy(false);
            m_dm.DisconnectLink();
            // The question told the failure: the link the transfer closed
            // is that failure, not a loss for a screen's tick to tell again.
            m_dm.MarkWriteFailuresTold();
            return false;
        }
    }
}

// A whole write covers what the ECU takes from the program, not what it
// holds of its own (its identification, its own tables, its control word):
// those are read back, and only those, before the image is taken for the
// ECU's.
int TTransferEngine::readBackUncovered(const TTransferContext &written, uint32_t ops, uint32_t groupMask)
{
    if (!(ops & TransferWrite) || (ops & TransferRead) || groupMask != GroupAll || !written.connected())
        return 0;
    // The write's progress is whole already: the read-back adds nothing.
    const int total = m_dm.RunningTotal();
    TTransferContext ctx(m_dm, written.link(), TransferRead, GroupAll, false, true);
    for (const TTransferBlock &b : m_table) {
        if (!(b.ops & OpR) || (b.ops & OpW) || !ctx.isSelected(b))
            continue;
        ctx.beginBlock(b);
        ctx.runBlock(b);
    }
    ctx.commitStaged();
    // The ECU's control word (its first-start bit), which no block moves.
    int32_t control = m_dm.RawValue(1);
    if (ctx.readValue(ctx.code(1), &control, 1))
        m_dm.SetRawValue(1, 0, control);
    m_dm.SetRunningTotal(total);
    return ctx.linkCalls();
}

// A whole read or write that the ECU took makes the image the ECU's; a load
// of a file or a default that does not go into the ECU with it replaces it
// with one that is not. A part read or written (or loaded and written)
// leaves the fact as it was.
void TTransferEngine::noteImageSource(const TTransferContext &ctx, uint32_t ops, uint32_t groupMask)
{
    const bool withEcu = (ops & (TransferRead | TransferWrite)) && ctx.connected();
    if ((ops & (TransferLoad | TransferLoadContainer)) && !withEcu)
        m_dm.ImageLeavesEcu();
    else if (withEcu && groupMask == GroupAll)
        m_dm.ImageTakesEcu();
}

QString TTransferEngine::RetryQuestion(const QString &failure) const
{
    const QString &retry = m_dm.MessRetray;
    if (retry.isEmpty() || failure.endsWith(retry))
        return failure;
    return failure.isEmpty() ? retry : failure + QLatin1Char('\n') + retry;
}

QString TTransferEngine::FailureStatement(const QString &failure) const
{
    const QString &retry = m_dm.MessRetray;
    if (retry.isEmpty() || !failure.endsWith(retry))
        return failure;
    return failure.chopped(retry.size()).trimmed();
}

void TTransferEngine::runAttempt(TTransferContext &ctx, uint32_t ops, const QString &fileName, int resourceId)
{
    openFiles(ctx, ops, fileName, resourceId);
    if (ops & TransferScriptExport)
        openScript(ctx, fileName);
    if ((ops & TransferInjectorCheck) && ctx.connected())
        checkInjectorType(ctx);

    m_dm.SetRunningTotal(0);
    if (ctx.notify())
        m_dm.SendProgressToForms(0);

    if (ctx.connected() && (ctx.writing() || ctx.saving())) {
        std::array<uint8_t, 8> data{};
        int32_t reply = 1;
        if (!ctx.sendCommand(CmdBeginTransfer, data.data(), &reply, 5, int(data.size())))
            ctx.fail();
    }

    for (const TTransferBlock &b : m_table) {
        ctx.beginBlock(b);
        if (ctx.isSelected(b))
            ctx.runBlock(b);
        ctx.endBlock(b);
    }
    closingBlock(ctx);
}

void TTransferEngine::openFiles(TTransferContext &ctx, uint32_t ops, const QString &fileName, int resourceId)
{
    TConfigFile &cf = ctx.file();
    if (ops & (TransferLoad | TransferSave)) {
        if (resourceId != 0) {
            if (!cf.OpenDefaultConfiguration(resourceId))
                ctx.fail(cf.ErrorText());
        } else if (!fileName.isEmpty()) {
            cf.SetConfigurationFileName(fileName);
            if (!cf.OpenConfigurationIni(!(ops & TransferSave)))
                ctx.fail(cf.ErrorText());
        }
    }
    if (ops & TransferLoadContainer) {
        if (!cf.OpenDefaultConfigurationContainer(resourceId))
            ctx.fail(cf.ErrorText());
    }
}

void TTransferEngine::openScript(TTransferContext &ctx, const QString &fileName)
{
    // A real, unique temporary file beside the target (the system's
    // temporary folder when the target names no folder).
    const QFileInfo target(fileName);
    const QString folder = fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
                               ? target.absolutePath()
                               : QDir::tempPath();
    m_script = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("_mtXXXXXX")));
    if (!m_script->open()) {
        qCWarning(lcTransfer) << "the temporary command script cannot be created in" << folder;
        m_script.reset();
        ctx.fail();
    }
    ctx.setScript(m_script.get());
    const TPersonalisation &pers = m_dm.Personalisation();
    std::array<int, 4> thresholds{};
    for (int i = 0; i < 4; ++i)
        thresholds[size_t(i)] = m_dm.GetLevelThreshold(i);
    TCommandScript::WriteScriptClientCodes(m_script.get(), pers);
    TCommandScript::WriteScriptLevelSensor(m_script.get(), m_dm.IsLevelSensorInverted(), thresholds);
    TCommandScript::WriteScriptCurveT0(m_script.get(), m_dm.GasCurve());
    TCommandScript::WriteScriptCurveT1(m_script.get(), m_dm.ReducerCurve());
}

void TTransferEngine::checkInjectorType(TTransferContext &ctx)
{
    // A read that fails raises the failure: an unknown type is no match. An
    // ECU without the parameter has nothing to compare.
    int32_t ecuType = m_dm.RawValue(148, 1);
    if (!ctx.readIndexed(ctx.code(148), &ecuType, 1, 1) || ecuType == m_dm.RawValue(148, 1))
        return;
    const QString text = m_dm.MessErrInjNotComp0 + QStringLiteral("!!!\n") + m_dm.MessErrInjNotComp1 +
                         QLatin1Char(' ') + qev::fromWindows1252(m_dm.Personalisation().GetInjName(uint8_t(ecuType))) +
                         QStringLiteral("!!!");
    qev::IDialogService *dialogs = m_dm.Dialogs();
    const int answer = dialogs ? dialogs->messageBoxWithDefault(text + QLatin1Char('\n') + m_dm.MessContinue,
                                                                appTitle(), qev::MsgIcon::Error,
                                                                qev::BtnYes | qev::BtnNo, qev::BtnNo)
                               : qev::BtnNo;
    if (answer != qev::BtnYes) {
        m_injectorRefused = true;
        ctx.fail(text);
    }
}

void TTransferEngine::closingBlock(TTransferContext &ctx)
{
    TConfigFile &cf = ctx.file();
    const QString section = QStringLiteral("Sez0000");
    if (ctx.loading()) {
        QByteArray firmware("xxx.xx"), software("xx.xx.xx.xxx"), pc("Windows xxxx");
        m_dm.SetRawValue(30, 0, DefaultDateStamp);
        // Buffer sizes with their terminator: 19, 19 and 80 characters.
        cf.ReadIniString(firmware, QStringLiteral("Prt0000"), section, 20);
        cf.ReadIniString(software, QStringLiteral("Prt0001"), section, 20);
        cf.ReadIniString(pc, QStringLiteral("Prt0002"), section, 81);
        m_dm.SetVersionTexts(firmware, software, pc);
    }
    const uint32_t stamp = ctx.code(30) | ecu::kDescWord;
    if (ctx.reading()) {
        int32_t v = m_dm.RawValue(30);
        if (ctx.readValue(stamp, &v, 1))
            m_dm.SetRawValue(30, 0, v);
    }
    if (ctx.saving()) {
        const ecu::EcuIdentification &id = m_dm.GetEcuIdentification();
        cf.WriteIniString(QByteArray::number(id.firmwareMajor) + '.' + QByteArray::number(id.firmwareMinor),
                          QStringLiteral("Prt0000"), section);
        cf.WriteIniString(GetExeFileVersion().toLatin1(), QStringLiteral("Prt0001"), section);
        cf.WriteIniString(qev::toWindows1252(GetWindowsVersionText()).left(80), QStringLiteral("Prt0002"), section);
    }
    if (ctx.writing()) {
        const int today = TodayDateStamp();
        m_dm.SetRawValue(30, 0, today);
        ctx.writeValue(stamp, today);
    }
    if ((ctx.ops() & TransferClearFirstStart) && ctx.connected()) {
        const uint32_t d = ctx.code(1);
        int32_t v = m_dm.RawValue(1);
        if (ctx.readValue(d, &v, 1)) {
            v &= ~1;
            if (ctx.writeValue(d, v))
                m_dm.SetRawValue(1, 0, v);
        }
    }
}

void TTransferEngine::endSteps(TTransferContext &ctx, uint32_t ops, const QString &fileName, int resourceId)
{
    // A read, or a load of part of the configuration (a default K map over
    // the rest), leaves a configuration that no file holds: modified, so
    // that a later road that replaces it asks to save it first. A whole
    // load, save or write leaves it as a file holds it.
    if (ctx.reading() || ((ops & TransferLoad) && ctx.groupMask() != GroupAll))
        m_dm.SetModified();
    else
        m_dm.ClearModified();
    qev::IClock &clock = m_dm.Clock();
    if (ctx.reading() || ctx.writing() || (ops & TransferClearFirstStart))
        clock.sleepMs(SettleMs);
    if (ctx.connected() && (ctx.writing() || ctx.saving())) {
        std::array<uint8_t, 8> data{};
        int32_t reply = 1;
        if (!ctx.sendCommand(CmdEndTransfer, data.data(), &reply, 5, int(data.size())))
            ctx.fail(m_dm.MessErrEndLoadSave + QLatin1Char(' ') + m_dm.MessRetray);
        ctx.link()->Disconnect();
        clock.sleepMs(SettleMs);
        if (!m_dm.ReconnectEcu(ReconnectTimeoutMs))
            ctx.fail(m_dm.MessErrConn + QLatin1Char(' ') + m_dm.MessRetray);
    }
    if (ctx.notify())
        m_dm.SendProgressToForms(100);

    TConfigFile &cf = ctx.file();
    if (ops & (TransferLoad | TransferSave)) {
        if (resourceId != 0) {
            cf.DiscardConfigurationIni();
        } else if (!fileName.isEmpty()) {
            if (!cf.CloseConfigurationIni(!(ops & TransferSave)))
                ctx.fail(cf.ErrorText());
        }
    }
    if (ops & TransferLoadContainer)
        cf.DiscardContainerIni();
    if (ops & TransferScriptExport) {
        m_script->close();  // the file stays until the object goes
        const QString scriptPath = m_script->fileName();
        const QByteArray key =
            TCommandScript::ScriptScrambleKey(m_dm.QevRegistryData()->GetString(TCommandScript::ScriptKeySetting));
        cf.SetScrambleKey(key);
        const bool scrambled = cf.ScrambleConfigurationFile(scriptPath, fileName);
        cf.SetScrambleKey(m_dm.Personalisation().GetPass());
        closeScript(false);
        if (!scrambled)
            ctx.fail(m_dm.MessErrEndLoadSave + QLatin1Char(' ') + m_dm.MessRetray);
    }
}

void TTransferEngine::discardAfterFailure(uint32_t ops, int resourceId)
{
    (void)resourceId;
    TConfigFile &cf = m_dm.ConfigFile();
    if (ops & (TransferLoad | TransferSave))
        cf.DiscardConfigurationIni();
    if (ops & TransferLoadContainer)
        cf.DiscardContainerIni();
    if (ops & TransferScriptExport) {
        cf.SetScrambleKey(m_dm.Personalisation().GetPass());
        closeScript(false);
    }
}

void TTransferEngine::closeScript(bool keep)
{
    if (!m_script)
        return;
    m_script->setAutoRemove(!keep);
    m_script.reset();
}
