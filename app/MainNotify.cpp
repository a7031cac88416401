// The main window: notifications, status panels, the wireless and service
// pictures and the configuration-screen action.
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <cmath>

#include "ButtonImage.h"
#include "Dialogs.h"
#include "Logging.h"
#include "Main.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "Translator.h"
#include "WinMessages.h"
#include "WinQColor.h"
#include "Windows1252.h"
#include "iodata.h"

// Turns messages posted to the main window into status captions, action states, menu texts and
// pictures. The event handler unpacks each message and hands it to the ECU notification switch or
// the device-change handler; the switch calls the refresh methods and then repaints the status
// bar. The refresh methods keep no copies: they read the data module and the link again at each
// call, so repeating them does no harm. One order matters: the firmware caption is set before the
// menu items are refreshed, because without a connected link the menu takes its version from that
// caption.
bool TFormMain::event(QEvent *e)
{
    if (e->type() == qev::TMessageEvent::eventType()) {
        auto *m = static_cast<qev::TMessageEvent *>(e);
        if (m->msg == qev::WM_MAIN_NOTIFY) {
            HandleEcuNotification(m->wParam, m->lParam);
            return true;
        }
        if (m->msg == WM_DEVICECHANGE) {
            HandleDeviceChange(m->wParam);
            return true;
        }
        // Any other message of this event type ends here as unhandled; the base class does not see
        // it.
        return false;
    }
    return QMainWindow::event(e);
}

bool TFormMain::eventFilter(QObject *watched, QEvent *e)
{
    // The release of any mouse button counts as the click, and returning true keeps it from the
    // picture itself.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == ImageBee) {
            ImageBeeClick();
            return true;
        }
        if (watched == ImageServiceOff || watched == ImageServiceOn || watched == ImageServiceOnAlrt ||
            watched == ImageServiceOnPswd || watched == ImageServiceOnPswdAlrt) {
            ImageServiceClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

QString TFormMain::FirmwareText(const QString &label, int major, int minor)
{
    // A minor version below 10 gets a leading zero: 3 and 7 give "3.07", 3 and 12 give "3.12".
    // RefreshEcuInfoItems cuts the version out after the ": " written here, so the two must change
    // together.
    return label + QStringLiteral(": ") + QString::number(major) + (minor >= 10 ? QStringLiteral(".") : QStringLiteral(".0")) +
           QString::number(minor);
}

QString TFormMain::ConfigPanelText() const
{
    return MainTexts.Text(27) + QStringLiteral(": ") + qev::fromWindows1252(m_dm.GetConfigurationName());
}

QString TFormMain::FuelPanelText() const { return m_dm.GetGeneralFlag(1) ? MainTexts.Text(298) : MainTexts.Text(297); }

void TFormMain::SetEcuPanel(bool connected)
{
    PanelEcu->SetCaption(MainTexts.Text(connected ? 29 : 30));
    PanelEcu->SetFontColor(connected ? QColor(Qt::black) : qev::winColor(NotConnectedColor));
}

// Connetti while not connected; Disconnetti while not offline (a lost link
// too: the way out of the automatic reconnect, the image kept).
void TFormMain::SetLinkActions(bool connected)
{
    const bool offline = m_dm.UserOffline();
    // ActionResetDaPcExecute triggers Disconnetti and then Connetti, and a disabled QAction
    // ignores trigger(): the disconnect has to enable Connetti here before the second trigger.
    ActionConnetti->setEnabled(!connected);
    MenuConnetti->setEnabled(!connected);
    ActionDisconnetti->setEnabled(connected || !offline);
    MenuDisconnetti->setEnabled(connected || !offline);
    ActionResetCentralina->setEnabled(connected);
}

void TFormMain::ShowLinkState(bool connected)
{
    SetEcuPanel(connected);
    if (connected) {
        const ecu::EcuIdentification &id = m_dm.GetEcuIdentification();
        PanelFirmware->SetCaption(FirmwareText(MainTexts.Text(28), id.firmwareMajor, id.firmwareMinor));
    } else {
        PanelFirmware->SetCaption(MainTexts.Text(28) + QStringLiteral(": 0.00"));
    }
    SetLinkActions(connected);
    // Must follow the caption set above: run earlier, it would copy the previous firmware version
    // into the menu when no link is connected.
    RefreshEcuInfoItems();
    RefreshServiceIcon();  // offline the reprogramming button is always offered
}

void TFormMain::RepaintStatusBar()
{
    PanelStatusBar->update();
    // update() only queues a paint; repaint() draws at once, without waiting for the event loop.
    PanelStatusBar->repaint();
}

// lParam selects the notification; wParam is used only by NotifyEcuStatus, as a shown or hidden
// flag. Each case falls out to the repaint at the end.
void TFormMain::HandleEcuNotification(intptr_t wParam, intptr_t lParam)
{
    switch (lParam) {
    case qev::NotifyLinkLost:
        ShowLinkState(false);
        break;
    case qev::NotifyLinkUp:
        // The link up is "connected" only over the ECU's image (the state
        // the data module computes now).
        ShowLinkState(m_dm.LinkState() == TStreamDati::TLinkState::Connected);
        break;
    case qev::NotifyConfigName:
        PanelConfig->SetCaption(ConfigPanelText());
        break;
    // The whole connect runs inside this call, so the repaint below waits for it. ProgramConnect
    // itself drops the request when a road is running, the link is not lost or a message box is
    // up.
    case qev::NotifyRunConnect:
        ProgramConnect();
        break;
    case qev::NotifyRunSave:
        // The save that the question before a replacing road asked for.
        ActionSalva->trigger();
        break;
    case qev::NotifyFuelChanged:
        PanelGplCng->SetCaption(FuelPanelText());
        break;
    case qev::NotifyEcuStatus:
        LabelEsclusioneInjGas->setVisible(wParam != 0);
        break;
    case qev::NotifyLiquidChart:
        if (RefreshGeneralFactorChart)
            RefreshGeneralFactorChart();
        break;
    default:  // 5, 8, 9, 10, 11 and any other value: only the repaint below
        break;
    }
    RepaintStatusBar();
}

QString TFormMain::InjectorCodeLine()
{
    // Nearest integer, a tie to the even one (the default rounding mode).
    auto code = [](double v) { return QString::number(qint64(std::nearbyint(v * 100.0))); };
    // Each value is shown in hundredths, joined by dashes: 2.5, 1.25 and 0.5 give "250-125-50". A
    // tie such as 0.125 (12.5) becomes 12.
    return code(m_dm.GetInjectorTime(1)) + QLatin1Char('-') + code(m_dm.GetParamElement(74, 0)) + QLatin1Char('-') +
           code(m_dm.GetParamValue(56));
}

void TFormMain::RefreshEcuInfoItems()
{
    // Offline the firmware item shows the version the firmware panel shows.
    ecu::EcuLink *link = Link();
    const QString panel = PanelFirmware->Caption();
    // The last ": " is taken, so one inside the translated label does no harm. In "Firmware: 3.07"
    // it is at 8 and the text from 10 on is "3.07"; without any, the item shows "0.00".
    const qsizetype colon = panel.lastIndexOf(QStringLiteral(": "));
    if (link && link->IsConnected())
        MenuVersioneFirmware->setText(qev::fromWindows1252(m_dm.GetFirmwareVersionText()));
    else
        MenuVersioneFirmware->setText(colon >= 0 ? panel.mid(colon + 2) : QStringLiteral("0.00"));
    MenuVersioneSoftware->setText(qev::fromWindows1252(m_dm.GetSoftwareVersionText()));
    // The download date is a count of days from 30 December 1899: 2 gives 1 January 1900, and 0
    // shows the base day itself.
    const QDate date = QDate(1899, 12, 30).addDays(m_dm.GetDownloadDate());
    MenuDataUltimoScarico->setText(QLocale::system().toString(date, QLocale::ShortFormat));
    MenuVersionePc->setText(qev::fromWindows1252(m_dm.GetPcVersionText()));
    MenuIniettore->setText(InjectorCodeLine());
}

// Leaves the window's enabled state alone, so it can run while a screen stands over the disabled
// main window. RefreshConfigurationInfo and RefreshStatusPanels are the ones that enable it again.
void TFormMain::RefreshConfigurationPanels()
{
    RefreshEcuInfoItems();
    PanelConfig->SetCaption(ConfigPanelText());
    PanelGplCng->SetCaption(FuelPanelText());
    PanelStatusBar->update();
}

// The load and save dialog calls it as it closes: the main window it
// covered is enabled again.
void TFormMain::RefreshConfigurationInfo()
{
    RefreshConfigurationPanels();
    EnableMainWindow();
}

// Of the menu items only the injector line is renewed here; the window disabled by
// ActionConfExecute is enabled again.
void TFormMain::RefreshStatusPanels()
{
    PanelConfig->SetCaption(ConfigPanelText());
    PanelGplCng->SetCaption(FuelPanelText());
    PanelStatusBar->update();
    MenuIniettore->setText(InjectorCodeLine());
    EnableMainWindow();
}

void TFormMain::EnableMainWindow() { setEnabled(true); }

void TFormMain::HandleDeviceChange(intptr_t wParam)
{
    // This event says only that some device came or went, not which, so the link is asked again
    // whether the wireless device is present.
    if (wParam != DBT_DEVNODES_CHANGED)
        return;
    ecu::EcuLink *link = Link();
    ImageBee->setVisible(link && link->IsWirelessDevicePresent());
    PanelScroll->update();
}

void TFormMain::ImageBeeClick()
{
    if (ecu::EcuLink *link = Link())
        link->ShowWirelessDeviceManager();
}

void TFormMain::ImageServiceClick()
{
    if (OpenServiceDialog)
        OpenServiceDialog();
    else
        qCInfo(lcUi) << "the service dialog is not part of this build";
    RefreshServiceIcon();
}

// Hides all five pictures, then shows at most one: none without a connected ECU or a service
// block. Service flag 0 locks the reprogramming button; every other way out unlocks it.
void TFormMain::RefreshServiceIcon()
{
    QLabel *pictures[] = {ImageServiceOff, ImageServiceOn, ImageServiceOnAlrt, ImageServiceOnPswd,
                          ImageServiceOnPswdAlrt};
    for (QLabel *p : pictures)
        p->setVisible(false);
    auto restoreReprogramming = [this] {
        // isEnabled() is also false while a parent widget is disabled, so the slot may still be
        // connected here. Disconnecting first keeps a single connection; two would start the
        // reprogramming twice for one click.
        if (!ButtonRiprogramma->isEnabled()) {
            disconnect(ButtonRiprogramma, &QPushButton::clicked, this, &TFormMain::ActionProgrammaExecute);
            connect(ButtonRiprogramma, &QPushButton::clicked, this, &TFormMain::ActionProgrammaExecute);
            ButtonRiprogramma->setEnabled(true);
        }
    };
    ecu::EcuLink *link = Link();
    if (!link || !link->IsConnected()) {
        restoreReprogramming();
        return;
    }
    if (!m_dm.HasServiceBlock()) {
        // A previous ECU's service lock must not block the reprogramming of this one.
        restoreReprogramming();
        return;
    }
    if (m_dm.GetServiceFlag(0)) {
        ButtonRiprogramma->setEnabled(false);
        disconnect(ButtonRiprogramma, &QPushButton::clicked, this, &TFormMain::ActionProgrammaExecute);
        const bool hoursLeft = m_dm.GetServiceHours() > 0;
        const bool pin = m_dm.GetServicePin() > 0;
        // With 5 hours left and pin 0 ImageServiceOn is shown; with 0 hours or fewer and a pin
        // above 0, ImageServiceOnPswdAlrt.
        QLabel *shown = hoursLeft ? (pin ? ImageServiceOnPswd : ImageServiceOn)
                                  : (pin ? ImageServiceOnPswdAlrt : ImageServiceOnAlrt);
        shown->setVisible(true);
        return;
    }
    ImageServiceOff->setVisible(true);
    restoreReprogramming();
}

// Models other than 94 answer false without a read, and so does a missing link. GetEnabledEcuModel
// refuses the ECU on false where the edition has the parameter 230 gate.
bool TFormMain::LacksParameter230()
{
    if (m_dm.GetEcuModelCode() != 94)
        return false;
    ecu::EcuLink *link = Link();
    if (!link)
        return false;
    int32_t value = 0;
    // The value and the result of the read are ignored: the status it leaves on the link is the
    // answer, so no other link call may come between the two.
    link->ReadValue(uint32_t(m_pers.paramCodes().ParamCodeTable[230]), &value, 1);
    return (link->GetStatus() & ecu::kStatusAbsent) != 0;
}

void TFormMain::ActionConfExecute()
{
    const bool liquid = m_dm.GetEcuModelCode() == 99 || EditionIs(35);
    QWidget *screen = liquid ? LiquidConfigScreen.data() : ConfigScreen.data();
    // Checked before anything changes: going on without a screen would leave the main window
    // disabled with nothing open to give it back.
    if (!screen) {
        qCInfo(lcUi) << "the configuration screen is not part of this build";
        return;
    }
    screen->setWindowTitle(m_dm.Translator()->GetString(86) + QStringLiteral(" - ") + MainTexts.Text(27) +
                           QStringLiteral(": ") + qev::fromWindows1252(m_dm.GetConfigurationName()));
    if (m_dialogs)
        m_dialogs->setBusyCursor(true);
    screen->show();
    // show() returns at once, so the main window is blocked by hand; it stays so until
    // EnableMainWindow is called.
    setEnabled(false);
}
