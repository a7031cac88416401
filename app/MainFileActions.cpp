// The main window: saving the configuration to a file, exporting it as a
// command script, and the load and save dialog.
#include <QFileInfo>

#include "Attesa.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "File.h"
#include "Main.h"
#include "ScopeChart.h"
#include "TransferEngine.h"
#include "Translator.h"
#include "Windows1252.h"
#include "iodata.h"

void TFormMain::ActionSalvaExecute()
{
    const QString folder = DataFolder + (m_dm.GetGeneralFlag(1) ? QStringLiteral("/ConfigCNG/")
                                                                : QStringLiteral("/ConfigLPG/"));
    PrepareConfigurationDialogs();
    const QString file = m_dialogs->saveFileName(m_dm.Translator()->GetString(491), folder, ConfigurationFilter());
    if (file.isEmpty())
        return;
    m_dialogs->setBusyCursor(true);
    TFormAttesa *wait = NewWaitDialog(10000, MainTexts.Text(47), MainTexts.Text(52));
    // The configuration takes the file's name, without its real extension,
    // once the save has succeeded.
    const QByteArray name = qev::toWindows1252(QFileInfo(file).completeBaseName());
    TTransferEngine engine(m_dm);
    engine.SaveNamed(file, name, true);
    CloseWaitDialog(wait);
    m_dialogs->setBusyCursor(false);
    const ecu::EcuIdentification &id = m_dm.GetEcuIdentification();
    PanelFirmware->SetCaption(FirmwareText(MainTexts.Text(28), id.firmwareMajor, id.firmwareMinor));
    // Asked for by a road's "save first?", a screen may stand open over the
    // main window: it stays as it is.
    RefreshConfigurationPanels();
}

void TFormMain::ActionFileEhcfExecute()
{
    const QString proposed =
        DataFolder + QLatin1Char('/') + qev::fromWindows1252(m_dm.GetConfigurationName()) + QStringLiteral(".ehcf");
    QString kind = m_dm.Translator()->GetString(1185);
    if (kind.isEmpty())
        kind = QStringLiteral("File di configurazione ehcf");
    const QString file =
        m_dialogs->saveFileName(m_dm.Translator()->GetString(491), proposed, kind + QStringLiteral(" (*.ehcf)"));
    if (file.isEmpty())
        return;
    m_dialogs->setBusyCursor(true);
    TFormAttesa *wait = NewWaitDialog(10000, MainTexts.Text(47), MainTexts.Text(52));
    TTransferEngine engine(m_dm);
    engine.TransferConfiguration(TransferScriptExport, file, 0, GroupAll, true);
    CloseWaitDialog(wait);
    m_dialogs->setBusyCursor(false);
}

// The load and save dialog covers the main window and gives it back through
// RefreshConfigurationInfo when it closes.
void TFormMain::ActionSalvaConfExecute() { runFileDialog(TFormFile::ModeSave); }

void TFormMain::ActionApriConfExecute() { runFileDialog(TFormFile::ModeLoad); }

void TFormMain::runFileDialog(int mode)
{
    TFormFileHost host;
    host.mainWindow = this;
    host.refreshConfigurationInfo = [this] { RefreshConfigurationInfo(); };
    host.requestMarker = [] {
        if (IScopeChart *chart = ScopeChart())
            chart->RequestMarker();
    };
    bool opened = true;
    setEnabled(false);
    TFormFile::Run(this, mode, DataFolder, m_dm, host, &opened);
    setEnabled(true);
    raise();
    activateWindow();
    if (mode == TFormFile::ModeLoad && !opened)
        ShowMessage(MainTexts.Text(70), windowTitle(), int(qev::MsgIcon::Warning), qev::BtnOk);
    RefreshConfigurationInfo();
}

// Reset of the ECU's configuration from the PC: connected, bit 0 of parameter
// 1 asks the ECU for initialisation and the connect writes the edition's
// default into it; offline (the user's choice), the default of model 55 is
// loaded into memory. Both replace the configuration in memory: a modified
// one is offered for saving first. While the link is lost the reset is a
// write the ECU cannot take: held and told as any write, nothing replaced.
void TFormMain::ActionResetDaPcExecute()
{
    // The reset erases the car's configuration: Enter answers No.
    if (m_dialogs->messageBoxWithDefault(MainTexts.Text(71), windowTitle(), qev::MsgIcon::Question,
                                         qev::BtnYes | qev::BtnNo, qev::BtnNo) != qev::BtnYes)
        return;
    const auto heldWhileLost = [this] {
        if (!m_dm.LinkLost())
            return false;
        m_dm.TellLinkLost(*m_dialogs, windowTitle(), true);
        return true;
    };
    if (heldWhileLost() || AskSaveConfiguration() == qev::BtnCancel || heldWhileLost())
        return;
    ecu::EcuLink *link = Link();
    if (link && m_dm.LinkState() == TStreamDati::TLinkState::Connected) {
        const uint32_t code = uint32_t(m_pers.paramCodes().ParamCodeTable[1]);
        int32_t value = 0;
        // Parameter 1 is rewritten only from a value really read: a failed
        // read must not wipe its other bits.
        const bool read = link->ReadValue(code, &value, 1) && link->GetStatus() == 0;
        if (read && link->WriteValue(code, value | 1) && link->GetStatus() == 0) {
            ResetFromPcRunning = true;
            m_dm.ClearModified();
            ActionDisconnetti->trigger();
            m_clock->processEvents();
            ActionConnetti->trigger();
            ResetFromPcRunning = false;
        } else {
            // Its own message tells the refused write: marked told before the
            // box, whose event loop would run the data module's tell.
            m_dm.MarkWriteFailuresTold();
            ShowMessage(MainTexts.Text(72) + QLatin1Char('\n') + MainTexts.Text(33), windowTitle(),
                        int(qev::MsgIcon::Error), qev::BtnOk);
        }
        return;
    }
    repaint();
    m_dialogs->setBusyCursor(true);
    constexpr int kOfflineModel = 55;
    m_dm.SetOfflineIdentity(kOfflineModel);
    const int32_t prog = m_pers.GetPersProg(-1);
    const int id = m_pers.GetResourceId(kOfflineModel, m_dm.GetGeneralFlag(1) ? 1 : 0, m_dm.GetGeneralFlag(18) ? 1 : 0,
                                        m_pers.GetDefInjType(prog, 0), m_pers.GetCliCode(), m_pers.GetSubCliCode());
    TTransferEngine engine(m_dm);
    engine.TransferConfiguration(TransferLoad, QString(), id, GroupAll, false);
    PanelConfig->SetCaption(ConfigPanelText());
    PanelGplCng->SetCaption(FuelPanelText());
    m_dialogs->setBusyCursor(false);
}
