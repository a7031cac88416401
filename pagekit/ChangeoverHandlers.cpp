/*
 * Carries out what the user confirms on the changeover page: fuel, injector, cylinders, ignition,
 * reducer, ECU reset and notes. The larger changes ask first, stop the live timer, write through
 * the data module, restart the ECU if the writes were taken, rebuild the page from the values held
 * and start the timer again. A new fuel or injector also loads a set of default data between the
 * write and the restart, and then puts back the settings that must survive it. Remembered values
 * on the screen object (last fuel index, current injector type, reducer index) tell a real change
 * from Enter on the same entry, so they must follow what was written.
 */
#include "ChangeoverHandlers.h"

#include <QAction>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <functional>
#include <utility>
#include <cmath>

#include "Attesa.h"
#include "Clock.h"
#include "BusyCursor.h"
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
#include "Shape.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "Windows1252.h"
#include "WriteRow.h"
#include "iodata.h"

namespace changeover {

namespace {

// The small nudge away from zero keeps a whole number stored slightly short from losing one:
// 3.99999999 gives 4, while 3.5 still gives 3.
int intPart(double v) { return int(std::trunc(v + (v < 0 ? -1e-7 : 1e-7))); }

using qev::selectQuietly;

// The default injector record of a type, when the catalogue has the getter.
std::optional<std::array<uint32_t, 12>> injectorRecord(const TPersonalisation &pers, int type)
{
    // Without the getter the result is empty, which ApplyInjectorDefaults answers with -1 and no
    // write at all.
    if (!pers.HasInjParam())
        return std::nullopt;
    return pers.GetInjParam(uint8_t(type));
}

void stopTimer(IChangeoverScreen &screen)
{
    // A screen without a live timer returns null, and the handlers then run unchanged.
    if (QTimer *t = screen.LiveTimer())
        t->stop();
}

void startTimer(IChangeoverScreen &screen)
{
    if (QTimer *t = screen.LiveTimer())
        t->start();
}

void applyInjectorDefaults(IChangeoverScreen &screen, int type)
{
    TStreamDati &dm = screen.DataModule();
    // The type comes back from the data module after the writes, so a row that was cut short
    // leaves the screen on the type really held, not on the one asked for.
    const int now = ApplyInjectorDefaults(dm, injectorRecord(dm.Personalisation(), type));
    if (now >= 0)
        screen.SetCurrentInjectorType(now);
}

}  // namespace

int DefaultDataResourceId(TStreamDati &dm)
{
    const TPersonalisation &pers = dm.Personalisation();
    // The id follows from the fuel (flag 1), flag 18 and the injector type as they stand at this
    // moment. Callers therefore write the new fuel or type before asking for it; asked earlier, it
    // would name the defaults of the old choice.
    const int injector = dm.GetInjectorType(1);
    return pers.GetResourceId(dm.GetEcuModelCode(), dm.GetGeneralFlag(1) ? 1 : 0, dm.GetGeneralFlag(18) ? 1 : 0,
                              injector, pers.GetCliCode(), pers.GetSubCliCode());
}

bool WriteKMapTimeRefDefaults(TStreamDati &dm)
{
    TWriteRow writes(dm);
    // The row count comes from the ECU's data and may exceed the default table; rows past its end
    // get 0.0. The first refused row ends the loop.
    for (int row = 0; row < dm.GetKMapRowCount() && writes.Taken(); ++row)
        writes.Step([&] {
            return dm.SetRifTempiK(
                row, row < int(kmap::KMapTimeRefDefaults.size()) ? kmap::KMapTimeRefDefaults[size_t(row)] : 0.0);
        });
    return writes.Taken();
}

// Returns -1 when there is no record, otherwise the injector type held after the writes, which is
// still the old one if the row was refused before its end.
int ApplyInjectorDefaults(TStreamDati &dm, const std::optional<std::array<uint32_t, 12>> &record)
{
    if (!record)
        return -1;
    // A record entry of 250 reaches its setter as 250 / 100 + 0.0005 = 2.5005. Entry 0 is the type
    // code and is not scaled.
    const auto &w = *record;
    // Hundredths of the user unit; the half-thousandth before the setters round.
    auto v = [&w](int i) { return double(w[size_t(i)]) / 100.0 + 0.0005; };
    // One row: each write only while the ECU took every one before it.
    TWriteRow writes(dm);
    // The order matters twice. The type codes close the row, so a refusal on the way leaves the
    // old type in place. The steps are lambdas, run one by one below, so the write that copies
    // injector time 4 reads it after the step before has set it.
    const std::function<bool()> steps[] = {
        [&] { return dm.SetParamElement(74, 0, v(1)) > 0; },
        [&] { return dm.SetParamValue(73, v(2)) > 0; },
        [&] { return dm.SetParamElement(74, 1, v(3)) > 0; },
        [&] { return dm.SetParamValue(79, v(4)) > 0; },
        [&] { return dm.SetParamValue(56, v(5)) > 0; },
        [&] { return dm.SetParamValue(118, v(6)) > 0; },
        [&] { return dm.SetInjectorTime(1, v(7)); },
        [&] { return dm.SetParamElement(155, 2, v(8)) > 0; },
        [&] { return dm.SetInjectorTime(2, v(9)); },
        [&] {
            // These 16 writes use the same row as the steps around them: a refusal at i = 3 skips
            // the rest of the loop, and the returned Taken() reports it to the outer step.
            for (int i = 0; i < 8; ++i) {
                writes.Step([&] { return dm.SetTInjDefault(i, 0, v(10)); });
                writes.Step([&] { return dm.SetTInjDefault(i, 1, v(10)); });
            }
            return writes.Taken();
        },
        [&] { return dm.SetInjectorTime(4, v(11)); },
        [&] { return dm.SetParamElement(155, 1, dm.GetGeneralFlag(1) ? 0.0 : dm.GetInjectorTime(4)) > 0; },
        [&] { return dm.SetInjectorType(1, int(w[0])); },
        [&] { return dm.SetInjectorType(0, int(w[0])); },
    };
    for (const auto &step : steps)
        writes.Step(step);
    return dm.GetInjectorType(1);
}

// The caller owns the returned dialog and must hand it to CloseWaitDialog, which deletes it.
TFormAttesa *ShowWaitDialog(IChangeoverScreen &screen, int clip)
{
    QWidget &window = screen.Window();
    auto *wait = new TFormAttesa(&window, &screen.DataModule().Clock());
    wait->Animate->SetClip(clip);
    wait->Animate->Play();
    wait->setWindowTitle(screen.Text(43));
    wait->Label->setText(screen.Text(46));
    wait->ProgressSuffix = QLatin1Char(' ') + screen.Text(52) + QLatin1Char(' ');
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        // A third of the way across the free desktop and three fifths down: 1920 x 1040 from the
        // origin gives 640, 624.
        const QRect work = s->availableGeometry();
        wait->move(work.left() + work.width() / 3, work.top() + work.height() * 3 / 5);
    }
    wait->show();
    // Paints at once instead of waiting for the event loop, which the caller does not return to
    // before it starts its transfer.
    wait->repaint();
    return wait;
}

void CloseWaitDialog(IChangeoverScreen &screen, TFormAttesa *wait)
{
    wait->close();
    // The pointer is dead from here on. The screen's window is then brought forward again, since
    // the dialog held the front.
    delete wait;
    screen.Window().raise();
    screen.Window().activateWindow();
}

// The end of a load of default data: the ECU restarted when asked, the page's
// lists and the reducer controls reloaded, the wait dialog closed.
static void finishDefaultLoad(IChangeoverScreen &screen, TFormAttesa *wait, bool restart)
{
    // Also runs after a load that failed, with `restart` false, so that the wait dialog is closed
    // on that path too. The restart comes before the reloads, which then show the values of the
    // restarted ECU.
    TStreamDati &dm = screen.DataModule();
    if (restart)
        (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
    screen.ReloadAfterFuelOrInjector();
    screen.ReducerControlsAfterLoad(dm.GetInjectorType(1));
    CloseWaitDialog(screen, wait);
}

// The writes after a load of default data, as one row: the K map's default
// time axis and flag 18 for a full-group injection, the chosen injector's
// defaults when the load brought another type, and (`keepSensor`) the first
// sensor of the table as a differential meter. True when the ECU is to
// restart; *refused when a refusal ended the row (no restart then).
static bool writeAfterDefaultLoad(IChangeoverScreen &screen, bool fullGroup, bool keepSensor, bool *refused)
{
    TStreamDati &dm = screen.DataModule();
    TWriteRow writes(dm);
    bool restart = false;
    if (fullGroup) {
        // The helper uses a row of its own and returns true only for a whole time axis; flag 18 is
        // not set over a partly written one.
        if (WriteKMapTimeRefDefaults(dm))
            writes.Step([&] { return dm.SetGeneralFlag(18, true); });
        restart = true;
    }
    // The screen still remembers the type chosen before the load. If the loaded data carries a
    // different one, the chosen type and its default times are written over it.
    if (writes.Taken() && dm.GetInjectorType(1) != screen.CurrentInjectorType() &&
        dm.Personalisation().HasInjParam()) {
        applyInjectorDefaults(screen, screen.CurrentInjectorType());
        restart = true;
    }
    if (writes.Taken() && keepSensor) {
        writes.Step([&] { return dm.SetDifferentialSensorDefaults(); });
        restart = true;
    }
    *refused = !writes.Taken();
    // A refusal cancels the restart even when earlier steps had asked for it.
    return restart && writes.Taken();
}

// ---- injectors -----------------------------------------------------------------

void ShowInjectorControls(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    TStreamDati &dm = screen.DataModule();
    const TPersonalisation &pers = dm.Personalisation();
    TKeyComboBox *combo = c.ComboTipoIniettore;
    if (!combo)
        return;
    // Filling and selecting below would otherwise send the list's change signals as if the user
    // had chosen.
    const QSignalBlocker quiet(combo);
    // 1. The edition's catalogue (the translation's list otherwise).
    if (dm.Personalisation().HasPersFeature(0x1000) || dm.Personalisation().HasPersFeature(0x400)) {
        // The list is filled before the selection in step 2, because clear() drops the current
        // entry. Which names are offered depends on the fuel, flag 1.
        combo->clear();
        combo->addItems(injectors::OfferedNames(screen.InjectorNames(), !dm.GetGeneralFlag(1)));
    }
    // 2.
    const int type = dm.GetInjectorType(1);
    const QString name = qev::fromWindows1252(pers.GetInjName(uint8_t(type)));
    // An empty catalogue name is not searched for; it means no selection, the same as a name that
    // the list lacks. Step 3 builds on this -1.
    combo->setCurrentIndex(name.isEmpty() ? -1 : combo->findText(name, Qt::MatchExactly));
    screen.SetCurrentInjectorType(type);
    // 3. A type outside the list shows its stored name in the list's place.
    bool byName = false;
    if (c.EditNameIniettore) {
        c.EditNameIniettore->setText(qev::fromWindows1252(dm.GetInjectorNameBuffer()));
        // Both conditions are needed: with no stored name either, the list stays visible and
        // empty-handed, so the user can still choose a type.
        byName = combo->currentIndex() < 0 && !c.EditNameIniettore->text().isEmpty();
        c.EditNameIniettore->setVisible(byName);
    }
    if (c.ShapeNameIniettore)
        c.ShapeNameIniettore->setVisible(byName);
    combo->SetVisible(!byName);
    // 4.
    combo->setEnabled(true);
}

void ComboTipoIniettoreKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    TKeyComboBox *combo = c.ComboTipoIniettore;
    if (!combo)
        return;
    TStreamDati &dm = screen.DataModule();
    const TPersonalisation &pers = dm.Personalisation();
    const int index = combo->currentIndex();
    // Looks up the remembered type by its name. It is -1 when the list does not hold that type,
    // and then any valid entry counts as a change.
    const int currentIndex = combo->findText(
        qev::fromWindows1252(pers.GetInjName(uint8_t(screen.CurrentInjectorType()))), Qt::MatchExactly);
    // 1. No choice, or the type shown: nothing.
    if (index < 0 || index == currentIndex)
        return;
    // Shared by the ways out that give up the choice: the list returns to the entry of the
    // remembered type, or to no selection when currentIndex is -1.
    auto refuse = [combo, currentIndex] { selectQuietly(combo, currentIndex); };
    // 2.
    if (!pagehandlers::Ask(screen, 419))
        return refuse();
    // From here on the catalogue code counts, not the list position, which shifts with the names
    // offered.
    const int code = pers.GetInjCode(qev::toWindows1252(combo->currentText()));
    // 3. An ECU of model 55 with sub-version 1 asks when the type differs
    //    from the one it reports connected.
    ecu::EcuLink *link = dm.QevConnection() ? dm.QevConnection()->Link() : nullptr;
    int32_t subVersion = 0;
    // A failed read counts as sub-version 0, so the extra question is then not asked.
    if (link && !link->ReadValue(uint32_t(pers.paramCodes().ParamCodeTable[21]), &subVersion, 1))
        subVersion = 0;
    // Only the low six bits of the code are compared: 23 stays 23, while 65 becomes 1.
    if (dm.GetEcuModelCode() == 55 && subVersion == 1 && (code & 0x3F) != dm.GetInjectorType(0)) {
        if (!pagehandlers::Ask(screen, 420))
            return refuse();
    }
    // 4. Type 23 needs a recent firmware on models 30 and 31.
    if (dm.Personalisation().HasPersFeature(0x200) && pagehandlers::EcuConnected(dm) &&
        code == injectors::kFirmwareCheckedType) {
        const ecu::EcuIdentification &id = dm.GetEcuIdentification();
        // The result is 0 when the firmware will do, otherwise the number of the text that
        // explains the refusal.
        if (const int refusal = injectors::FirmwareRefusal(dm.GetEcuModelCode(), id.firmwareMajor, id.firmwareMinor)) {
            screen.Dialogs().messageBox(screen.Text(refusal),
                                                  screen.Window().windowTitle(), qev::MsgIcon::Error);
            return refuse();
        }
    }
    // 5. A refused type loads nothing: the list shows the ECU's type again.
    {
        TWriteRow typeWrite(dm);
        typeWrite.Step([&] { return dm.SetInjectorType(1, code); });
        if (!typeWrite.Taken()) {
            pagehandlers::TellRefused(screen);
            return refuse();
        }
    }
    // Must be set before the load: writeAfterDefaultLoad compares the loaded type with this one to
    // decide whether the choice has to be written again.
    screen.SetCurrentInjectorType(dm.GetInjectorType(1));
    // 6.
    dm.Clock().sleepMs(200);
    stopTimer(screen);
    bool refused = false;
    {
        // The block closes before a refusal is told, so the message does not appear under the busy
        // cursor or behind the wait dialog.
        qev::TBusyCursor busy(screen.Dialogs());
        TFormAttesa *wait = ShowWaitDialog(screen);
        // 7. Kept: the gas pressure sensor and the injection mode (11: the
        //    first sensor of the table stays, as a differential meter).
        const int sensorOffset = dm.GetSensorCalibration(4), sensorSlope = dm.GetSensorCalibration(5);
        // Read before the transfer, because the loaded data can replace the sensor calibration and
        // flag 18 alike.
        const bool fullGroup = dm.GetGeneralFlag(18);
        // 8.
        TTransferEngine engine(dm);
        // The new type is already written, so the resource id computed here belongs to it.
        const bool loaded = engine.TransferConfiguration(TransferLoad | TransferWrite, QString(),
                                                         DefaultDataResourceId(dm), GroupInjectors, true);
        // 9-11.
        const bool differential = sensorOffset == -108 && sensorSlope == 542;
        // The sensor is put back only if its pair was exactly -108 and 542 before the load. When
        // the load fails nothing further is written, `refused` stays false and the ECU is not
        // restarted.
        const bool restart = loaded && writeAfterDefaultLoad(screen, fullGroup, differential, &refused);
        // 12-14.
        finishDefaultLoad(screen, wait, restart);
    }
    if (refused)
        pagehandlers::TellRefused(screen);
    // The page is rebuilt after success and refusal alike, and the live timer starts again only
    // once it is complete.
    screen.ShowChangeoverPage();
    startTimer(screen);
}

void EditNameIniettoreKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    if (!c.EditNameIniettore)
        return;
    const QString text = c.EditNameIniettore->text();
    // An empty field leaves the stored name as it was.
    if (text.isEmpty())
        return;
    QByteArray &buffer = screen.DataModule().GetInjectorNameBuffer();
    // Assigns through the reference, so the data module's own buffer changes. The cut comes after
    // the conversion to a one-byte code page: 25 characters keep their first 20.
    buffer = qev::toWindows1252(text).left(20);
    // Shows the name as stored, including the cut and any character the conversion changed.
    c.EditNameIniettore->setText(qev::fromWindows1252(buffer));
}

// ---- fuel ----------------------------------------------------------------------


void ComboCarburanteKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    if (!c.ComboCarburante)
        return;
    TStreamDati &dm = screen.DataModule();
    const TPersonalisation &pers = dm.Personalisation();
    const int index = c.ComboCarburante->currentIndex();
    // Enter on the fuel already in use must not trigger a new load of defaults.
    if (index < 0 || index == screen.LastFuelIndex())
        return;
    // 1.
    if (!pagehandlers::Ask(screen, 418)) {
        selectQuietly(c.ComboCarburante, screen.LastFuelIndex());
        return;
    }
    // 2. A refused fuel loads nothing: the list shows the ECU's fuel again.
    const bool cng = index != 0;
    {
        TWriteRow fuelWrite(dm);
        // Index 0 clears flag 1; the other entries set it. DefaultDataResourceId and the injector
        // list read the same flag.
        fuelWrite.Step([&] { return dm.SetGeneralFlag(1, cng); });
        if (!fuelWrite.Taken()) {
            pagehandlers::TellRefused(screen);
            selectQuietly(c.ComboCarburante, screen.LastFuelIndex());
            return;
        }
    }
    dm.Clock().sleepMs(200);
    stopTimer(screen);
    bool refused = false;
    {
        qev::TBusyCursor busy(screen.Dialogs());
        TFormAttesa *wait = ShowWaitDialog(screen);
        // 3.
        const bool fullGroup = dm.GetGeneralFlag(18);
        // 4. One edition has an injector of its own per fuel; the load
        //    depends on it, so a refused type loads nothing.
        const TWriteRow typeWrite(dm);
        // typeWrite takes no step itself. It is asked afterwards whether the direct
        // SetInjectorType call below was taken.
        if (c.ComboTipoIniettore && dm.Personalisation().HasPersFeature(0x800000) && pers.GetSubCliCode() == 28) {
            const int target = cng ? 65 : 64;
            for (int i = 0; i < c.ComboTipoIniettore->count(); ++i) {
                // The entry is found by its code because list positions vary. If no entry has the
                // target code, no type is written and the load goes on with the present one.
                if (pers.GetInjCode(qev::toWindows1252(c.ComboTipoIniettore->itemText(i))) != target)
                    continue;
                if (dm.SetInjectorType(1, target))
                    selectQuietly(c.ComboTipoIniettore, i);
                // Read back in both cases: after a refusal it is the old type again, and the list
                // has not moved.
                screen.SetCurrentInjectorType(dm.GetInjectorType(1));
                break;
            }
        }
        refused = !typeWrite.Taken();
        // 5.
        TTransferEngine engine(dm);
        // After a refused type the transfer is skipped by the short circuit, `loaded` is false and
        // `refused` stays true, so the only steps left are the reloads, the closing of the dialog
        // and the message.
        const bool loaded = !refused && engine.TransferConfiguration(TransferLoad | TransferWrite, QString(),
                                                                     DefaultDataResourceId(dm),
                                                                     GroupFuel | GroupInjectors, true);
        // 6-7.
        const bool restart = loaded && writeAfterDefaultLoad(screen, fullGroup, false, &refused);
        // 8-11.
        finishDefaultLoad(screen, wait, restart);
    }
    if (refused)
        pagehandlers::TellRefused(screen);
    screen.ShowChangeoverPage();
    startTimer(screen);
}

// ---- cylinders and ignition ------------------------------------------------------

void ComboSegnaleGiriKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    if (!c.ComboSegnaleGiri)
        return;
    const int index = c.ComboSegnaleGiri->currentIndex();
    if (index < 0)
        return;
    // Entry 1 sets the weak signal and any other entry clears it.
    TStreamDati &dm = screen.DataModule();
    // The restart only for a signal the ECU took.
    if (dm.SetWeakRpmSignal(index == 1))
        (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
}

void ComboAccensioneKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    if (!c.ComboAccensione)
        return;
    const int index = c.ComboAccensione->currentIndex();
    if (index < 0)
        return;
    TStreamDati &dm = screen.DataModule();
    // Entries 0, 1 and 3 stand for ignition 1, 2 and 4. Entry 2 has no fixed value and takes the
    // low four bits of the chosen cylinders' data, so 6 gives 6.
    int ignition = index + 1;
    if (index == 2) {
        // The rev counter of the cylinders chosen (none chosen: nothing to write).
        const QVariant cylinders = c.ComboCilindri ? c.ComboCilindri->currentData() : QVariant();
        if (!cylinders.isValid())
            return;
        ignition = cylinders.toInt() & 0x0F;
    }
    // A refused ignition: the list shows the ECU's again.
    if (!pagehandlers::WriteTaken(dm, [&] { return dm.SetParamValue(20, ignition); })) {
        // Maps the held value back to an entry. The held cylinders are needed too, since ignition
        // 4 can belong to two entries (see IgnitionIndex).
        selectQuietly(c.ComboAccensione, IgnitionIndex(intPart(dm.GetParamValue(20)), intPart(dm.GetParamValue(52))));
        pagehandlers::TellRefused(screen);
    }
}

// True means that the ECU took the cylinders, even if a later write of the row was refused; false
// means that nothing was chosen or that the cylinders themselves were refused.
bool ComboCilindriKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    if (!c.ComboCilindri)
        return false;
    const QVariant object = c.ComboCilindri->currentData();
    if (c.ComboCilindri->currentIndex() < 0 || !object.isValid())
        return false;
    TStreamDati &dm = screen.DataModule();
    const int cylinders = object.toInt();
    // One row: the cylinders, then what follows from them. Refused
    // cylinders: the list shows the ECU's again.
    TWriteRow writes(dm);
    writes.Step([&] { return dm.SetParamValue(52, cylinders); });
    if (!writes.Taken()) {
        qev::selectByObject(c.ComboCilindri, intPart(dm.GetParamValue(52)));
        pagehandlers::TellRefused(screen);
        return false;
    }
    // Entry 2 of the ignition list is derived from the cylinders, so its value would go stale if
    // it were not written along with them.
    if (c.ComboAccensione && c.ComboAccensione->currentIndex() == 2)
        writes.Step([&] { return dm.SetParamValue(20, cylinders & 0x0F); });
    writes.Step([&] { return dm.SetGeneralFlag(27, false); });
    // Asked only after the new cylinders are written, so the layout is judged on the values now
    // held.
    const bool alternate = dm.IsAlternateLayout();
    writes.Step([&] { return alternate ? dm.SetDefaultInjectionSequence2() : dm.SetDefaultInjectionSequence(); });
    if (!writes.Taken())
        pagehandlers::TellRefused(screen);
    // Reached after a partial refusal as well, because the cylinders have changed by then.
    if (!alternate)
        screen.CylindersChanged();
    return true;
}

// ---- reducer -------------------------------------------------------------------

void ComboRiduttoreKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    if (!c.ComboRiduttore)
        return;
    TStreamDati &dm = screen.DataModule();
    const int index = c.ComboRiduttore->currentIndex();
    // The index last applied is no change, so a second Enter does not rewrite the curve.
    if (index < 0 || index == screen.ReducerComboIndex())
        return;
    // 1. Yes is Enter's answer here.
    if (!pagehandlers::Ask(screen, 419, true)) {
        selectQuietly(c.ComboRiduttore, screen.ReducerComboIndex());
        return;
    }
    // 2.
    stopTimer(screen);
    // Stays true for an index that has no curve: nothing is written then, and the restart still
    // follows.
    bool written = true;
    {
        qev::TBusyCursor busy(screen.Dialogs());
        screen.Window().repaint();
        // Set before the write; after a refusal the page display at the end settles the list
        // again.
        screen.SetReducerComboIndex(index);
        // 3. The first refused write stops the curve (no restart then).
        if (const reducer::TCurve *curve = reducer::ReducerTypeCurve(index))
            written = reducerpressure::WriteCurve(dm, *curve);
        // 4.
        screen.ReducerCurveChanged();
        // The curve display is refreshed before this, and after a refusal too, as part of the
        // curve may have been taken.
        if (written)
            (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
    }
    if (!written)
        pagehandlers::TellRefused(screen);
    // The list shows the type of the curve the ECU holds.
    screen.ShowChangeoverPage();
    startTimer(screen);
}

// ---- ECU reset -----------------------------------------------------------------

void ButtonResetClick(IChangeoverScreen &screen, const TChangeoverControls &)
{
    TStreamDati &dm = screen.DataModule();
    QWidget &window = screen.Window();
    // 1.
    stopTimer(screen);
    screen.BeforeEcuReset();
    // 2. The main window's reset (it asks first).
    if (QWidget *owner = screen.OwnerWindow()) {
        // The action is found by its object name, so this string must match the one in the owner
        // window. With no owner or no such action the reset is left out and the steps below still
        // run.
        if (auto *reset = owner->findChild<QAction *>(QStringLiteral("ActionResetDaPc")))
            reset->trigger();
    }
    // 3.
    window.setWindowTitle(screen.Text(86) + QStringLiteral(" - ") + screen.Text(27) +
                          QStringLiteral(": ") + qev::fromWindows1252(dm.GetConfigurationName()));
    // 4.
    screen.ReloadAfterEcuReset();
    // The answer to the main window's question is not known here, so the title, lists and page are
    // rebuilt whether or not the reset took place.
    screen.ShowChangeoverPage();
    // The reset runs from the owner window, which may have come to the front.
    window.raise();
    screen.AfterEcuReset();
    startTimer(screen);
}

// ---- emergency starts and notes ----------------------------------------------------

void ButtonPartenzeClick(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    TStreamDati &dm = screen.DataModule();
    // The label shows the count the ECU holds, also after a refusal.
    if (!pagehandlers::WriteTaken(dm, [&] { return dm.SetParamValue(78, 0); }))
        pagehandlers::TellRefused(screen);
    // Read back rather than assumed: a count of 3 that could not be cleared shows as "3/", a
    // cleared one as "0/".
    if (c.LabelPartenze)
        c.LabelPartenze->setText(QString::number(intPart(dm.GetParamValue(78))) + QLatin1Char('/'));
}

void MemoNoteConfigKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c, QChar &key)
{
    // `key` carries the verdict back to the caller: unchanged means accepted, another character
    // replaces the typed one, and a null character rejects it.
    const ushort ch = key.unicode();
    if (ch == 13) {
        // Refused notes are told; the memo then shows the notes the ECU holds.
        if (c.MemoNoteConfig &&
            !screen.DataModule().SetConfigurationNotes(qev::toWindows1252(c.MemoNoteConfig->toPlainText())))
            pagehandlers::TellRefused(screen);
        MemoNoteConfigExit(screen, c);
        return;
    }
    // Backspace and the codes from space to underscore pass, which takes in digits, capitals and
    // common punctuation.
    if (ch == 8 || (ch >= 32 && ch <= 95))
        return;
    // Small letters are turned into capitals: 'b' is 98 - 97 + 65 = 66, 'B'.
    if (ch >= 'a' && ch <= 'z') {
        key = QChar(ch - 'a' + 'A');
        return;
    }
    key = QChar();  // the notes cannot hold it
}

void MemoNoteConfigExit(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    if (!c.MemoNoteConfig)
        return;
    // Text that was not confirmed with Enter is dropped here, since the memo returns to the stored
    // notes.
    const QString notes = qev::fromWindows1252(screen.DataModule().GetConfigurationNotes()).trimmed();
    // Setting the text resets the cursor and the undo history, so it is done only when the text
    // differs.
    if (c.MemoNoteConfig->toPlainText() != notes)
        c.MemoNoteConfig->setPlainText(notes);
}

// True tells the caller that the event is used up; false leaves it to the memo's own handling.
bool MemoNoteConfigEvent(IChangeoverScreen &screen, const TChangeoverControls &c, QEvent *event)
{
    QPlainTextEdit *memo = c.MemoNoteConfig;
    if (!memo)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Both Enter keys become character 13. The event is then consumed, so no line break
            // enters the memo.
            QChar enter(13);
            MemoNoteConfigKeyPress(screen, c, enter);
            return true;
        }
        // Editing and moving keys pass; a typed character through the filter.
        if (k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete ||
            (k->modifiers() & Qt::ControlModifier))
            return false;
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            return false;  // the focus moves on
        // Judges the first character of the key's text.
        QChar ch = k->text().at(0);
        MemoNoteConfigKeyPress(screen, c, ch);
        if (ch.isNull())
            return true;
        // A replaced character is inserted here and the event consumed; passing it on would add
        // the small letter as well. An unchanged one is left for the memo to insert.
        if (ch != k->text().at(0)) {
            memo->insertPlainText(QString(ch));
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The focus event itself still goes on to the memo, which needs it for its cursor.
        MemoNoteConfigExit(screen, c);
    }
    return false;
}

void ShowFuelAndInjector(IChangeoverScreen &screen, const TChangeoverControls &c,
                         std::initializer_list<QWidget *> warning)
{
    TStreamDati &dm = screen.DataModule();
    // 1.
    const bool attention =
        !(dm.Personalisation().HasPersFeature(0x800000) && int(dm.Personalisation().GetSubCliCode()) == 11);
    // The warning widgets show except where feature 0x800000 meets sub-client code 11. Null
    // entries are skipped.
    for (QWidget *w : warning)
        if (w)
            w->setVisible(attention);
    // 2.
    if (c.ComboCarburante) {
        selectQuietly(c.ComboCarburante, dm.GetGeneralFlag(1) ? 1 : 0);
        // ComboCarburanteKeyPress compares with this index and returns to it after a "no", so it
        // has to match the fuel just shown.
        screen.SetLastFuelIndex(c.ComboCarburante->currentIndex() != 0 ? 1 : 0);
    }
    // 3.
    ShowInjectorControls(screen, c);
}

// The reverse of the choice in ComboAccensioneKeyPress. Ignition 1, 2 and 3 give entries 0, 1 and
// 2; 6 gives entry 2; 4 gives entry 3 with six cylinders but entry 2 with four, where it equals
// the cylinder count. Ignition 0 gives -1, no selection.
int IgnitionIndex(int ignition, int cylinders)
{
    if (ignition < 4)
        return ignition - 1;
    if (ignition == 4 && (cylinders & 0x0F) != 4)
        return 3;
    return 2;
}

bool RecentEngineOptions(TStreamDati &dm)
{
    const int model = dm.GetEcuModelCode();
    // The model alone is not enough: the data must also carry the second flag pair.
    return dm.SecondFlagPairPresent() && (model == 55 || model == 56 || model == 94 || model == 99);
}

bool ExtraInjectionCutOffered(TStreamDati &dm)
{
    // Any one of three grounds is enough; model 50 counts only together with both the feature and
    // the sub-client code.
    return RecentEngineOptions(dm) || dm.HasExtraInjectionCut() ||
           (dm.GetEcuModelCode() == 50 && dm.Personalisation().HasPersFeature(0x2000) &&
            dm.Personalisation().GetSubCliCode() == 6);
}

// ---- reducer pressure -----------------------------------------------------------

void EditRiduttoreEnter(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    TRangeBalloon *balloon = screen.Balloon();
    if (!balloon || !c.EditRiduttore)
        return;
    TStreamDati &dm = screen.DataModule();
    const int group = reducerpressure::EditionGroup(dm);
    const bool cng = dm.GetGeneralFlag(1);
    // The injector type matters to the title only for group 5 with flag 1 set; elsewhere 0 is
    // passed.
    QString title = reducer::GroupHintTitle(group, cng, group == 5 && cng ? dm.GetInjectorType(1) : 0);
    // A group without a title of its own gets the range taken from the field's limits.
    if (title.isEmpty())
        title = pagehandlers::RangeTitle(c.EditRiduttore->GetMinValueUser(), c.EditRiduttore->GetMaxValueUser());
    balloon->ShowFor(c.EditRiduttore, title);
}

void EditRiduttoreExit(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    if (TRangeBalloon *balloon = screen.Balloon(); balloon && c.EditRiduttore)
        balloon->HideFor(c.EditRiduttore);
}

void EditRiduttoreKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c)
{
    if (!c.EditRiduttore)
        return;
    const double value = c.EditRiduttore->HeldValue();
    // The pressure last applied, used both to detect a change and to restore the field after a
    // "no".
    const double shown = screen.ShownReducerPressure();
    // 1. The pressure applied already: nothing.
    if (std::abs(value - shown) < 1e-9)
        return;
    // 2.
    if (!pagehandlers::Ask(screen, 419)) {
        c.EditRiduttore->SetValue(shown);
        return;
    }
    // 3. The restart only after a curve the ECU took whole (a refusal is told
    //    by the steps).
    stopTimer(screen);
    {
        qev::TBusyCursor busy(screen.Dialogs());
        screen.Window().repaint();
        // Takes no step itself: it is built before ApplyReducerPressure so that the writes made
        // there count in Taken().
        const TWriteRow writes(screen.DataModule());
        screen.ApplyReducerPressure(float(value));
        if (writes.Taken())
            (void)screen.DataModule().ResetEcu();  // a restart that does not come back is told by ResetEcu
    }
    // Shows the pressure that resulted, also when the curve was refused and no restart took place.
    screen.ShowChangeoverPage();
    startTimer(screen);
}

}  // namespace changeover
