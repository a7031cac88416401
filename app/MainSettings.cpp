// The main window: first show, close, menus and settings, and the actions
// whose screens are built elsewhere.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <QScreen>
#include "About.h"
#include "ButtonImage.h"
#include "Diagnosi.h"
#include "visualizza.h"
#include "Clock.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "EcuModels.h"
#include "EditionFeatures.h"
#include "LoginManagementForm.h"
#include "LoginUtility.h"
#include "Logging.h"
#include "Main.h"
#include "ScopeChart.h"
#include "PersPictures.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevRegistryData.h"
#include "SaveFirst.h"
#include "Splash.h"
#include "Translator.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {
// Runs the main window from its first show to its close, and handles its language, unit, zoom and
// help menus. The first show builds the language menus, applies the stored language, closes the
// splash and then queues the first connect for when the event loop is free. User choices go
// through the registry data object, so a menu click both applies a value and stores it. Diagnosis
// and live-view screens are separate windows: opening one disables the main window, and its close
// callback enables it again. Closing asks about unsaved configuration first, and only then shuts
// down the chart and the link.
const QString kLanguage = QStringLiteral("Language");
const QString kZoom = QStringLiteral("Zoom");
}  // namespace

// Counts the message before anything else, even when there is no dialog service to show it.
// ConnectOnFirstIdle compares this count before and after the connect to learn whether the user
// has already been told something. Without dialogs the text goes to the log and the caller gets OK
// as its answer, whatever buttons it offered.
int TFormMain::ShowMessage(const QString &text, const QString &caption, int icon, int buttons)
{
    ++m_messagesShown;
    if (!m_dialogs) {
        qCWarning(lcUi) << "message:" << text;
        return qev::BtnOk;
    }
    return m_dialogs->messageBox(text, caption, static_cast<qev::MsgIcon>(icon), buttons);
}

void TFormMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_firstShowDone) {
        // Set before FormShow runs, because FormShow repaints and may hold the splash; a further
        // show event in that time must not start it again.
        m_firstShowDone = true;
        FormShow();
    }
}

// The order matters: SelectStoredLanguage picks from the actions that BuildLanguageMenus has just
// added, and the caption is set after the language so that the translation does not have the last
// word on it. With m_quietFirstShow neither the splash fade nor the first connect takes place, but
// the splash is still closed.
void TFormMain::FormShow()
{
    // Dialog folders and the manuals filter.
    m_pdfFilter = (Feature(feature::kEditions) && m_pers.GetSubCliCode() == 18)
                      ? QStringLiteral("Instructions files (VIDOVEVERIZ*.pdf)")
                      : QStringLiteral("Manuali (*.pdf)");
    // Language menus and the stored language (which translates every text).
    BuildLanguageMenus();
    SelectStoredLanguage();
    // Caption, painted at once.
    setWindowTitle(m_appTitle);
    repaint();
    // Splash: fade in and hold unless the edition skips it; closed in every case.
    if (m_splash && !m_quietFirstShow && !Feature(feature::kNoSplash))
        m_splash->FadeInAndHold(*m_clock);
    CloseSplash();
    // Normal cursor.
    if (m_dialogs)
        m_dialogs->setBusyCursor(false);
    // The connect action once the program is idle.
    if (!m_quietFirstShow)
        QTimer::singleShot(0, this, &TFormMain::ConnectOnFirstIdle);
}

void TFormMain::CloseSplash()
{
    if (!m_splash)
        return;
    m_splash->close();
    delete m_splash;
    // Cleared so that a later call returns at the first test instead of deleting the splash twice.
    m_splash = nullptr;
}

// Fills the context menu and the language menu with the same languages in the same order, so one
// position serves both. The loops leave the translator on the last language visited;
// LanguageItemClick, reached through SelectStoredLanguage, then sets the one in use.
void TFormMain::BuildLanguageMenus()
{
    TTranslator *tr = m_dm.Translator();
    tr->SetLanguage(0);
    // With the first language hidden, menu position and language number differ by one: for five
    // languages the items carry 1 to 4 at positions 0 to 3. Code that goes from one to the other
    // must allow for this shift.
    const int first = m_dm.HideFirstLanguage() ? 1 : 0;
    const int last = tr->LanguageCount() - 1;
    auto fill = [&](QMenu *menu, const char *prefix) {
        auto *group = new QActionGroup(menu);
        group->setExclusive(true);
        for (int i = first; i <= last; ++i) {
            tr->SetLanguage(i);
            auto *item = new QAction(tr->GetLanguageName(i), menu);
            item->setObjectName(QString::fromLatin1(prefix) + QString::number(i));
            item->setCheckable(true);
            // The item carries the language number, not its position in the menu;
            // LanguageItemClick reads it back from here.
            item->setData(i);
            group->addAction(item);
            menu->addAction(item);
            // The triggered signal comes from a user's choice and not from setChecked, so the
            // ticks that LanguageItemClick sets do not call it again.
            connect(item, &QAction::triggered, this, [this, item] { LanguageItemClick(item); });
        }
    };
    fill(FormPopupMenu, "MenuPopup");
    fill(MenuSelLingua, "MenuLingua");
}

void TFormMain::contextMenuEvent(QContextMenuEvent *e)
{
    if (!FormPopupMenu->actions().isEmpty())
        FormPopupMenu->exec(e->globalPos());
}

// Turns the stored language number into a menu position and acts as if that item had been clicked.
// With the first language hidden, a stored 3 becomes position 2, whose item carries 3 again; a
// stored 0 stays at position 0 and so selects language 1.
void TFormMain::SelectStoredLanguage()
{
    const QList<QAction *> items = FormPopupMenu->actions();
    int index = m_dm.QevRegistryData()->GetInteger(kLanguage);
    if (m_dm.HideFirstLanguage() && index > 0)
        --index;
    if (index >= 0 && index < items.size()) {
        LanguageItemClick(items[index]);
        return;
    }
    // Outside the offered languages: the second item, or the only one there is.
    const int fallback = std::min<int>(m_dm.HideFirstLanguage() ? 0 : 1, int(items.size()) - 1);
    // With an empty menu the fallback is -1, and no language is selected.
    if (fallback >= 0) {
        LanguageItemClick(items[fallback]);
        m_dm.QevRegistryData()->SetInteger(kLanguage, items[fallback]->data().toInt());
    }
}

// Applies a language in a fixed order: store the number, switch the translator, move the ticks,
// then translate the texts, which must come after the switch. A null sender or a negative number
// counts as language 0.
void TFormMain::LanguageItemClick(QAction *sender)
{
    if (m_dialogs)
        m_dialogs->setBusyCursor(true);
    int index = std::max(0, sender ? sender->data().toInt() : 0);
    m_dm.QevRegistryData()->SetInteger(kLanguage, index);
    m_dm.Translator()->SetLanguage(index);
    // From here on index is a menu position, no longer a language number. With the first language
    // hidden, language 0 gives -1, which the range test below turns away, so no tick moves.
    if (m_dm.HideFirstLanguage())
        --index;
    const QList<QAction *> menuItems = MenuSelLingua->actions();
    const QList<QAction *> popupItems = FormPopupMenu->actions();
    if (index >= 0 && index < menuItems.size()) {
        menuItems[index]->setChecked(true);
        if (index < popupItems.size())
            popupItems[index]->setChecked(true);
        IScopeChart *chart = ScopeChart();
        if (chart && m_dm.IsScopeEnabled() && chart->IsChartVisible())
            chart->TranslateCaptions();
    }
    TranslateAll();
    if (m_dialogs)
        m_dialogs->setBusyCursor(false);
}

void TFormMain::ConnectOnFirstIdle()
{
    repaint();
    // Taken before the connect so that a message shown by it can be noticed: if the count goes
    // from 2 to 3, the connect has already spoken and the general warning is left out.
    const int shownBefore = m_messagesShown;
    ActionConnetti->trigger();
    // The warning only when the connect met no ECU and has not said why
    // already: one missing ECU, one message (an ECU that answered and then
    // failed is told by its own road).
    ecu::EcuLink *link = Link();
    if (!m_lastConnectFoundEcu && (!link || !link->IsConnected()) && m_messagesShown == shownBefore)
        ShowMessage(MainTexts.NoEcuWarning, m_appTitle, int(qev::MsgIcon::Error), qev::BtnOk);
    repaint();
}

// Actions whose screens and dialogs are built elsewhere: they join here.
void TFormMain::ActionApriExecute() { qCInfo(lcUi) << "load action not part of this build"; }
void TFormMain::ActionAddMarkerExecute()
{
    if (IScopeChart *chart = ScopeChart())
        chart->RequestMarker();
}

void TFormMain::TrayIconClick()
{
    if (IScopeChart *chart = ScopeChart())
        chart->ToggleMinimized();
}

// A new diagnosis screen on every use, the previous one freed first.
void TFormMain::ActionDiagnosiExecute()
{
    // The flag goes down before the old screen is deleted, so it does not announce a window that
    // is being destroyed.
    if (DiagnosisWindowCreated) {
        DiagnosisWindowCreated = false;
        delete DiagnosisWindow.data();
    }
    // A window of its own (a child window would be disabled with the main
    // window); the main window frees it.
    auto *screen = new TFormDiagnosi(m_dm, nullptr, m_dialogs);
    // The screen is also the connection's context object: if it is deleted earlier, Qt drops the
    // connection, and the main window's end does not delete it a second time.
    connect(this, &QObject::destroyed, screen, [screen] { delete screen; });
    DiagnosisWindow = screen;
    screen->OwnerWindow = this;
    screen->OnClosed = [this] { EnableMainWindow(); };
    const int captionId =
        m_pers.IsPersFeatureEnabled(m_pers.GetPersCodeMask4000() + m_pers.GetPersCodeMask20000()) &&
                m_dm.GetEcuModelCode() == 50
            ? 629
            : 232;
    screen->setWindowTitle(m_dm.Translator()->GetString(captionId) + QStringLiteral(" - ") + MainTexts.Text(27) +
                           QStringLiteral(": ") + qev::fromWindows1252(m_dm.GetConfigurationName()));
    DiagnosisWindowCreated = true;
    // The main window takes no input while the screen is open. OnClosed undoes this, so a new way
    // of closing the screen must still reach that callback.
    setEnabled(false);
    screen->show();
}

// A new live view on every use, the previous one freed first: mode 0 shows
// live values, mode 1 runs the auto-calibration.
static void openLiveView(TFormMain *main, TStreamDati &dm, qev::IDialogService *dialogs, int mode, int captionId)
{
    // Same sequence as for the diagnosis screen: flag down, old window deleted, new one created
    // and wired, flag up, main window disabled, screen shown.
    if (main->LiveViewCreated) {
        main->LiveViewCreated = false;
        delete main->LiveViewWindow.data();
    }
    auto *screen = new TFormVisualizza(dm, mode, dialogs);
    QObject::connect(main, &QObject::destroyed, screen, [screen] { delete screen; });
    main->LiveViewWindow = screen;
    screen->OwnerWindow = main;
    screen->DataFolder = main->DataFolder;
    screen->OnClosed = [main] { main->EnableMainWindow(); };
    // The callbacks lead back into the main window, which closes this view and opens the
    // configuration screen, or passes the pressure on to open configuration screens. The view
    // itself needs no knowledge of those screens.
    screen->OnOpenConfigAtAutocalibration = [main] { main->OpenConfigAtAutocalibration(); };
    screen->OnReducerPressure = [main](double bar) { main->ApplyReducerPressureToConfigScreens(bar); };
    screen->setWindowTitle(dm.Translator()->GetString(captionId) + QStringLiteral(" - ") + main->MainTexts.Text(27) +
                           QStringLiteral(": ") + qev::fromWindows1252(dm.GetConfigurationName()));
    main->LiveViewCreated = true;
    main->setEnabled(false);
    screen->show();
}

void TFormMain::ActionVisualizzaExecute() { openLiveView(this, m_dm, m_dialogs, 0, 229); }

void TFormMain::ActionTaraExecute() { openLiveView(this, m_dm, m_dialogs, 1, 428); }

void TFormMain::OpenAutocalibration()
{
    // The configuration screen is closed before the live view opens in mode 1;
    // OpenConfigAtAutocalibration makes the opposite journey.
    if (ConfigScreen)
        ConfigScreen->close();
    ActionTaraExecute();
}

void TFormMain::OpenConfigAtAutocalibration()
{
    if (LiveViewWindow)
        LiveViewWindow->close();
    // The request is left on the existing configuration screen before the action runs. If there is
    // none, or it is of another type, the cast gives null and the action runs without the request.
    if (auto *config = qobject_cast<TFormConfig *>(ConfigScreen.data()))
        config->OpenAtAutocalibration = true;
    ActionConfExecute();
}

void TFormMain::ApplyReducerPressureToConfigScreens(double pressure)
{
    // Both the screen and its callback are tested, since a callback may still be set when its
    // screen is gone. The two configuration screens are served independently.
    if (ConfigScreen && ConfigReducerPressure)
        ConfigReducerPressure(pressure);
    if (LiquidConfigScreen && LiquidConfigReducerPressure)
        LiquidConfigReducerPressure(pressure);
}

// Goes through close() so that closeEvent asks about unsaved changes here too.
void TFormMain::ActionEsciExecute() { close(); }

int TFormMain::AskSaveConfiguration()
{
    // The question is a message of the main window's (see ConnectOnFirstIdle).
    if (m_dm.IsModified() && m_dialogs)
        ++m_messagesShown;
    return AskSaveFirst(m_dm, m_dialogs, this, MainTexts.Text(51), windowTitle());
}

// Only Cancel keeps the window open; the other answers let the close go on.
bool TFormMain::FormCloseQuery() { return AskSaveConfiguration() != qev::BtnCancel; }

// Derives the file extension and dialog filter from the current ECU model, so it has to run again
// when the model changes. A model absent from the table gets the fallback kind text.
void TFormMain::PrepareConfigurationDialogs()
{
    const int model = m_dm.GetEcuModelCode();
    m_configExt = qev::fromWindows1252(m_pers.GetConfExt(uint8_t(model)));
    const TEcuModel *entry = FindEcuModel(EcuModelCode(model));
    const int kind = entry ? entry->ConfigKindText : kFallbackConfigKindText;
    m_configFilter = QStringLiteral("Configurazione ") + m_dm.Translator()->GetString(kind) + QStringLiteral(" (*.") +
                     m_configExt + QLatin1Char(')');
    if (!m_dm.ConfigFile().SetScrambleKey(m_pers.GetPass()))
        qCWarning(lcUi) << "the edition's configuration-file key is refused";
}

void TFormMain::closeEvent(QCloseEvent *e)
{
    // Asked before FormClose, so a Cancel leaves the chart, the link and the window flags as they
    // were.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

void TFormMain::FormClose()
{
    // A sampling chart stops first, then closes with the program.
    if (IScopeChart *chart = ScopeChart())
        chart->CloseChart();
    ecu::EcuLink *link = Link();
    // The link's notifications are detached from this window before the disconnect, so that they
    // are not sent to a window that is closing.
    if (link)
        link->SetNotifyWindow(ecu::NotifyTarget{});
    if (link && link->IsConnected())
        ActionDisconnettiExecute();
    // Only the flags are lowered here; the diagnosis and live-view windows are freed when the main
    // window is destroyed.
    LiveViewCreated = false;
    DiagnosisWindowCreated = false;
    FileWindowCreated = false;
}

void TFormMain::InitMeasureUnitMenus()
{
    // The click handlers and the ticks compare against these values, so they are set before
    // anything else.
    MenuUMCelsius->setData(int(muCelsius));
    MenuUMFahrenheit->setData(int(muFahrenheit));
    MenuUMBar->setData(int(muBar));
    MenuUMPsi->setData(int(muPsi));
    TQevRegistryData *reg = m_dm.QevRegistryData();
    int pressure = reg->GetInteger(QStringLiteral("PressureMu"));
    // A stored value that is neither bar nor psi is replaced by the system's unit and written
    // back, so the next start finds a valid choice. Temperature follows the same rule below.
    if (pressure != int(muBar) && pressure != int(muPsi)) {
        pressure = int(m_dm.PressureUnitSystem());
        reg->SetInteger(QStringLiteral("PressureMu"), pressure);
    }
    m_dm.SetPressureUnitUser(TEnumMeasureUnit(pressure));
    MenuUMBar->setChecked(pressure == int(muBar));
    MenuUMPsi->setChecked(pressure == int(muPsi));
    int temperature = reg->GetInteger(QStringLiteral("TemperatureMu"));
    if (temperature != int(muCelsius) && temperature != int(muFahrenheit)) {
        temperature = int(m_dm.TemperatureUnitSystem());
        reg->SetInteger(QStringLiteral("TemperatureMu"), temperature);
    }
    m_dm.SetTemperatureUnitUser(TEnumMeasureUnit(temperature));
    MenuUMCelsius->setChecked(temperature == int(muCelsius));
    MenuUMFahrenheit->setChecked(temperature == int(muFahrenheit));
}

void TFormMain::MenuUMPressioneClick(QAction *sender)
{
    const int unit = sender->data().toInt();
    m_dm.SetPressureUnitUser(TEnumMeasureUnit(unit));
    m_dm.QevRegistryData()->SetInteger(QStringLiteral("PressureMu"), unit);
    // Both ticks are set from the chosen unit, so clicking the unit already in use leaves it
    // ticked instead of toggling it off.
    MenuUMBar->setChecked(unit == MenuUMBar->data().toInt());
    MenuUMPsi->setChecked(unit == MenuUMPsi->data().toInt());
}

void TFormMain::MenuUMTemperaturaClick(QAction *sender)
{
    const int unit = sender->data().toInt();
    m_dm.SetTemperatureUnitUser(TEnumMeasureUnit(unit));
    m_dm.QevRegistryData()->SetInteger(QStringLiteral("TemperatureMu"), unit);
    MenuUMCelsius->setChecked(unit == MenuUMCelsius->data().toInt());
    MenuUMFahrenheit->setChecked(unit == MenuUMFahrenheit->data().toInt());
}

void TFormMain::MenuCodiciDiagnosiClick()
{
    // The item's tick has already been inverted by the click.
    const bool on = MenuCodiciDiagnosi->isChecked();
    m_dm.SetDtcNotationEnabled(on);
    m_dm.QevRegistryData()->SetInteger(QStringLiteral("UseDtcNotation"), on ? 1 : 0);
}

// Every zoom step scales the window's contents at once, with its frame; no
// step takes the window past the screen's work area.
void TFormMain::MenuZoomDefaultClick()
{
    // The stored preference is 100 even where the work area allows less; the fitted value is used
    // only for scaling and resizing.
    m_dm.QevRegistryData()->SetInteger(kZoom, 100);
    const int zoom = FittedZoom(100);
    ScaleContents(zoom);
    // Multiplied before dividing, because this is integer arithmetic: at zoom 85 a design width of
    // 1000 gives 850, whereas 85 / 100 first would give 0.
    resize(zoom * DesignWidth / 100, zoom * DesignHeight / 100);
    KeepInsideWorkArea();
}

// A window grown by a zoom step where it stands is moved back inside the
// work area, so that its status bar and ESCI stay in reach.
void TFormMain::KeepInsideWorkArea()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint to = frame.topLeft();
    // QRect::right() is left + width - 1, hence the + 1. In an area from 0 to 1919, a frame 1000
    // wide at 1100 ends at 2099 and moves to 1919 - 1000 + 1 = 920, ending exactly at 1919. For a
    // frame wider than the area, std::max keeps the left edge visible and lets the right one
    // overhang.
    if (frame.right() > area.right())
        to.rx() = std::max(area.left(), area.right() - frame.width() + 1);
    if (frame.bottom() > area.bottom())
        to.ry() = std::max(area.top(), area.bottom() - frame.height() + 1);
    if (to != frame.topLeft())
        move(to);
}

void TFormMain::MenuZoomInClick()
{
    // Steps by one from the stored zoom. The fitted result is what gets stored, so repeated clicks
    // beyond what the screen allows do not add up.
    const int zoom = FittedZoom(m_dm.QevRegistryData()->GetInteger(kZoom) + 1);
    // Stored first: the screens that follow read it.
    m_dm.QevRegistryData()->SetInteger(kZoom, zoom);
    ScaleContents(zoom);
    resize(zoom * DesignWidth / 100, zoom * DesignHeight / 100);
    KeepInsideWorkArea();
}

void TFormMain::MenuZoomOutClick()
{
    const int zoom = FittedZoom(m_dm.QevRegistryData()->GetInteger(kZoom) - 1);
    // Stored first: the screens that follow read it.
    m_dm.QevRegistryData()->SetInteger(kZoom, zoom);
    ScaleContents(zoom);
    resize(zoom * DesignWidth / 100, zoom * DesignHeight / 100);
    KeepInsideWorkArea();
}

void TFormMain::MenuManualsClick()
{
    if (!m_dialogs)
        return;
    const QString file = m_dialogs->openFileName(QStringLiteral("Apri file pdf di istruzioni"),
                                                 QDir(DataFolder).filePath(QStringLiteral("Documents")), m_pdfFilter);
    // An empty name means that no file was chosen.
    if (!file.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void TFormMain::MenuSoftwareClick(QAction *sender)
{
    // The tick is set even when the edition does not offer the choice; only the stored value
    // depends on the feature.
    sender->setChecked(true);
    if (!Feature(feature::kSoftwareChoice))
        return;
    auto settings = TQevRegistryData::settingsFor(QStringLiteral("Software\\Quendrasil\\Harnvick"));
    if (!settings || !settings->isWritable())
        return;
    settings->setValue(QStringLiteral("CurrSoftware"),
                       sender->data().toInt() != 0 ? QStringLiteral("QIRL") : QStringLiteral("VOSK"));
    // Writes the choice out at once instead of waiting for the settings object to be destroyed.
    settings->sync();
}

void TFormMain::MenuGestisciAutorizzazioniClick()
{
    // Declared before the screen that refers to it, so it is destroyed after it.
    TLoginUtility store(DataFolder);
    TFormLoginManagement screen(this, store);
    screen.TranslateCaptions(*m_dm.Translator());
    screen.FillUserList();
    screen.exec();
}

void TFormMain::MenuAggiornaFilesClick() {}

void TFormMain::MenuAboutClick()
{
    TAboutBox box(m_pers, this);
    box.setWindowTitle(windowTitle());
    if (EditionIs(18))
        setWindowTitle(QStringLiteral("TORVANE Gas Injection Unit"));
    box.ProductName->setText(windowTitle());
    box.AboutImage->setPixmap(LoadPersPng(m_pers, 11));
    QString version = GetExeFileVersion();
    if (version.isEmpty())
        version = QStringLiteral("not available");
    box.Version->setText(MainTexts.Text(41) + QLatin1Char(' ') + version);
    box.NoticeLabel->setText(MainTexts.Text(1190));
    box.exec();
}
