#include "Startup.h"

#include <QApplication>
#include <QFont>
#include <cstring>
#include <stdexcept>

#include "Clock.h"
#include "ConfigLiqInj.h"
#include "ConfigS.h"
#include "Logging.h"
#include "Main.h"
#include "PersPictures.h"
#include "Personalisation.h"
#include "QevRegistryData.h"
#include "ScreenWindow.h"
#include "Service.h"
#include "WidgetDialogs.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {

// A failure of start-up, shown with the application's exception display.
class TStartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr std::size_t kMaxScrambleKey = 49;

void substituteDesignFonts()
{
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"));
}

}  // namespace

TStartup::TStartup(TStartupOptions options) : m_options(std::move(options)), m_pers(new TPersonalisation)
{
    if (!m_options.Dialogs) {
        m_ownDialogs = std::make_unique<qev::WidgetDialogs>();
        m_options.Dialogs = m_ownDialogs.get();
    }
    if (!m_options.Clock)
        m_options.Clock = &qev::systemClock();
}

TStartup::~TStartup()
{
    m_pers->unload();
    m_formConfigLiqInj.reset();
    m_formConfig.reset();
    m_formMain.reset();
    m_streamDati.reset();
}

bool TStartup::RunFlag() const { return m_streamDati && m_streamDati->QevRegistryData()->Tag() != 0; }

void TStartup::ShowError(const QString &text)
{
    m_error = text;
    qCCritical(lcUi) << "start-up failed:" << text;
    m_options.Dialogs->messageBox(text, m_appTitle, qev::MsgIcon::Error, qev::BtnOk);
}

// The library, its getters, the edition data, icon and title.
void TStartup::BindPersonalisation()
{
    if (!m_pers->load(m_options.PersLibrary)) {
        qCWarning(lcUi) << "personalisation library:" << m_pers->errorString();
        throw TStartupError(PersMissingFilesText);
    }
    m_pers->InitPers();
    m_pers->InitPersonalisation();
    // The configuration-file key must be usable as it is: a cut or empty key
    // would read and write every file with the wrong key.
    const char *key = m_pers->getters().GetPass ? m_pers->getters().GetPass() : nullptr;
    const std::size_t keyLength = key ? strnlen(key, kMaxScrambleKey + 1) : 0;
    if (keyLength == 0 || keyLength > kMaxScrambleKey) {
        qCWarning(lcUi) << "the edition's configuration-file key is refused";
        throw TStartupError(PersMissingFilesText);
    }
    QApplication::setWindowIcon(LoadPersIcon(*m_pers));
    m_appTitle = qev::fromWindows1252(m_pers->GetAppName());
}

// The start-up objects, in their order.
void TStartup::CreateForms()
{
    // A screen that closes hands the keys back to the window that opened it.
    screenwindow::ReturnKeysToOpener();
    m_streamDati = std::make_unique<TStreamDati>(*m_pers, m_options.Clock, m_options.Dialogs, nullptr);
    m_formMain = std::make_unique<TFormMain>(*m_streamDati, *m_pers, m_options.Dialogs, m_options.Clock);
    m_formMain->SetQuietFirstShow(m_options.QuietFirstShow);
    m_formMain->OpenServiceDialog = [this] { TFormService::Execute(*m_streamDati, m_formMain.get()); };
    m_streamDati->SetMainWindow(m_formMain.get());
    m_streamDati->SetFormListProvider([] {
        QList<QObject *> forms;
        for (QWidget *w : QApplication::topLevelWidgets())
            forms.append(w);
        return forms;
    });
    // The vehicle configuration screen, hidden until the main window shows it.
    m_formConfig = std::make_unique<TFormConfig>(*m_streamDati, m_options.Dialogs);
    m_formConfig->OwnerWindow = m_formMain.get();
    m_formConfig->OnClosed = [this] {
        m_formMain->setEnabled(true);
        m_formMain->RefreshConfigurationInfo();
    };
    m_formMain->ConfigScreen = m_formConfig.get();
    // A positive adaptive-calibration reset hands over to the live view.
    m_formConfig->OnOpenAutocalibration = [this] { m_formMain->OpenAutocalibration(); };
    m_formMain->ConfigReducerPressure = [this](double bar) { m_formConfig->ApplyReducerPressure(float(bar)); };
    // No hidden chart window: the live view makes one when asked (the
    // program-wide chart reference is empty until then).
    // The liquid-injection configuration screen, hidden likewise; the
    // configuration action picks it for a liquid-injection ECU.
    m_formConfigLiqInj = std::make_unique<TFormConfigLiqInj>(*m_streamDati, m_options.Dialogs);
    m_formConfigLiqInj->OwnerWindow = m_formMain.get();
    m_formConfigLiqInj->OnClosed = [this] { m_formMain->RefreshStatusPanels(); };
    m_formMain->LiquidConfigScreen = m_formConfigLiqInj.get();
    m_formMain->LiquidConfigReducerPressure = [this](double bar) {
        m_formConfigLiqInj->ApplyReducerPressure(float(bar));
    };
    // Kind 12: a general-factor item changed; the chart rebuilds once the
    // writes are done.
    m_formMain->RefreshGeneralFactorChart = [this] {
        if (m_formConfigLiqInj)
            m_formConfigLiqInj->RequestGeneralFactorRefresh();
    };
    m_formMain->TranslateScreens = [this] {
        m_formConfig->TranslateForm();
        m_formConfigLiqInj->TranslateForm();
    };
    m_formMain->ZoomScreens = [this] {
        m_formConfig->ApplyZoom();
        m_formConfigLiqInj->ApplyZoom();
    };
    m_formMain->ShowImageOnScreens = [this] {
        m_formConfig->ShowImageAgain();
        m_formConfigLiqInj->ShowImageAgain();
    };
}

int TStartup::Run()
{
    int exitCode = ExitOk;
    try {
        substituteDesignFonts();
        BindPersonalisation();
        CreateForms();
        if (RunFlag()) {
            if (m_formMain->StartMaximized())
                m_formMain->showMaximized();
            else
                m_formMain->show();
            // A window already closed during its first show ends the run here.
            if (m_options.RunMessageLoop && m_formMain->isVisible())
                exitCode = QApplication::exec();
        } else {
            // The data module has shown why; nothing else runs.
            m_error = QStringLiteral("start-up refused by the data module");
            exitCode = ExitStartupFailed;
        }
        if (m_options.RunMessageLoop) {
            // The loop has ended: the personalisation library goes first, then
            // the forms and the data module.
            m_pers->unload();
            m_formConfigLiqInj.reset();
            m_formConfig.reset();
            m_formMain.reset();
            m_streamDati.reset();
        }
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        exitCode = ExitStartupFailed;
    } catch (...) {
        ShowError(QString());
        exitCode = ExitStartupFailed;
    }
    return exitCode;
}
