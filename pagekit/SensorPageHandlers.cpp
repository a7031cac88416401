#include "SensorPageHandlers.h"
#include "QuietSelect.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPalette>
#include <QSignalBlocker>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "Dialogs.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "Personalisation.h"
#include "QevDrawGrid.h"
#include "SensorRules.h"
#include "WriteRow.h"
#include "iodata.h"

namespace sensorpage {

namespace {

int rounded(double v) { return int(std::lround(v)); }

constexpr int kTextThresholdOrder = 218;
constexpr int kTextAcquisitionNotPossible = 838;
constexpr int kTextNothingAcquired = 839;
constexpr int kTextCngLevelSensor = 936;
constexpr int kTextEditingOpen = 376, kTextEditingClosed = 375;
constexpr int kCorvelaLevelSensor = 5;

using qev::selectByObject;
using qev::selectQuietly;

int chosenObject(const QComboBox *c)
{
    const QVariant v = c->currentData();
    return c->currentIndex() >= 0 && v.isValid() ? v.toInt() : -1;
}

void errorBox(ISensorPageScreen &s, int textId)
{
    s.Dialogs().messageBox(s.Text(textId), s.Window().windowTitle(), qev::MsgIcon::Error,
                                 qev::BtnOk);
}

void updatePanel(TStreamDati &dm, const TLevelControls &c)
{
    if (c.UpdatePanel)
        c.UpdatePanel();
    else
        UpdateLevelSensorPanel(dm, c);
}

void setCaption(ISensorPageScreen &s, QAbstractButton *button, int id)
{
    const QString text = s.Text(id);
    if (button && !text.isEmpty())
        button->setText(text);
}

// The acquired empty and full readings: low and high byte of parameter 18.
void showReadings(TStreamDati &dm, const TLevelControls &c)
{
    const int acquired = rounded(dm.GetParamValue(18));
    c.LabelMinLevel->setText(QString::number(acquired & 0xFF));
    c.LabelMaxLevel->setText(QString::number((acquired >> 8) & 0xFF));
}

std::array<TNumericEdit *, 4> tempEdits(const TTempSensorControls &c)
{
    return {c.EditRPullUp, c.EditDeltaT, c.EditTMin, c.EditTMax};
}

}  // namespace

// ---- the level sensor ------------------------------------------------------------

void ShowLevelSensor(TStreamDati &dm, const TLevelControls &c)
{
    selectByObject(c.ComboSensore, dm.GetLevelSensorType());
    updatePanel(dm, c);
    showReadings(dm, c);
}

void UpdateLevelSensorPanel(TStreamDati &dm, const TLevelControls &c)
{
    const int type = dm.GetLevelSensorType();
    c.GroupRifSensore->setVisible(type >= 7 || type == kCorvelaLevelSensor);
    for (int k = 0; k < 4; ++k)
        c.EditLivello[size_t(k)]->SetIntValue(dm.GetLevelThreshold(k));
}

void ComboSensoreKeyPress(ISensorPageScreen &s, const TLevelControls &c)
{
    const int type = chosenObject(c.ComboSensore);
    if (type < 0)
        return;
    TStreamDati &dm = s.DataModule();
    if (type == kCorvelaLevelSensor && dm.GetGeneralFlag(1)) {
        const int answer =
            s.Dialogs().messageBoxWithDefault(s.Text(kTextCngLevelSensor), s.Window().windowTitle(),
                                                    qev::MsgIcon::Warning, qev::BtnYes | qev::BtnNo, qev::BtnNo);
        if (answer != qev::BtnYes) {
            selectByObject(c.ComboSensore, dm.GetLevelSensorType());
            updatePanel(dm, c);
            return;
        }
    }
    // The type and its thresholds: one row; the restart only when the ECU
    // took it, else the refusal is told.
    TWriteRow writes(dm);
    writes.Step([&] { return dm.SetLevelSensorType(type); });
    selectByObject(c.ComboSensore, dm.GetLevelSensorType());
    updatePanel(dm, c);
    s.Window().update();
    if (writes.Taken())
        (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
    else
        pagehandlers::TellRefused(s);
}

void ButtonAccettaClick(ISensorPageScreen &s, const TLevelControls &c)
{
    TStreamDati &dm = s.DataModule();
    std::array<int, 4> t{};
    for (size_t k = 0; k < 4; ++k)
        t[k] = std::clamp(rounded(c.EditLivello[k]->GetValue()), 0, 255);
    if (!sensorrules::LevelThresholdsInOrder(t, dm.IsLevelSensorInverted())) {
        errorBox(s, kTextThresholdOrder);
        return;
    }
    // One row: the first refusal ends it, is told, and restarts nothing.
    TWriteRow writes(dm);
    for (int k = 0; k < 4; ++k)
        writes.Step([&] { return dm.SetLevelThreshold(k, t[size_t(k)]); });
    updatePanel(dm, c);
    if (writes.Taken())
        (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
    else
        pagehandlers::TellRefused(s);
}

void AcquireLevel(ISensorPageScreen &s, const TLevelControls &c, bool max)
{
    TStreamDati &dm = s.DataModule();
    if (!pagehandlers::EcuConnected(dm) || (s.LiveStatus() & 0x10) || s.LiveEngineRpm() == 0) {
        errorBox(s, kTextAcquisitionNotPossible);
        return;
    }
    const int w = rounded(dm.GetParamValue(18));
    const int reading = int(s.LiveLevelReading() & 0xFF);
    const int word = max ? reading * 256 + (w & 0xFF) : (w & 0xFF00) | reading;
    // The labels show the readings the ECU holds, also after a refusal.
    const bool taken = pagehandlers::WriteTaken(dm, [&] { return dm.SetParamValue(18, word); });
    showReadings(dm, c);
    if (!taken)
        pagehandlers::TellRefused(s);
}

void ButtonFindLevelClick(ISensorPageScreen &s, const TLevelControls &c)
{
    TStreamDati &dm = s.DataModule();
    const auto t = sensorrules::FindLevelThresholds(rounded(dm.GetParamValue(18)), dm.IsLevelSensorInverted());
    if (!t) {
        errorBox(s, kTextNothingAcquired);
        return;
    }
    for (size_t k = 0; k < 4; ++k)
        c.EditLivello[k]->SetIntValue((*t)[k]);
    const TWriteRow writes(dm);
    ButtonAccettaClick(s, c);
    // Thresholds the ECU refused keep the readings (the refusal is told).
    if (!writes.Taken())
        return;
    // The readings are used up, also when the order check refused them.
    const bool taken = pagehandlers::WriteTaken(dm, [&] { return dm.SetParamValue(18, 0); });
    showReadings(dm, c);
    if (!taken)
        pagehandlers::TellRefused(s);
}

// ---- the gas sensor and the commutator -------------------------------------------

void EditOffsetKeyPress(TStreamDati &dm, TNumericEdit *sender)
{
    const int word = sender->property("Tag").toInt();
    // The restart only for a value the ECU took.
    const bool written = dm.SetSensorCalibration(word, sender->GetIntValue());
    sender->SetIntValue(dm.GetSensorCalibration(word));
    if (written)
        (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
}

void ComboCommutatoreKeyPress(ISensorPageScreen &s, TKeyComboBox *combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return;
    TStreamDati &dm = s.DataModule();
    QTimer *timer = s.LiveTimer();
    const bool live = timer && timer->isActive();
    if (timer)
        timer->stop();
    // A refused type: the list shows the ECU's again.
    if (!pagehandlers::WriteFlagThenRestart(s, 17, index != 0))
        selectQuietly(combo, dm.GetGeneralFlag(17) ? 1 : 0);
    if (live)
        timer->start();
}

void ShowCommutator(TStreamDati &dm, QWidget *label, TKeyComboBox *combo)
{
    const TPersonalisation &pers = dm.Personalisation();
    const bool shown = dm.GetEcuModelCode() == 50 && pers.HasPersFeature(0x4);
    if (label)
        label->setVisible(shown);
    if (combo) {
        combo->setVisible(shown);
        selectQuietly(combo, dm.GetGeneralFlag(17) ? 1 : 0);
    }
}

// ---- the engine-temperature sensor -----------------------------------------------

int StoredPullUp(const TStreamDati &dm)
{
    return (dm.GetEngineTempCurveParam(0) & 0xFF) * 256 + (dm.GetEngineTempCurveParam(1) & 0xFF);
}

int StoredPointCount(const TStreamDati &dm) { return std::clamp(dm.GetEngineTempCurveParam(4), 0, kMaxTempPoints); }

void ShowTempParameters(TStreamDati &dm, const TTempSensorControls &c)
{
    const int deltaT = dm.GetEngineTempCurveParam(2), tMin = dm.GetEngineTempCurveParam(3);
    c.EditRPullUp->SetValue(StoredPullUp(dm));
    c.EditDeltaT->SetValue(deltaT);
    c.EditTMin->SetValue(tMin);
    // A stored step of 0 shows T max as T min.
    c.EditTMax->SetValue(StoredPointCount(dm) * deltaT + tMin);
    QevDrawGrid *grid = c.DrawGridTemp;
    grid->SetRowCount(StoredPointCount(dm) + 1);
    // As tall as its rows.
    grid->SetClientHeight(grid->RowCount() * (grid->DefaultRowHeight() + grid->GridLineWidth()));
    grid->InvalidateGrid();
}

bool OpenTempEditing(ISensorPageScreen &s, const TTempSensorControls &c)
{
    // Open while the parameters are read-only (and no editing is open, so
    // that the page guard's close always closes).
    if (!c.EditRPullUp->isReadOnly() || s.TempSensorEditing())
        return false;
    setCaption(s, c.ButtonNuoviParametri, kTextEditingOpen);
    for (TNumericEdit *e : tempEdits(c))
        e->setReadOnly(false);
    s.SetTempSensorEditing(true);
    c.DrawGridTemp->FocusCell(2, 1);
    s.SetTempSensorEditRow(1);
    c.DrawGridTemp->InvalidateGrid();
    return true;
}

void CloseTempEditing(ISensorPageScreen &s, const TTempSensorControls &c)
{
    // The points and parameters were written as they were entered; the ECU
    // is told to use the car's sensor.
    setCaption(s, c.ButtonNuoviParametri, kTextEditingClosed);
    for (TNumericEdit *e : tempEdits(c))
        e->setReadOnly(true);
    const bool taken = s.DataModule().SetGeneralFlag(10, true);
    s.SetTempSensorEditing(false);
    c.DrawGridTemp->InvalidateGrid();
    if (!taken)
        pagehandlers::TellRefused(s);
}

void TempParameterEnter(ISensorPageScreen &s, TNumericEdit *sender)
{
    if (TRangeBalloon *b = s.Balloon())
        pagehandlers::ShowEditRange(*b, sender, true);
}

void TempParameterExit(ISensorPageScreen &s, const TTempSensorControls &c, int tag)
{
    if (!s.TempSensorEditing())
        return;
    TStreamDati &dm = s.DataModule();
    auto typed = [](TNumericEdit *e) {
        return int(std::trunc(std::clamp(e->GetValue(), e->MinValue(), e->MaxValue())));
    };
    // The parameter's writes as one row (the pull-up is two bytes).
    TWriteRow writes(dm);
    switch (tag) {
    case 0: {
        const int r = typed(c.EditRPullUp);
        // The low byte is stored as the signed byte it is (136 as -120).
        const int low = r % 256;
        writes.Step([&] { return dm.SetEngineTempCurveParam(0, r / 256); });
        writes.Step([&] { return dm.SetEngineTempCurveParam(1, low > 127 ? low - 256 : low); });
        break;
    }
    case 1:
        writes.Step([&] { return dm.SetEngineTempCurveParam(2, typed(c.EditDeltaT)); });
        break;
    case 2:
        writes.Step([&] { return dm.SetEngineTempCurveParam(3, typed(c.EditTMin)); });
        break;
    case 3: {
        const int deltaT = int(c.EditDeltaT->HeldValue()), tMin = int(c.EditTMin->HeldValue());
        int tMax = typed(c.EditTMax);
        if (tMax <= tMin) {
            tMax = tMin + deltaT;
            c.EditTMax->SetValue(tMax);
        }
        // A step of 0 gives no point count.
        if (deltaT != 0)
            writes.Step(
                [&] { return dm.SetEngineTempCurveParam(4, std::min(kMaxTempPoints, (tMax - tMin) / deltaT)); });
        break;
    }
    default:
        break;
    }
    // The edits show what the ECU holds, also after a refusal.
    ShowTempParameters(dm, c);
    c.DrawGridTemp->FocusCell(2, 1);
    s.SetTempSensorEditRow(1);
    if (!writes.Taken())
        pagehandlers::TellRefused(s);
}

// ---- the lambda probes -----------------------------------------------------------

bool ComboTipoLambdaKeyPress(IScreenContext &s, TKeyComboBox *combo, std::initializer_list<TNumericEdit *> references,
                             bool &pending, int &pendingTicks)
{
    const int kind = combo->currentIndex();
    if (kind < 0)
        return false;  // no choice: nothing written, no restart
    TStreamDati &dm = s.DataModule();
    // The kind, then its map defaults: one row; a refusal restarts nothing.
    // A refused kind writes nothing more, and the list shows the ECU's.
    TWriteRow writes(dm);
    writes.Step([&] { return dm.SetParamValue(4, kind); });
    if (!writes.Taken()) {
        selectQuietly(combo, rounded(dm.GetParamValue(4)));
        pagehandlers::TellRefused(s);
        return false;
    }
    pending = true;
    pendingTicks = 0;
    // Stale until the next live tick shows the kind's defaults.
    for (TNumericEdit *e : references) {
        if (!e)
            continue;
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, QColor::fromRgb(kStaleRgb));
        e->setPalette(pal);
    }
    writes.Step([&] { return dm.ApplyLambdaTypeMapDefaults(); });
    if (!writes.Taken()) {
        pagehandlers::TellRefused(s);
        return true;
    }
    (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
    return true;
}

bool ComboSondaKeyPress(TStreamDati &dm, TKeyComboBox *combo, int probe, const std::function<void()> &then)
{
    const int kind = combo->currentIndex();
    if (kind < 0)
        return false;
    const bool written = dm.SetLambdaProbeType(probe, kind);
    selectQuietly(combo, dm.GetLambdaProbeType(probe));  // a refused write shows the stored kind
    if (then)
        then();
    if (written)
        (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
    return true;
}

bool ComboNumeroSondeKeyPress(TStreamDati &dm, TKeyComboBox *combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return false;
    if (pagehandlers::WriteTaken(dm, [&] { return dm.SetLambdaProbeCount(index + 1); }))
        return true;
    selectQuietly(combo, dm.GetLambdaProbeCount() - 1);
    return false;
}

bool ComboNumeroSondeKeyPress(IScreenContext &s, TKeyComboBox *combo)
{
    if (ComboNumeroSondeKeyPress(s.DataModule(), combo))
        return true;
    pagehandlers::TellRefused(s);
    return false;
}

void EditCorrBancata2KeyPress(IScreenContext &s, TNumericEdit *sender)
{
    TStreamDati &dm = s.DataModule();
    const int v = sender->GetIntValue();
    TWriteRow writes(dm);
    for (int i = 0; i < 12; ++i)
        writes.Step([&] { return dm.SetParamElement(158, i, v); });
    sender->SetIntValue(rounded(dm.GetParamElement(158, 0)));
    if (!writes.Taken())
        pagehandlers::TellRefused(s);
}

void ShowLambdaValues(TStreamDati &dm, const TLambdaControls &c)
{
    selectQuietly(c.ComboTipoLambda, rounded(dm.GetParamValue(4)));
    selectQuietly(c.ComboNumeroSonde, dm.GetLambdaProbeCount() - 1);
    if (c.EditRitardoLbd)
        c.EditRitardoLbd->SetIntValue(rounded(dm.GetParamValue(6)));
    const struct {
        TNumericEdit *edit;
        int param;
    } references[] = {{c.EditRifLambda, 5},
                      {c.EditRifSupFredda, 8},
                      {c.EditRifInfFredda, 9},
                      {c.EditRifSupCalda, 10},
                      {c.EditRifInfCalda, 11}};
    for (const auto &r : references)
        if (r.edit)
            r.edit->SetValue(dm.GetParamValue(r.param));
    if (c.EditSondaFredda)
        c.EditSondaFredda->SetIntValue(rounded(dm.GetParamValue(7)));
    for (TKeyComboBox *combo : {c.ComboSonda1, c.ComboSonda2})
        if (combo)
            combo->setVisible(true);
    selectQuietly(c.ComboSonda1, dm.GetLambdaProbeType(1));
    selectQuietly(c.ComboSonda2, dm.GetLambdaProbeType(2));
}

}  // namespace sensorpage
