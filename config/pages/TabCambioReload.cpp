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
#include "Clock.h"
#include "ConfigLists.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "InjectorRules.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "ReducerCurves.h"
#include "Shape.h"
#include "TabCambio.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {

bool feature(const TStreamDati &dm, uint32_t mask)
{
    const TPersonalisation &pers = dm.Personalisation();
    return pers.IsPersFeatureEnabled(pers.persCode(mask));
}

struct TBusy {
    explicit TBusy(qev::IDialogService &d) : dialogs(d) { dialogs.setBusyCursor(true); }
    ~TBusy() { dialogs.setBusyCursor(false); }
    qev::IDialogService &dialogs;
};

// Yes/No with the screen's caption; No is Enter's answer unless `yesDefault`.
bool ask(TFormConfig &form, int textId, bool yesDefault = false)
{
    return form.Dialogs().messageBoxWithDefault(form.MessageText(textId), form.windowTitle(), qev::MsgIcon::Question,
                                                qev::BtnYes | qev::BtnNo,
                                                yesDefault ? qev::BtnYes : qev::BtnNo) == qev::BtnYes;
}

void selectIndex(QComboBox *combo, int index)
{
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
}

// The default injector record of a type, when the catalogue has the getter.
std::optional<std::array<uint32_t, 12>> injectorRecord(const TPersonalisation &pers, int type)
{
    if (!pers.HasInjParam())
        return std::nullopt;
    return pers.GetInjParam(uint8_t(type));
}

}  // namespace

TFormAttesa *TTabCambio::ShowWaitDialog()
{
    TFormConfig &form = Form();
    auto *wait = new TFormAttesa(&form, &form.DataModule().Clock());
    wait->Animate->SetClip(10000);
    wait->Animate->Play();
    wait->setWindowTitle(form.MessageText(43));
    wait->Label->setText(form.MessageText(46));
    wait->ProgressSuffix = QLatin1Char(' ') + form.MessageText(52) + QLatin1Char(' ');
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        wait->move(work.left() + work.width() / 3, work.top() + work.height() * 3 / 5);
    }
    wait->show();
    wait->repaint();
    return wait;
}

void TTabCambio::CloseWaitDialog(TFormAttesa *wait)
{
    wait->close();
    delete wait;
    Form().raise();
    Form().activateWindow();
}

// ---- injectors -----------------------------------------------------------------

void TTabCambio::ShowInjectorControls()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    const TPersonalisation &pers = dm.Personalisation();
    const QSignalBlocker quiet(ComboTipoIniettore);
    // 1. The edition's catalogue (the translation's list otherwise).
    if (feature(dm, 0x1000) || feature(dm, 0x400)) {
        ComboTipoIniettore->clear();
        ComboTipoIniettore->addItems(injectors::OfferedNames(form.InjectorCatalogueNames(), !dm.GetGeneralFlag(1)));
    }
    // 2.
    const int type = dm.GetInjectorType(1);
    const QString name = qev::fromWindows1252(pers.GetInjName(uint8_t(type)));
    ComboTipoIniettore->setCurrentIndex(name.isEmpty() ? -1 : ComboTipoIniettore->findText(name, Qt::MatchExactly));
    form.CurrentInjectorType = type;
    // 3. A type outside the list shows its stored name in the list's place.
    EditNameIniettore->setText(qev::fromWindows1252(dm.GetInjectorNameBuffer()));
    const bool byName = ComboTipoIniettore->currentIndex() < 0 && !EditNameIniettore->text().isEmpty();
    EditNameIniettore->setVisible(byName);
    ShapeNameIniettore->setVisible(byName);
    ComboTipoIniettore->SetVisible(!byName);
    // 4.
    ComboTipoIniettore->setEnabled(true);
}

void TTabCambio::ComboTipoIniettoreKeyPress()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    const TPersonalisation &pers = dm.Personalisation();
    const int index = ComboTipoIniettore->currentIndex();
    const int currentIndex =
        ComboTipoIniettore->findText(qev::fromWindows1252(pers.GetInjName(uint8_t(form.CurrentInjectorType))),
                                     Qt::MatchExactly);
    // 1. No choice, or the type shown: nothing.
    if (index < 0 || index == currentIndex)
        return;
    auto refuse = [this, currentIndex] { selectIndex(ComboTipoIniettore, currentIndex); };
    // 2.
    if (!ask(form, 419))
        return refuse();
    const int code = pers.GetInjCode(qev::toWindows1252(ComboTipoIniettore->currentText()));
    // 3. An ECU of model 55 with sub-version 1 asks when the type differs
    //    from the one it reports connected.
    ecu::EcuLink *link = dm.QevConnection() ? dm.QevConnection()->Link() : nullptr;
    int32_t subVersion = 0;
    if (link && !link->ReadValue(uint32_t(pers.paramCodes().ParamCodeTable[21]), &subVersion, 1))
        subVersion = 0;
    if (dm.GetEcuModelCode() == 55 && subVersion == 1 && (code & 0x3F) != dm.GetInjectorType(0)) {
        if (!ask(form, 420))
            return refuse();
    }
    // 4. Type 23 needs a recent firmware on models 30 and 31.
    if (feature(dm, 0x200) && pagehandlers::EcuConnected(dm) && code == injectors::kFirmwareCheckedType) {
        const ecu::EcuIdentification &id = dm.GetEcuIdentification();
        if (const int refusal = injectors::FirmwareRefusal(dm.GetEcuModelCode(), id.firmwareMajor, id.firmwareMinor)) {
            form.Dialogs().messageBox(form.MessageText(refusal), form.windowTitle(), qev::MsgIcon::Error);
            return refuse();
        }
    }
    // 5.
    dm.SetInjectorType(1, code);
    form.CurrentInjectorType = dm.GetInjectorType(1);
    // 6.
    dm.Clock().sleepMs(200);
    form.TimerDati->stop();
    {
        TBusy busy(form.Dialogs());
        TFormAttesa *wait = ShowWaitDialog();
        // 7. Kept: the gas pressure sensor and the injection mode.
        const int sensorOffset = dm.GetSensorCalibration(4), sensorSlope = dm.GetSensorCalibration(5);
        const bool fullGroup = dm.GetGeneralFlag(18);
        bool restart = false;
        // 8.
        TTransferEngine engine(dm);
        engine.TransferConfiguration(TransferLoad | TransferWrite, QString(), form.DefaultDataResourceId(),
                                     GroupInjectors, true);
        // 9.
        if (fullGroup) {
            form.WriteKMapTimeRefDefaults();
            dm.SetGeneralFlag(18, true);
            restart = true;
        }
        // 10. Default data of another type: the chosen type and its defaults back.
        if (dm.GetInjectorType(1) != form.CurrentInjectorType && pers.HasInjParam()) {
            form.ApplyInjectorDefaults(injectorRecord(pers, form.CurrentInjectorType));
            restart = true;
        }
        // 11. The first sensor of the table stays, as a differential meter.
        if (sensorOffset == -108 && sensorSlope == 542) {
            dm.SetSensorCalibration(2, 100);
            dm.SetSensorCalibration(3, 500);
            dm.SetSensorCalibration(4, -108);
            dm.SetSensorCalibration(5, 542);
            dm.SetGeneralFlag(14, true);
            dm.SetGeneralFlag(13, false);
            restart = true;
        }
        // 12.
        if (restart)
            dm.ResetEcu();
        // 13.
        form.ReloadAfterDefaultData(true, false);
        const bool cng = dm.GetGeneralFlag(1);
        ComboRiduttore->setVisible(feature(dm, 0x8000) && !cng);
        LabelRiduttore->setVisible(!ComboRiduttore->isHidden() || !EditRiduttore->isHidden());
        SetReducerLimits(dm.GetInjectorType(1));
        // 14.
        CloseWaitDialog(wait);
    }
    TabShow();
    form.TimerDati->start();
}

void TTabCambio::EditNameIniettoreKeyPress()
{
    const QString text = EditNameIniettore->text();
    if (text.isEmpty())
        return;
    QByteArray &buffer = Form().DataModule().GetInjectorNameBuffer();
    buffer = qev::toWindows1252(text).left(20);
    EditNameIniettore->setText(qev::fromWindows1252(buffer));
}

// ---- fuel, injection mode, MultiAir ----------------------------------------------

void TTabCambio::ComboCarburanteKeyPress()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    const TPersonalisation &pers = dm.Personalisation();
    const int index = ComboCarburante->currentIndex();
    if (index < 0 || index == form.LastFuelIndex)
        return;
    // 1.
    if (!ask(form, 418)) {
        selectIndex(ComboCarburante, form.LastFuelIndex);
        return;
    }
    // 2.
    const bool cng = index != 0;
    dm.SetGeneralFlag(1, cng);
    dm.Clock().sleepMs(200);
    form.TimerDati->stop();
    {
        TBusy busy(form.Dialogs());
        TFormAttesa *wait = ShowWaitDialog();
        // 3.
        const bool fullGroup = dm.GetGeneralFlag(18);
        bool restart = false;
        // 4. One edition has an injector of its own per fuel.
        if (feature(dm, 0x800000) && pers.GetSubCliCode() == 28) {
            const int target = cng ? 65 : 64;
            for (int i = 0; i < ComboTipoIniettore->count(); ++i) {
                if (pers.GetInjCode(qev::toWindows1252(ComboTipoIniettore->itemText(i))) != target)
                    continue;
                selectIndex(ComboTipoIniettore, i);
                dm.SetInjectorType(1, target);
                form.CurrentInjectorType = dm.GetInjectorType(1);
                break;
            }
        }
        // 5.
        TTransferEngine engine(dm);
        engine.TransferConfiguration(TransferLoad | TransferWrite, QString(), form.DefaultDataResourceId(),
                                     GroupFuel | GroupInjectors, true);
        // 6.
        if (fullGroup) {
            form.WriteKMapTimeRefDefaults();
            dm.SetGeneralFlag(18, true);
            restart = true;
        }
        // 7.
        if (dm.GetInjectorType(1) != form.CurrentInjectorType && pers.HasInjParam()) {
            form.ApplyInjectorDefaults(injectorRecord(pers, form.CurrentInjectorType));
            restart = true;
        }
        // 8.
        if (restart)
            dm.ResetEcu();
        // 9.
        form.ReloadAfterDefaultData(true, false);
        // 10.
        ComboRiduttore->setVisible(feature(dm, 0x8000) && !dm.GetGeneralFlag(1));
        LabelRiduttore->setVisible(!ComboRiduttore->isHidden() || !EditRiduttore->isHidden());
        SetReducerLimits(dm.GetInjectorType(1));
        // 11.
        CloseWaitDialog(wait);
    }
    TabShow();
    form.TimerDati->start();
}

void TTabCambio::ComboFullGroupKeyPress()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    const int index = ComboFullGroup->currentIndex();
    if (index < 0 || index == form.ShownInjectionMode)
        return;
    // 1.
    if (!ask(form, 419)) {
        selectIndex(ComboFullGroup, form.ShownInjectionMode);
        return;
    }
    // 2. The flags of the item's mode (not of its place in the list).
    bool a = false, b = false, c = false;
    if (configlists::InjectionModeFlags(ComboFullGroup->currentData().toInt(), &a, &b, &c)) {
        dm.SetGeneralFlag(18, a);
        dm.SetGeneralFlag(24, b);
        dm.SetGeneralFlag2(22, c);
    }
    {
        // 3.
        TBusy busy(form.Dialogs());
        form.TimerDati->stop();
        dm.Clock().sleepMs(200);
        // 4. The MultiAir variant's own default data.
        int id = form.DefaultDataResourceId();
        if (feature(dm, 0x1000) && dm.GetGeneralFlag2(3) && dm.GetInjectorType(1) != 33)
            id = 769;
        // 5.
        TTransferEngine engine(dm);
        engine.TransferConfiguration(TransferLoad | TransferWrite, QString(), id, GroupKMap, false);
        // 6.
        if (dm.GetGeneralFlag(18)) {
            form.WriteKMapTimeRefDefaults();
            dm.ResetEcu();
        }
        // 7.
        form.ReloadAfterDefaultData(false, true);
    }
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
    if (!ask(form, 419)) {
        const bool was = form.FillingControls;
        form.FillingControls = true;
        CheckMultiAir->setChecked(!on);
        form.FillingControls = was;
        return;
    }
    // 2.
    dm.SetGeneralFlag2(3, on);
    // 3. Editions with a MultiAir calibration load its K map.
    if (feature(dm, 0x1000)) {
        {
            TBusy busy(form.Dialogs());
            form.TimerDati->stop();
            dm.Clock().sleepMs(200);
            int id = form.DefaultDataResourceId();
            if (dm.GetGeneralFlag2(3) && dm.GetInjectorType(1) != 33)
                id = 769;
            TTransferEngine engine(dm);
            engine.TransferConfiguration(TransferLoad | TransferWrite, QString(), id, GroupKMap, false);
            if (dm.GetGeneralFlag(18))
                form.WriteKMapTimeRefDefaults();
            form.ReloadAfterDefaultData(false, false);
        }
        TabShow();
        form.TimerDati->start();
    }
    // 4.
    dm.ResetEcu();
}

// ---- reducer -------------------------------------------------------------------

void TTabCambio::ComboRiduttoreKeyPress()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    const int index = ComboRiduttore->currentIndex();
    if (index < 0 || index == form.ReducerComboIndex)
        return;
    // 1. Yes is Enter's answer here.
    if (!ask(form, 419, true)) {
        selectIndex(ComboRiduttore, form.ReducerComboIndex);
        return;
    }
    // 2.
    form.TimerDati->stop();
    {
        TBusy busy(form.Dialogs());
        form.repaint();
        form.ReducerComboIndex = index;
        // 3.
        if (const reducer::TCurve *curve = reducer::ReducerTypeCurve(index)) {
            for (int i = 0; i < reducer::kPoints; ++i) {
                dm.SetPressDiffRif(i, curve->bar[size_t(i)]);
                dm.SetPressDiffCoeff(i, curve->percent[size_t(i)]);
            }
        }
        // 4.
        form.ComputePressDiffCellLimits();
        form.ComputePressCollCellLimits();
        dm.ResetEcu();
    }
    TabShow();
    form.TimerDati->start();
}

void TTabCambio::EditRiduttoreEnter()
{
    TFormConfig &form = Form();
    if (!form.BalloonHint)
        return;
    TStreamDati &dm = form.DataModule();
    const TPersonalisation &pers = dm.Personalisation();
    const int group = reducer::EditionGroup(
        [&pers](std::initializer_list<uint32_t> masks) {
            QByteArray code;
            for (uint32_t m : masks)
                code += pers.persCode(m);
            return pers.IsPersFeatureEnabled(code);
        },
        feature(dm, 0x800000) && pers.GetSubCliCode() == 4);
    const bool cng = dm.GetGeneralFlag(1);
    QString title = reducer::GroupHintTitle(group, cng, group == 5 && cng ? dm.GetInjectorType(1) : 0);
    if (title.isEmpty())
        title = pagehandlers::RangeTitle(EditRiduttore->GetMinValueUser(), EditRiduttore->GetMaxValueUser());
    form.BalloonHint->ShowFor(EditRiduttore, title);
}

void TTabCambio::EditRiduttoreExit()
{
    if (Form().BalloonHint)
        Form().BalloonHint->HideFor(EditRiduttore);
}

void TTabCambio::EditRiduttoreKeyPress()
{
    TFormConfig &form = Form();
    const double value = EditRiduttore->HeldValue();
    // 1. The pressure applied already: nothing.
    if (std::abs(value - form.ShownReducerPressure) < 1e-9)
        return;
    // 2.
    if (!ask(form, 419)) {
        EditRiduttore->SetValue(form.ShownReducerPressure);
        return;
    }
    // 3.
    form.TimerDati->stop();
    {
        TBusy busy(form.Dialogs());
        form.repaint();
        form.ApplyReducerPressure(float(value));
        form.DataModule().ResetEcu();
    }
    TabShow();
    form.TimerDati->start();
}

// ---- ECU reset -----------------------------------------------------------------

void TTabCambio::ButtonResetClick()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    // 1.
    form.TimerDati->stop();
    // 2. The main window's reset (it asks first).
    if (QWidget *owner = form.OwnerWindow) {
        if (auto *reset = owner->findChild<QAction *>(QStringLiteral("ActionResetDaPc")))
            reset->trigger();
    }
    // 3.
    form.setWindowTitle(form.MessageText(86) + QStringLiteral(" - ") + form.MessageText(27) + QStringLiteral(": ") +
                        qev::fromWindows1252(dm.GetConfigurationName()));
    // 4.
    form.ReloadAfterDefaultData(true, false);
    TabShow();
    form.raise();
    form.TimerDati->start();
}
