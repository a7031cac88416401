// The CAMBIO page's changes that replace calibration data: fuel, injection
// mode, MultiAir, injector type (with its catalogue), reducer type and
// pressure, and the ECU reset. Each asks first, loads the edition's default
// data for the new choice, keeps what the load must not change and shows the
// page again.
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include "Attesa.h"
#include "BusyCursor.h"
#include "ChangeoverHandlers.h"
#include "Clock.h"
#include "ConfigLists.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "InjectorRules.h"
#include "KMapRules.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QuietSelect.h"
#include "ReducerCurves.h"
#include "ReducerPressure.h"
#include "ScreenContext.h"
#include "Shape.h"
#include "TabCambio.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "Windows1252.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

using qev::selectQuietly;

}  // namespace

// ---- the loads, reloads and shows of this screen around the CAMBIO handlers ----

void TTabCambio::ReloadAfterFuelOrInjector() { Form().ReloadAfterDefaultData(true, false); }

void TTabCambio::ReducerControlsAfterLoad(int injectorType)
{
    TStreamDati &dm = Form().DataModule();
    ComboRiduttore->setVisible(dm.Personalisation().HasPersFeature(0x8000) && !dm.GetGeneralFlag(1));
    LabelRiduttore->setVisible(!ComboRiduttore->isHidden() || !EditRiduttore->isHidden());
    SetReducerLimits(injectorType);
}

void TTabCambio::ReducerCurveChanged()
{
    Form().ComputePressDiffCellLimits();
    Form().ComputePressCollCellLimits();
}

void TTabCambio::CylindersChanged()
{
    CheckInjAcquisition->setChecked(false);
    Form().UpdateInjAcquisition();
}

void TTabCambio::ReloadAfterEcuReset() { Form().ReloadAfterDefaultData(true, false); }

void TTabCambio::ShowChangeoverPage() { TabShow(); }

IChangeoverScreen &TTabCambio::ChangeoverScreen()
{
    if (!m_changeoverScreen)
        m_changeoverScreen = std::make_unique<TChangeoverScreen>(Form(), *this);
    return *m_changeoverScreen;
}

TChangeoverControls TTabCambio::ChangeoverControls() const { return ChangeoverControlsOf(*this); }

TFormAttesa *TTabCambio::ShowWaitDialog() { return changeover::ShowWaitDialog(ChangeoverScreen()); }

void TTabCambio::CloseWaitDialog(TFormAttesa *wait) { changeover::CloseWaitDialog(ChangeoverScreen(), wait); }

// ---- injectors -----------------------------------------------------------------

void TTabCambio::ShowInjectorControls() { changeover::ShowInjectorControls(ChangeoverScreen(), ChangeoverControls()); }

void TTabCambio::ComboTipoIniettoreKeyPress()
{
    changeover::ComboTipoIniettoreKeyPress(ChangeoverScreen(), ChangeoverControls());
}

// ---- fuel, injection mode, MultiAir ----------------------------------------------

void TTabCambio::ComboFullGroupKeyPress()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    const int index = ComboFullGroup->currentIndex();
    if (index < 0 || index == form.ShownInjectionMode)
        return;
    // 1.
    if (!pagehandlers::Ask(form.PageScreen(), 419)) {
        selectQuietly(ComboFullGroup, form.ShownInjectionMode);
        return;
    }
    // 2. The flags of the item's mode (not of its place in the list), one
    //    row: a refusal loads nothing, and the page shows the ECU's mode.
    bool a = false, b = false, c = false;
    if (configlists::InjectionModeFlags(ComboFullGroup->currentData().toInt(), &a, &b, &c)) {
        TWriteRow flags(dm);
        flags.Step([&] { return dm.SetGeneralFlag(18, a); });
        flags.Step([&] { return dm.SetGeneralFlag(24, b); });
        flags.Step([&] { return dm.SetGeneralFlag2(22, c); });
        if (!flags.Taken()) {
            pagehandlers::TellRefused(form.PageScreen());
            TabShow();
            return;
        }
    }
    bool refused = false;
    {
        // 3.
        qev::TBusyCursor busy(form.Dialogs());
        form.TimerDati->stop();
        dm.Clock().sleepMs(200);
        // 4. The MultiAir variant's own default data.
        const int id =
            kmap::MultiAirResourceId(form.DefaultDataResourceId(),
                                     dm.Personalisation().HasPersFeature(kmap::kFeatureMultiAirDefaults),
                                     dm.GetGeneralFlag2(3), dm.GetInjectorType(1));
        // 5.
        TTransferEngine engine(dm);
        const bool loaded = engine.TransferConfiguration(TransferLoad | TransferWrite, QString(), id, GroupKMap, false);
        // 6. Over a map that loaded; the restart only when the axis went in.
        if (loaded && dm.GetGeneralFlag(18)) {
            refused = !form.WriteKMapTimeRefDefaults();
            if (!refused)
                (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
        }
        // 7.
        form.ReloadAfterDefaultData(false, true);
    }
    if (refused)
        pagehandlers::TellRefused(form.PageScreen());
    TabShow();
    form.TimerDati->start();
}

void TTabCambio::CheckMultiAirClick()
{
    TFormConfig &form = Form();
    if (Filling())
        return;
    TStreamDati &dm = form.DataModule();
    const bool on = CheckMultiAir->isChecked();
    // 1.
    if (!pagehandlers::Ask(form.PageScreen(), 419)) {
        const bool was = form.State.FillingControls;
        form.State.FillingControls = true;
        CheckMultiAir->setChecked(!on);
        form.State.FillingControls = was;
        return;
    }
    // 2. A refused flag loads nothing and restarts nothing (the box shows
    //    the flag the ECU holds).
    if (!dm.SetGeneralFlag2(3, on)) {
        pagehandlers::TellRefused(form.PageScreen());
        return;
    }
    // 3. Editions with a MultiAir calibration load its K map.
    bool done = true;
    if (dm.Personalisation().HasPersFeature(kmap::kFeatureMultiAirDefaults)) {
        bool refused = false;
        {
            qev::TBusyCursor busy(form.Dialogs());
            form.TimerDati->stop();
            dm.Clock().sleepMs(200);
            const int id = kmap::MultiAirResourceId(form.DefaultDataResourceId(), true, dm.GetGeneralFlag2(3),
                                                    dm.GetInjectorType(1));
            TTransferEngine engine(dm);
            done = engine.TransferConfiguration(TransferLoad | TransferWrite, QString(), id, GroupKMap, false);
            if (done && dm.GetGeneralFlag(18))
                refused = !form.WriteKMapTimeRefDefaults();
            form.ReloadAfterDefaultData(false, false);
        }
        if (refused)
            pagehandlers::TellRefused(form.PageScreen());
        done = done && !refused;
        TabShow();
        form.TimerDati->start();
    }
    // 4. Only after a change the ECU took whole.
    if (done)
        (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
}

// ---- reducer -------------------------------------------------------------------

void TTabCambio::ComboRiduttoreKeyPress()
{
    changeover::ComboRiduttoreKeyPress(ChangeoverScreen(), ChangeoverControls());
}

void TTabCambio::EditRiduttoreEnter() { changeover::EditRiduttoreEnter(ChangeoverScreen(), ChangeoverControls()); }

void TTabCambio::EditRiduttoreExit() { changeover::EditRiduttoreExit(ChangeoverScreen(), ChangeoverControls()); }

void TTabCambio::EditRiduttoreKeyPress()
{
    changeover::EditRiduttoreKeyPress(ChangeoverScreen(), ChangeoverControls());
}

// ---- ECU reset -----------------------------------------------------------------

void TTabCambio::ButtonResetClick() { changeover::ButtonResetClick(ChangeoverScreen(), ChangeoverControls()); }
