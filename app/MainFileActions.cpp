// The main window: saving the configuration to a file, exporting it as a
// command script, and the load and save dialog.
#include <QFileInfo>

#include "Attesa.h"
#include "Dialogs.h"
#include "File.h"
#include "Main.h"
#include "TransferEngine.h"
#include "Translator.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {

constexpr uint32_t kAllGroups = 0x7FFFFFFF;
constexpr uint32_t kOpSaveFile = 0x004;
constexpr uint32_t kOpCommandScript = 0x100;

}  // namespace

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
    // The configuration takes the file's name, without its real extension.
    const QByteArray name = qev::toWindows1252(QFileInfo(file).completeBaseName());
    m_dm.SetConfigurationName(name);
    m_dm.SetVehicleText(1, name);
    TTransferEngine engine(m_dm);
    engine.TransferConfiguration(kOpSaveFile, file, 0, kAllGroups, true);
    CloseWaitDialog(wait);
    m_dialogs->setBusyCursor(false);
    RefreshConfigurationInfo();
}

void TFormMain::ActionFileEhcfExecute()
{
    const QString proposed =
        DataFolder + QLatin1Char('/') + qev::fromWindows1252(m_dm.GetConfigurationName()) + QStringLiteral(".ehcf");
    const QString file = m_dialogs->saveFileName(m_dm.Translator()->GetString(491), proposed,
                                                 QStringLiteral("File di configurazione ehcf (*.ehcf)"));
    if (file.isEmpty())
        return;
    m_dialogs->setBusyCursor(true);
    TFormAttesa *wait = NewWaitDialog(10000, MainTexts.Text(47), MainTexts.Text(52));
    TTransferEngine engine(m_dm);
    engine.TransferConfiguration(kOpCommandScript, file, 0, kAllGroups, true);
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
    bool opened = true;
    setEnabled(false);
    TFormFile::Run(this, mode, DataFolder, m_dm, host, &opened);
    setEnabled(true);
    if (mode == TFormFile::ModeLoad && !opened)
        ShowMessage(MainTexts.Text(70), windowTitle(), int(qev::MsgIcon::Warning), qev::BtnOk);
    RefreshConfigurationInfo();
}
