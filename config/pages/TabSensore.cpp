/*
 * Builds the sensor settings page of the configuration form and keeps its controls in step with
 * the values held by the data module. The constructor lays out the panels, ConnectHandlers wires
 * the lists, edits and boxes, and TabShow fills them from the data module. A change by the user
 * goes the other way: a handler writes the setting, and several then read it back so that a
 * refused write shows the stored value again. Filling and handling share the form's
 * FillingControls flag, which stops the check box handlers from writing while TabShow sets their
 * boxes. Some sensor changes also restart the ECU, but only once their writes were taken.
 */
#include "QuietSelect.h"
#include "TabSensore.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "ButtonImage.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "PressureSensors.h"
#include "ScreenContext.h"
#include "SensorPageHandlers.h"
#include "SensorRules.h"
#include "WriteRow.h"
#include "iodata.h"

using namespace pagekit;

namespace {
// Vertical distance in pixels between two rows of controls. Panel heights are computed from row()
// as well, so a change here moves the rows and resizes the panels together.
constexpr int kPitch = 28;
// Top of row i inside a panel: row(0) is 8, row(1) is 36 and row(10) is 288. It is constexpr
// because buildLevel derives the compile-time constant groupTop from it.
constexpr int row(int i) { return 8 + i * kPitch; }
}  // namespace

// The bound edits are created first and the panels afterwards, because the build methods only move
// these edits into place and need the pointers to be set already.
TTabSensore::TTabSensore(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Sensore, "TabSensore", "SENSORI", parent),
      m_sensor(std::make_unique<TSensorScreen>(form))
{
    // Child widgets inherit the page's font unless they set their own. A size in pixels keeps the
    // text in proportion to the fixed pixel rows, where a size in points would vary with the
    // screen's resolution.
    QFont f = font();
    f.setPixelSize(kCompactTextPixels);
    setFont(f);
    // Position 0, 0 is temporary for these six edits: placeEdit later gives each one its panel,
    // position and size. The page's other edits are created directly in their panel by edit().
    EditCorrBancata2KX46 = AddBoundEdit("EditCorrBancata2KX46", 0, 0);
    EditRitornoBenzina = AddBoundEdit("EditRitornoBenzina", 0, 0);
    EditRitardoAttivazioneIniettori = AddBoundEdit("EditRitardoAttivazioneIniettori", 0, 0);
    EditPiccoRiscaldamento = AddBoundEdit("EditPiccoRiscaldamento", 0, 0);
    EditPeriodoRiscaldamento = AddBoundEdit("EditPeriodoRiscaldamento", 0, 0);
    EditTempRiscaldamento = AddBoundEdit("EditTempRiscaldamento", 0, 0);

    // The order matters for the right column: buildValves reads the geometry of PanelPressione,
    // which buildPressure creates.
    buildLevel();
    buildPressure();
    buildValves();
}

void TTabSensore::buildLevel()
{
    // Left column, top: the level sensor with its thresholds and their
    // acquisition, then the return to petrol and the diagnosis limits.
    PanelSensori = panel(this, "PanelSensori", 6, 6, 400, row(10) - 4);
    // The parent for the controls that follow. It is pointed at PanelBancateKX46 further down, so
    // a control added after that point lands in the other panel.
    QWidget *p = PanelSensori;
    constexpr int lx = 14;
    LabelSensoreLivello = label(p, "LabelSensoreLivello", QStringLiteral("Sensore livello"), lx, row(0), 140);
    ComboSensore = combo(p, "ComboSensore",
                         {QStringLiteral("QEV"), QStringLiteral("0 - 90 ohm"), QStringLiteral("Non std"),
                          QStringLiteral("Non std invertito")},
                         160, row(0), 200, kCompactFieldHeight);
    // The threshold group: the four thresholds, their confirmation and the
    // acquisition of the empty and full readings.
    constexpr int groupTop = row(1) - 2;
    GroupRifSensore = new QWidget(p);
    GroupRifSensore->setObjectName(QStringLiteral("GroupRifSensore"));
    // Ends four pixels above row 6, where the petrol return box begins. With groupTop at 34 the
    // height is 176 - 34 - 4 = 138.
    GroupRifSensore->setGeometry(0, groupTop, 400, row(6) - groupTop - 4);
    QWidget *g = GroupRifSensore;
    // Turns a panel row into a position inside the group, so that the group's controls line up
    // with those placed directly in the panel. Row 1 lies at 36 in the panel and the group starts
    // at 34, so grow(1) is 2.
    auto grow = [](int i) { return row(i) - groupTop; };
    // Addresses of the member pointers, not the pointers themselves: the loop below assigns the
    // new widgets through them. The four arrays run in parallel and must keep the same order and
    // length.
    QLabel **labels[] = {&LabelSensore1, &LabelSensore2, &LabelSensore3, &LabelSensore4};
    TNumericEdit **edits[] = {&EditLivello1, &EditLivello2, &EditLivello3, &EditLivello4};
    const char *labelNames[] = {"LabelSensore1", "LabelSensore2", "LabelSensore3", "LabelSensore4"};
    const char *editNames[] = {"EditLivello1", "EditLivello2", "EditLivello3", "EditLivello4"};
    for (int i = 0; i < 4; ++i) {
        *labels[i] = label(g, labelNames[i], QStringLiteral("Livello %1").arg(i + 1), lx, grow(i + 1), 100);
        *edits[i] = edit(g, editNames[i], 120, grow(i + 1), 44, 1, 0, 255, QString(), kCompactFieldHeight);
    }
    // The group's right half shares the rows of the thresholds. Each button starts one pixel above
    // its row.
    constexpr int bx = 196, bw = 100;
    ButtonMinLevel = button(g, "ButtonMinLevel", QStringLiteral("MIN level"), bx, grow(1) - 1, bw, 25);
    LabelMinLevel = label(g, "LabelMinLevel", QStringLiteral("0"), bx + bw + 10, grow(1), 60);
    ButtonMaxLevel = button(g, "ButtonMaxLevel", QStringLiteral("MAX level"), bx, grow(2) - 1, bw, 25);
    LabelMaxLevel = label(g, "LabelMaxLevel", QStringLiteral("0"), bx + bw + 10, grow(2), 60);
    ButtonFindLevel = button(g, "ButtonFindLevel", QStringLiteral("FIND"), bx, grow(3) - 1, bw, 25);
    ButtonAccetta = button(g, "ButtonAccetta", QStringLiteral("&Conferma"), bx, grow(4) - 1, bw, 25);
    LabelLivelloAD = label(g, "LabelLivelloAD", QStringLiteral("Livello A/D"), lx, grow(5), 200);

    // The fields' column: the widest (a pressure with its unit) keeps clear
    // of the panel's right edge.
    constexpr int fx = 294;
    CheckRitornoBenzina = plainCheck(p, "CheckRitornoBenzina",
                                     QStringLiteral("&Ritorno a benzina con basso livello gas"), lx, row(6), 370);
    LabelRitornoBenzina =
        label(p, "LabelRitornoBenzina", QStringLiteral("Tempo di bassa pressione per il ritorno"), lx, row(7), 276);
    placeEdit(EditRitornoBenzina, p, fx, row(7), 44, kCompactFieldHeight);
    LabelBassaPressione =
        label(p, "LabelBassaPressione", QStringLiteral("Valore di bassa pressione per il ritorno"), lx, row(8), 276);
    // Low-pressure threshold in bar, shown in the user's pressure unit; its
    // limits come from the data module at construction.
    EditBassaPressione = edit(p, "EditBassaPressione", fx, row(8), 54, 0.005, 0.4, 2.0, QStringLiteral("bar"),
                              kCompactFieldHeight, muBar);
    LabelHighTemp =
        label(p, "LabelHighTemp", QStringLiteral("Valore di alta temperatura per diagnosi"), lx, row(9), 276);
    EditHighTemp = edit(p, "EditHighTemp", fx, row(9), 44, 1, 110, 140, QStringLiteral("°C"), kCompactFieldHeight);

    // Left column, bottom: the banks of ECU model 93 (shown by the page).
    PanelBancateKX46 = panel(this, "PanelBancateKX46", 6, PanelSensori->geometry().bottom() + 7, 400, row(2) + 4);
    // From here on the controls belong to the bank panel. Its top was taken from QRect::bottom(),
    // which is top + height - 1: the panel above starts at 6 and is 284 high, so its bottom is 289
    // and this one starts at 296, leaving six free pixels.
    p = PanelBancateKX46;
    LabelNumeroSondeKX46 = label(p, "LabelNumeroSondeKX46", QStringLiteral("Numero bancate"), lx, row(0), 200);
    ComboNumeroSondeKX46 = combo(p, "ComboNumeroSondeKX46", {QStringLiteral("1"), QStringLiteral("2")}, 230, row(0), 60,
                                 kCompactFieldHeight);
    LabelCorrBancata2KX46 = label(p, "LabelCorrBancata2KX46", QStringLiteral("Correttore 2° bancata"), lx, row(1), 200);
    // TabShow fills this edit and the bank list only for model 93, the one case in which it shows
    // the panel.
    placeEdit(EditCorrBancata2KX46, p, 230, row(1), 44, kCompactFieldHeight);
    // Hidden until TabShow finds ECU model 93.
    PanelBancateKX46->hide();
}

void TTabSensore::buildPressure()
{
    // Right column, top: pressure and MAP sensors, temperature sensors and
    // the advance variator.
    PanelPressione = panel(this, "PanelPressione", 412, 6, 396, row(8) + 2);
    QWidget *p = PanelPressione;
    constexpr int lx = 14, lw = 150, fx = 168, fw = 200;
    LabelSensorePressione = label(p, "LabelSensorePressione", QStringLiteral("Sensore pressione"), lx, row(0), lw);
    // These items are only a starting content: showPressureSensor clears the list and fills it
    // with the names offered to the current edition. The last item has to stand for the custom
    // sensor, since the handler recognises it by position.
    ComboSensorePressione =
        combo(p, "ComboSensorePressione", {QStringLiteral("PX761"), QStringLiteral("PX744"), QStringLiteral("Custom")},
              fx, row(0), fw, kCompactFieldHeight);
    // The calibration of a custom gas pressure sensor (shown for "Custom").
    LabelOffsetDiff = label(p, "LabelOffsetDiff", QStringLiteral("Offset"), lx + 10, row(1), 54);
    EditOffsetDiff = edit(p, "EditOffsetDiff", 78, row(1), 52, 1, -2000, 2000, QStringLiteral("mbar"),
                          kCompactFieldHeight, muMilliBar);
    LabelPendenzaDiff = label(p, "LabelPendenzaDiff", QStringLiteral("Pendenza"), 192, row(1), 66);
    EditPendenzaDiff = edit(p, "EditPendenzaDiff", 262, row(1), 52, 1, 0, 3000, QStringLiteral("mbar/V"),
                            kCompactFieldHeight, muMilliBarOnV);
    // The casts give the braced list a single element type, without which the loop would not
    // compile. setPressureEditsShown later switches the same four widgets together.
    for (QWidget *w : {static_cast<QWidget *>(LabelOffsetDiff), static_cast<QWidget *>(EditOffsetDiff),
                       static_cast<QWidget *>(LabelPendenzaDiff), static_cast<QWidget *>(EditPendenzaDiff)})
        w->hide();
    // Five characters are enough for the longest entry, "-2000" with its sign.
    EditOffsetDiff->setMaxLength(5);
    EditPendenzaDiff->setMaxLength(5);
    // The tag equals the calibration index under which TabShow reads the same field: 4 for this
    // offset and 5 for this slope, 2 and 3 for the MAP pair below. All four edits share one Enter
    // handler that is given only the edit, so keep the tags and indexes in agreement.
    EditOffsetDiff->setProperty("Tag", 4);
    EditPendenzaDiff->setProperty("Tag", 5);

    LabelSensoreMap = label(p, "LabelSensoreMap", QStringLiteral("Sensore MAP"), lx, row(2), lw);
    ComboSensoreMap = combo(p, "ComboSensoreMap", {QStringLiteral("Standard"), QStringLiteral("Custom")}, fx, row(2),
                            fw, kCompactFieldHeight);
    LabelOffset = label(p, "LabelOffset", QStringLiteral("Offset"), lx + 10, row(3), 54);
    EditOffset =
        edit(p, "EditOffset", 78, row(3), 52, 1, -2000, 2000, QStringLiteral("mbar"), kCompactFieldHeight, muMilliBar);
    LabelPendenza = label(p, "LabelPendenza", QStringLiteral("Pendenza"), 192, row(3), 66);
    // The MAP slope stops at 2000, while the gas pressure slope above accepts up to 3000.
    EditPendenza = edit(p, "EditPendenza", 262, row(3), 52, 1, 0, 2000, QStringLiteral("mbar/V"), kCompactFieldHeight,
                        muMilliBarOnV);
    EditOffset->setMaxLength(5);
    EditPendenza->setMaxLength(5);
    EditOffset->setProperty("Tag", 2);
    EditPendenza->setProperty("Tag", 3);

    LabelTipoTempGas = label(p, "LabelTipoTempGas", QStringLiteral("NTC temp gas"), lx, row(4), lw);
    ComboTempRiduttore = combo(p, "ComboTempRiduttore",
                               {QStringLiteral("1k Movrel"), QStringLiteral("2k Pelmik"), QStringLiteral("2k2 Bosch"),
                                QStringLiteral("4k7 Qev"), QStringLiteral("8k5 Brascotte"),
                                QStringLiteral("10k Fujicura"), QStringLiteral("10k Sensata"), QString()},
                               fx, row(4), fw, kCompactFieldHeight);
    LabelTipoTempMot = label(p, "LabelTipoTempMot", QStringLiteral("NTC temp motore"), lx, row(5), lw);
    ComboTempMotore = combo(p, "ComboTempMotore", {QStringLiteral("2k2"), QStringLiteral("4k7"), QStringLiteral("10k")},
                            fx, row(5), fw, kCompactFieldHeight);
    LabelVariatore = label(p, "LabelVariatore", QStringLiteral("Variatore di anticipo"), lx, row(6), lw);
    ComboVariatore = combo(p, "ComboVariatore",
                           {QStringLiteral("non usato"), QStringLiteral("3 gradi"), QStringLiteral("6 gradi"),
                            QStringLiteral("9 gradi"), QStringLiteral("12 gradi")},
                           fx, row(6), fw, kCompactFieldHeight);
    CheckVariatore = plainCheck(p, "CheckVariatore", QStringLiteral("Lettura giri da variatore"), lx, row(7), 360);
}

void TTabSensore::buildValves()
{
    // Right column, middle: solenoid valves and options.
    PanelElettrovalvole = panel(this, "PanelElettrovalvole", 412, PanelPressione->geometry().bottom() + 7, 396,
                                row(6) + 2);
    QWidget *p = PanelElettrovalvole;
    constexpr int lx = 14;
    CheckElettrovalvole = plainCheck(p, "CheckElettrovalvole",
                                     QStringLiteral("&Elettrovalvole gas aperte con anticipo"), lx, row(0), 370);
    CheckPosteriore = plainCheck(p, "CheckPosteriore", QStringLiteral("Elettrovalvola &posteriore con filo dedicato"),
                                 lx, row(1), 370);
    CheckSvuotamentoSerbatoio =
        plainCheck(p, "CheckSvuotamentoSerbatoio", QStringLiteral("Maggiore svuotamento serbatoio"), lx, row(2), 370);
    CheckCompensazioneAutoPressGas = plainCheck(p, "CheckCompensazioneAutoPressGas",
                                                QStringLiteral("Compens. automatica press. gas"), lx, row(3), 370);
    // TabShow sets this box's check mark from general flag 23 of the second set but does not make
    // it visible.
    CheckCompensazioneAutoPressGas->hide();
    LabelRitardoAttivazioneIniettori =
        label(p, "LabelRitardoAttivazioneIniettori", QStringLiteral("Ritardo attivazione elettrovalvola-iniettori"), lx,
              row(4), 286);
    placeEdit(EditRitardoAttivazioneIniettori, p, 302, row(4), 44, kCompactFieldHeight);
    // Label and edit start hidden. TabShow fills and enables the edit without showing either of
    // them.
    LabelRitardoAttivazioneIniettori->hide();
    EditRitardoAttivazioneIniettori->hide();
    LabelCommutatore = label(p, "LabelCommutatore", QStringLiteral("Tipo commutatore"), lx, row(5), 150);
    ComboCommutatore = combo(p, "ComboCommutatore", {QStringLiteral("con indicatore"), QStringLiteral("solo pulsante")},
                             168, row(5), 200, kCompactFieldHeight);
    // Both start hidden and are handed to ShowCommutator each time the page is shown.
    LabelCommutatore->hide();
    ComboCommutatore->hide();

    // Right column, bottom: injector heating.
    PanelRiscaldamento = panel(this, "PanelRiscaldamento", 412, PanelElettrovalvole->geometry().bottom() + 7, 396,
                               row(3) + 2);
    // As in buildLevel, the parent changes here and the remaining controls go into the heating
    // panel.
    p = PanelRiscaldamento;
    constexpr int fx = 288;
    CheckRiscaldamentoIniettori =
        plainCheck(p, "CheckRiscaldamentoIniettori", QStringLiteral("Riscaldamento iniettori"), lx, row(0), 260);
    // Shares the row of its check box instead of having a label, and is visible only while the
    // heating flag is set in the data module.
    placeEdit(EditTempRiscaldamento, p, fx, row(0), 50, kCompactFieldHeight);
    LabelPiccoRiscaldamento = label(p, "LabelPiccoRiscaldamento", QStringLiteral("Tempo di picco"), lx, row(1), 260);
    placeEdit(EditPiccoRiscaldamento, p, fx, row(1), 50, kCompactFieldHeight);
    LabelPeriodoRiscaldamento =
        label(p, "LabelPeriodoRiscaldamento", QStringLiteral("Periodo di attivazione"), lx, row(2), 260);
    placeEdit(EditPeriodoRiscaldamento, p, fx, row(2), 50, kCompactFieldHeight);
}


// ---- show --------------------------------------------------------------------

namespace {

// Rounds to the nearest integer with halves away from zero, so 2.5 gives 3 and -2.5 gives -3. A
// plain cast would cut 2.9 down to 2.
int rounded(double v) { return int(std::lround(v)); }

using qev::selectByObject;
using qev::selectQuietly;

// Enter on a list with the list closed.
bool closedEnter(TKeyComboBox *c, QChar key) { return key.unicode() == 13 && !c->DroppedDown(); }

// The item's object of a list's choice; -1 without a choice or an object.
int chosenObject(const QComboBox *c)
{
    // The result is tested with < 0 by the callers, because 0 is a legitimate object value and
    // must not be taken for "no choice".
    const QVariant v = c->currentData();
    return c->currentIndex() >= 0 && v.isValid() ? v.toInt() : -1;
}

// Sets a check box while the screen fills its controls (its handlers write nothing).
void setCheckedQuietly(bool &filling, QAbstractButton *box, bool checked)
{
    // The earlier state is restored instead of being set to false, so a call made during a larger
    // fill does not end that fill too soon.
    const bool was = filling;
    filling = true;
    box->setChecked(checked);
    filling = was;
}

// Number of the message shown after the ECU has taken general flag 19 as on.
constexpr int kTextValvesInAdvance = 566;
// Value of parameter 62 that stands for "return switched off". Other values are the return time
// itself, so one parameter carries both the check box and its edit.
constexpr int kReturnToPetrolOff = 255;
// Calibrations 2 and 3 of the standard MAP sensor. The handlers write this pair and showMapSensor
// compares against it, so both sides must use the same constants or a standard sensor would be
// shown as custom.
constexpr int kStandardMapOffset = 100, kStandardMapSlope = 500;

}  // namespace

// Defined here, where TSensorScreen is a complete type: the smart pointer in m_sensor needs that
// to delete its object.
TTabSensore::~TTabSensore() = default;

bool TTabSensore::feature(uint32_t mask) const
{
    return Form().DataModule().Personalisation().HasPersFeature(mask);
}

// Collects pointers to the page's own widgets for the shared sensorpage functions. The page stays
// the owner, and a new set is made for each call, so it must not be used before buildLevel has
// created the widgets.
sensorpage::TLevelControls TTabSensore::levelControls()
{
    sensorpage::TLevelControls c;
    c.ComboSensore = ComboSensore;
    c.GroupRifSensore = GroupRifSensore;
    c.EditLivello = {EditLivello1, EditLivello2, EditLivello3, EditLivello4};
    c.LabelMinLevel = LabelMinLevel;
    c.LabelMaxLevel = LabelMaxLevel;
    // Lets the shared code refresh the panel through this page, which also renews the focus chain.
    // The callback captures this and is valid only as long as the page exists.
    c.UpdatePanel = [this] { UpdateLevelSensorPanel(); };
    return c;
}

// Fills the page from the data module. Visibility and enabling depend on the ECU model, the
// edition's features and stored flags, so they are worked out again on each show and not just once
// in the constructor.
void TTabSensore::TabShow()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    const int model = dm.GetEcuModelCode();

    // 1, 3.
    sensorpage::ShowLevelSensor(dm, levelControls());
    // 2.
    PanelBancateKX46->setVisible(model == 93);
    // The palette colour alone would not be painted: a child widget fills its background only with
    // autoFillBackground set.
    if (model == 93) {
        QPalette pal = PanelBancateKX46->palette();
        pal.setColor(QPalette::Window, Qt::white);
        PanelBancateKX46->setPalette(pal);
        PanelBancateKX46->setAutoFillBackground(true);
        EditCorrBancata2KX46->SetIntValue(rounded(dm.GetParamElement(158, 0)));
        // The list counts from 0 and the probes from 1, so one probe selects item 0 ("1") and two
        // probes select item 1 ("2").
        selectQuietly(ComboNumeroSondeKX46, dm.GetLambdaProbeCount() - 1);
    }
    // 4.
    sensorpage::ShowCommutator(dm, LabelCommutatore, ComboCommutatore);
    // 5, 6.
    showPressureSensor();
    // 7.
    EditOffset->SetIntValue(dm.GetSensorCalibration(2));
    EditPendenza->SetIntValue(dm.GetSensorCalibration(3));
    EditOffsetDiff->SetIntValue(dm.GetSensorCalibration(4));
    EditPendenzaDiff->SetIntValue(dm.GetSensorCalibration(5));
    // 8.
    showMapSensor();
    // 9.
    sensorrules::TVariatorPreset advance{};
    for (int i = 0; i < 8; ++i)
        advance[size_t(i)] = dm.GetVariatorAdvance(i);
    // The list has no stored index of its own. The eight advance values read above are compared
    // with the presets to find the item, the reverse of what ComboVariatoreKeyPress writes.
    selectQuietly(ComboVariatore, sensorrules::VariatorPresetIndex(advance));
    for (QWidget *w : std::initializer_list<QWidget *>{LabelVariatore, ComboVariatore, CheckVariatore})
        w->show();
    // 10.
    LabelTipoTempGas->setVisible(model != 93);
    ComboTempRiduttore->setVisible(model != 93);
    // This list is chosen by the item's object, not by its position, so the stored sensor type
    // need not equal the item number. The choice is renewed for model 93 too, although the list is
    // hidden there.
    selectByObject(ComboTempRiduttore, dm.GetGasTempSensorType());
    // 11.
    ComboTempMotore->setEnabled(dm.HasEngineTempSensorChoice() && dm.HasGasTempSensorType());
    selectByObject(ComboTempMotore, dm.GetReducerTempSensorType());

    // 12, 13. Check boxes: filling writes nothing.
    {
        // A reference to the form's own flag, so the handlers see the change at once. The former
        // value is put back at the end of the block.
        bool &filling = form.State.FillingControls;
        const bool was = filling;
        filling = true;
        // A time of 30 in parameter 62 checks the box, 255 leaves it unchecked.
        CheckRitornoBenzina->setChecked(dm.GetParamValue(62) != kReturnToPetrolOff);
        CheckRitornoBenzina->setHidden(dm.GetChangeoverMode() == 2 || dm.GetGeneralFlag(0));
        // Called by hand because setChecked does not emit clicked(). With the flag set it writes
        // nothing and only updates the time's label and edit. It reads the box's hidden state, so
        // it must come after setHidden.
        CheckRitornoBenzinaClick();
        CheckElettrovalvole->setChecked(dm.GetGeneralFlag(19));
        CheckPosteriore->setHidden(model == 50 || model == 79 || model == 93);
        // General flag 11 is the precondition for this option. The click handler tests it again
        // before it writes.
        CheckPosteriore->setEnabled(dm.GetGeneralFlag(11));
        CheckPosteriore->setChecked(dm.GetDiagnosisByte(0, 2) & 0x04);
        CheckRiscaldamentoIniettori->setChecked(dm.GetGeneralFlag2(6));
        CheckRiscaldamentoIniettori->setEnabled(dm.HasInjectorHeating());
        CheckVariatore->setChecked(dm.GetGeneralFlag(6));
        filling = was;
    }
    // 14.
    EditTempRiscaldamento->setVisible(dm.GetGeneralFlag2(6));
    EditTempRiscaldamento->SetIntValue(rounded(dm.GetParamElement(231, 0)));
    EditPiccoRiscaldamento->SetValue(dm.GetParamElement(219, 0));
    EditPeriodoRiscaldamento->SetValue(dm.GetParamElement(219, 1));
    // The peak time is shown for any second injector type value other than 0. Its value is filled
    // in either way.
    const bool peak = dm.GetInjectorType(1) != 0;
    LabelPiccoRiscaldamento->setVisible(peak);
    EditPiccoRiscaldamento->setVisible(peak);
    // 15.
    EditRitardoAttivazioneIniettori->SetIntValue(rounded(dm.GetParamValue(207)));
    EditRitardoAttivazioneIniettori->setEnabled(dm.ParamPresent(207));
    // 16.
    if (feature(0x1000))
        EditBassaPressione->SetLimits(0, dm.GetPressDiffRif(11));
    // Set after the limits, so with feature 0x1000 the value meets the range from 0 to reference
    // 11 instead of the 0.4 to 2.0 bar given in buildLevel.
    EditBassaPressione->SetValue(dm.GetPressDiffRif(0));
    // 17.
    const bool highTemp = feature(0x80000);
    LabelHighTemp->setVisible(highTemp);
    EditHighTemp->setVisible(highTemp);
    EditHighTemp->SetIntValue(rounded(dm.GetDiagnosisTemperature(1)));
    // Needs both the setting's support in the ECU and bit 0 of this diagnosis byte. The edit can
    // therefore be visible but greyed.
    EditHighTemp->setEnabled(dm.HasHighTempSetting() && (dm.GetDiagnosisByte(2, 2) & 0x01));
    // 18. Shown as stored: the show writes nothing back.
    CheckSvuotamentoSerbatoio->setVisible(dm.HasTankEmptying());
    setCheckedQuietly(form.State.FillingControls, CheckSvuotamentoSerbatoio, dm.GetGeneralFlag2(19));
    setCheckedQuietly(form.State.FillingControls, CheckCompensazioneAutoPressGas, dm.GetGeneralFlag2(23));
}

void TTabSensore::setPressureEditsShown(bool shown)
{
    for (QWidget *w : std::initializer_list<QWidget *>{LabelOffsetDiff, EditOffsetDiff, LabelPendenzaDiff,
                                                       EditPendenzaDiff})
        w->setVisible(shown);
}

void TTabSensore::setMapEditsShown(bool shown)
{
    for (QWidget *w : std::initializer_list<QWidget *>{LabelOffset, EditOffset, LabelPendenza, EditPendenza})
        w->setVisible(shown);
}

// Rebuilds the list for the current edition and selects the sensor whose offset and slope match
// the stored calibrations 4 and 5. Returns that sensor's row in PressureSensorTable, or a negative
// number for a custom calibration. The row is a table index, not an index in the list, whose
// content varies by edition.
int TTabSensore::showPressureSensor()
{
    TStreamDati &dm = Form().DataModule();
    TConfigEdition edition;
    // Each mask is asked for on its own, so features ends up with exactly those of the two bits
    // that are on. The code is read only with the second bit set, and the injector type counts
    // only with the first.
    for (uint32_t mask : {0x1000u, 0x800000u})
        if (feature(mask))
            edition.features |= mask;
    if (edition.has(0x800000))
        edition.code = int(dm.Personalisation().GetSubCliCode());
    const QStringList names = sensorrules::PressureSensorItems(edition, edition.has(0x1000) ? dm.GetInjectorType(1) : 0);
    // Clearing, filling and selecting would each emit index signals. The blocker holds them back
    // until the method returns.
    const QSignalBlocker quiet(ComboSensorePressione);
    ComboSensorePressione->clear();
    ComboSensorePressione->addItems(names);
    // Adding items to an empty combo box makes Qt select the first one, so the choice is removed
    // again before the real one is looked up.
    ComboSensorePressione->setCurrentIndex(-1);
    setPressureEditsShown(false);
    const int row = pressuresensors::FindByCalibration(dm.GetSensorCalibration(4), dm.GetSensorCalibration(5),
                                                       sensorrules::Px761Offered(edition));
    if (row >= 0) {
        // A sensor this edition does not list shows no choice.
        ComboSensorePressione->setCurrentIndex(names.indexOf(QLatin1String(PressureSensorTable[size_t(row)].name)));
    } else {
        // No table row has this offset and slope, so it is a custom sensor: the last name is
        // selected, index 2 in a list of three, and the calibration edits appear.
        ComboSensorePressione->setCurrentIndex(names.size() - 1);
        setPressureEditsShown(true);
    }
    return row;
}

// Calibrations 2 and 3 decide whether the sensor counts as standard: 100 and 500 select item 0 and
// hide the edits, while 100 and 400 show them. With stored set the list is moved to "Custom" as
// well. Without it a custom calibration leaves the list's choice as it is.
void TTabSensore::showMapSensor(bool stored)
{
    TStreamDati &dm = Form().DataModule();
    LabelSensoreMap->show();
    ComboSensoreMap->show();
    const bool standard =
        dm.GetSensorCalibration(2) == kStandardMapOffset && dm.GetSensorCalibration(3) == kStandardMapSlope;
    if (standard || stored)
        selectQuietly(ComboSensoreMap, standard ? 0 : 1);
    setMapEditsShown(!standard);
}

void TTabSensore::UpdateLevelSensorPanel()
{
    // The callback in this set leads back to this very method. It is cleared before the set is
    // passed on, so the shared function cannot call it in a circle.
    sensorpage::TLevelControls c = levelControls();
    c.UpdatePanel = nullptr;
    sensorpage::UpdateLevelSensorPanel(Form().DataModule(), c);
    // The focus chain skips what is hidden.
    if (!CheckRitornoBenzina->isHidden()) {
        // Both directions are set, since each control keeps its own neighbour. isHidden() reports
        // the box's own state and gives the same answer while the whole page is not on screen,
        // which isVisible() would not.
        ComboSensore->SetNextControl(CheckRitornoBenzina);
        EditRitornoBenzina->SetPrevControl(CheckRitornoBenzina);
    } else {
        ComboSensore->SetNextControl(EditRitornoBenzina);
        EditRitornoBenzina->SetPrevControl(ComboSensore);
    }
}

// ---- handlers ----------------------------------------------------------------

void TTabSensore::ConnectHandlers()
{
    // Attaches a handler that runs only on Enter with the list closed. Moving through the items or
    // confirming one in the open list therefore does not reach the ECU by this path. The list
    // pointer is captured by value because the parameter is gone when a key arrives.
    auto onEnter = [](TKeyComboBox *c, void (TTabSensore::*handler)(), TTabSensore *page) {
        c->OnKeyPress = [c, handler, page](QObject *, QChar &k) {
            if (closedEnter(c, k))
                (page->*handler)();
        };
    };
    onEnter(ComboSensore, &TTabSensore::ComboSensoreKeyPress, this);
    onEnter(ComboSensorePressione, &TTabSensore::ComboSensorePressioneKeyPress, this);
    onEnter(ComboSensoreMap, &TTabSensore::ComboSensoreMapKeyPress, this);
    onEnter(ComboTempRiduttore, &TTabSensore::ComboTempRiduttoreKeyPress, this);
    onEnter(ComboTempMotore, &TTabSensore::ComboTempMotoreKeyPress, this);
    onEnter(ComboVariatore, &TTabSensore::ComboVariatoreKeyPress, this);
    onEnter(ComboCommutatore, &TTabSensore::ComboCommutatoreKeyPress, this);
    // The edit is captured by value, so each lambda keeps its own edit after the loop has moved
    // on.
    for (TNumericEdit *e : {EditOffset, EditPendenza, EditOffsetDiff, EditPendenzaDiff}) {
        e->OnKeyPress = [this, e](QObject *, QChar &k) {
            if (k.unicode() == 13)
                sensorpage::EditOffsetKeyPress(Form().DataModule(), e);
        };
    }
    EditHighTemp->OnKeyPress = [this](QObject *, QChar &k) {
        if (k.unicode() == 13)
            EditHighTempKeyPress();
    };
    // levelControls() is evaluated at each click, and m_sensor supplies the screen context shared
    // by the acquisition handlers.
    connect(ButtonAccetta, &TButtonImage::clicked, this,
            [this] { sensorpage::ButtonAccettaClick(*m_sensor, levelControls()); });
    connect(ButtonMinLevel, &TButtonImage::clicked, this,
            [this] { sensorpage::AcquireLevel(*m_sensor, levelControls(), false); });
    connect(ButtonMaxLevel, &TButtonImage::clicked, this,
            [this] { sensorpage::AcquireLevel(*m_sensor, levelControls(), true); });
    connect(ButtonFindLevel, &TButtonImage::clicked, this,
            [this] { sensorpage::ButtonFindLevelClick(*m_sensor, levelControls()); });
    // These handlers share one signature and can be connected from a table. They listen to
    // clicked(), which follows user action but not setChecked, so correcting a box in code does
    // not start its handler again.
    const std::pair<QAbstractButton *, void (TTabSensore::*)()> checks[] = {
        {CheckRitornoBenzina, &TTabSensore::CheckRitornoBenzinaClick},
        {CheckElettrovalvole, &TTabSensore::CheckElettrovalvoleClick},
        {CheckPosteriore, &TTabSensore::CheckPosterioreClick},
        {CheckRiscaldamentoIniettori, &TTabSensore::CheckRiscaldamentoIniettoriClick},
        {CheckSvuotamentoSerbatoio, &TTabSensore::CheckSvuotamentoSerbatoioClick},
        {CheckCompensazioneAutoPressGas, &TTabSensore::CheckCompensazioneAutoPressGasClick}};
    for (const auto &[box, handler] : checks)
        connect(box, &QAbstractButton::clicked, this, handler);
    // Connected separately because its handler takes the sending button as an argument.
    connect(CheckVariatore, &QAbstractButton::clicked, this, [this] { CheckVariatoreClick(CheckVariatore); });
}

void TTabSensore::ComboSensoreKeyPress()
{
    sensorpage::ComboSensoreKeyPress(*m_sensor, levelControls());
}

// Switches the return to petrol on or off through parameter 62 and remembers the time across the
// off state. With 30 stored, unchecking saves 30 and writes 255, and checking again writes 30.
// TabShow also calls it while filling, where only the lower part, the visibility and value of the
// time, takes effect.
void TTabSensore::CheckRitornoBenzinaClick()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    bool checked = CheckRitornoBenzina->isChecked();
    if (!form.State.FillingControls) {
        int written = 0;
        if (checked) {
            // Without a remembered time above zero the return is switched on with time 0, which
            // still differs from the off value 255.
            written = dm.SetParamValue(62, form.SavedLowGasReturnTime > 0 ? form.SavedLowGasReturnTime : 0);
        } else {
            // The time must be saved before the next line overwrites it with 255. It is kept in
            // the form, not in this page.
            form.SavedLowGasReturnTime = rounded(dm.GetParamValue(62));
            written = dm.SetParamValue(62, kReturnToPetrolOff);
        }
        // Not taken: the box and its time follow what the ECU holds.
        if (written != 1) {
            checked = dm.GetParamValue(62) != kReturnToPetrolOff;
            ShowStored(CheckRitornoBenzina, checked);
        }
    }
    // The time is shown only if the option is on and its own box is not hidden by the changeover
    // mode or general flag 0.
    const bool shown = checked && !CheckRitornoBenzina->isHidden();
    LabelRitornoBenzina->setVisible(shown);
    EditRitornoBenzina->setVisible(shown);
    if (checked)
        EditRitornoBenzina->SetIntValue(rounded(dm.GetParamValue(62)));
}

// Writes the chosen gas pressure sensor and then resets the MAP sensor to standard. A sensor from
// the table brings its offset, slope, two flags and gas temperature sensor type. The custom choice
// writes none of these and opens the edits instead. The page then follows either the new choice
// or, after a refusal, the stored values.
void TTabSensore::ComboSensorePressioneKeyPress()
{
    const int index = ComboSensorePressione->currentIndex();
    if (index < 0)
        return;  // no choice: nothing written, no restart
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    const QString name = ComboSensorePressione->currentText();
    // The sensor's settings and the standard MAP sensor: one row; the first
    // refusal ends it, with no restart.
    TWriteRow writes(dm);
    // The custom sensor is recognised by its last position and not by its name, matching
    // showPressureSensor. Putting another item after it would break both.
    if (index == ComboSensorePressione->count() - 1) {
        // Custom: the user types the offset and slope.
        EditOffsetDiff->SetIntValue(dm.GetSensorCalibration(4));
        EditPendenzaDiff->SetIntValue(dm.GetSensorCalibration(5));
        setPressureEditsShown(true);
    } else if (const int row = pressuresensors::FindByName(name); row >= 0) {
        const TPressureSensor &s = PressureSensorTable[size_t(row)];
        writes.Step([&] { return dm.SetSensorCalibration(4, s.offset); });
        writes.Step([&] { return dm.SetSensorCalibration(5, s.slope); });
        writes.Step([&] { return dm.SetGeneralFlag(14, s.differential); });
        writes.Step([&] { return dm.SetGeneralFlag(13, s.absoluteDerived); });
        writes.Step([&] { return dm.SetGasTempSensorType(s.gasNtcType); });
        setPressureEditsShown(false);
    }
    // Any choice puts the external MAP sensor back to the standard one.
    writes.Step([&] { return dm.SetSensorCalibration(2, kStandardMapOffset); });
    writes.Step([&] { return dm.SetSensorCalibration(3, kStandardMapSlope); });
    if (writes.Taken()) {
        selectQuietly(ComboSensoreMap, 0);
        // The MAP sensor's list is greyed for the differential sensor.
        ComboSensoreMap->setEnabled(pressuresensors::FindByName(name) != Px761Row);
        LabelSensoreMap->show();
        ComboSensoreMap->show();
        setMapEditsShown(false);
    } else {
        // Refused: the sensors as the ECU holds them, the MAP sensor's list
        // greyed only for the sensor the ECU still has.
        ComboSensoreMap->setEnabled(showPressureSensor() != Px761Row);
        showMapSensor(true);
    }
    // Reread because the pressure sensor may have brought another gas temperature sensor type with
    // it. After a refusal this shows the type the ECU still has.
    selectByObject(ComboTempRiduttore, dm.GetGasTempSensorType());
    selectByObject(ComboTempMotore, dm.GetReducerTempSensorType());
    form.update();
    restartOrTell(writes);
}

// The standard choice writes the fixed calibration pair. The custom choice writes nothing itself:
// it loads the stored values into the edits, whose own Enter handler takes over from there.
void TTabSensore::ComboSensoreMapKeyPress()
{
    const int index = ComboSensoreMap->currentIndex();
    if (index < 0)
        return;
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    TWriteRow writes(dm);
    if (index == 0) {
        writes.Step([&] { return dm.SetSensorCalibration(2, kStandardMapOffset); });
        writes.Step([&] { return dm.SetSensorCalibration(3, kStandardMapSlope); });
        if (writes.Taken())
            setMapEditsShown(false);
        else
            showMapSensor(true);  // what the ECU holds
    } else {
        EditOffset->SetIntValue(dm.GetSensorCalibration(2));
        EditPendenza->SetIntValue(dm.GetSensorCalibration(3));
        setMapEditsShown(true);
    }
    form.update();
    restartOrTell(writes);
}

// The names do not match one to one: this list sets the gas temperature sensor type, while
// ComboTempMotore sets the reducer temperature sensor type. TabShow reads them with the same
// pairing, so change both places together.
void TTabSensore::ComboTempRiduttoreKeyPress()
{
    const int type = chosenObject(ComboTempRiduttore);
    if (type < 0)
        return;
    TStreamDati &dm = Form().DataModule();
    // The restart only for a type the ECU took (the list shows the ECU's).
    if (dm.SetGasTempSensorType(type))
        (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
    // Runs after success and refusal alike, so a type that was not taken disappears from the list
    // again.
    selectByObject(ComboTempRiduttore, dm.GetGasTempSensorType());
}

void TTabSensore::ComboTempMotoreKeyPress()
{
    const int type = chosenObject(ComboTempMotore);
    if (type < 0)
        return;
    TStreamDati &dm = Form().DataModule();
    if (dm.SetReducerTempSensorType(type))
        (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
    selectByObject(ComboTempMotore, dm.GetReducerTempSensorType());
}

void TTabSensore::ComboVariatoreKeyPress()
{
    const int index = ComboVariatore->currentIndex();
    // Guards the table access below: an empty choice gives -1, and an item without a preset has
    // nothing to write.
    if (index < 0 || index >= int(sensorrules::VariatorAdvancePresets.size()))
        return;
    TStreamDati &dm = Form().DataModule();
    const sensorrules::TVariatorPreset &preset = sensorrules::VariatorAdvancePresets[size_t(index)];
    TWriteRow writes(dm);
    // A preset is eight separate values. They form one row of writes, so a single refusal makes
    // Taken() false and the user is told. Unlike the sensor types, this change asks for no
    // restart.
    for (int i = 0; i < 8; ++i)
        writes.Step([&] { return dm.SetVariatorAdvance(i, preset[size_t(i)]); });
    if (!writes.Taken())
        pagehandlers::TellRefused(Form().PageScreen());
}

void TTabSensore::ComboCommutatoreKeyPress()
{
    sensorpage::ComboCommutatoreKeyPress(*m_sensor, ComboCommutatore);
}

void TTabSensore::CheckVariatoreClick(QAbstractButton *sender)
{
    if (!sender || Form().State.FillingControls)
        return;
    TStreamDati &dm = Form().DataModule();
    TWriteRow writes(dm);
    // Checking the box takes two writes, flag 6 and then parameter 20. Unchecking clears only the
    // flag and leaves the parameter as it is.
    writes.Step([&] { return dm.SetGeneralFlag(6, sender->isChecked()); });
    if (sender->isChecked())
        writes.Step([&] { return dm.SetParamValue(20, 1); });
    restartOrTell(writes);
}

// Common end of the handlers whose change needs a restart. The ECU is restarted only if the row of
// writes was taken; otherwise the user is told and the ECU keeps running.
void TTabSensore::restartOrTell(const TWriteRow &writes)
{
    if (writes.Taken())
        (void)Form().DataModule().ResetEcu();  // a restart that does not come back is told by ResetEcu
    else
        pagehandlers::TellRefused(Form().PageScreen());
}

void TTabSensore::CheckElettrovalvoleClick()
{
    TFormConfig &form = Form();
    if (form.State.FillingControls)
        return;
    const bool checked = CheckElettrovalvole->isChecked();
    // The notice only for a setting the ECU took.
    if (!form.DataModule().SetGeneralFlag(19, checked))
        pagehandlers::TellRefused(form.PageScreen());
    else if (checked)
        form.Dialogs().messageBox(form.MessageText(kTextValvesInAdvance), form.windowTitle(),
                                  qev::MsgIcon::Information, qev::BtnOk);
}

void TTabSensore::CheckPosterioreClick()
{
    TFormConfig &form = Form();
    if (form.State.FillingControls)
        return;
    TStreamDati &dm = form.DataModule();
    // Without general flag 11 the option cannot be switched on, so the mark is removed and nothing
    // is written.
    if (!dm.GetGeneralFlag(11)) {
        CheckPosteriore->setChecked(false);
        return;
    }
    // The byte holds other settings beside bit 2, so it is read first and only that bit is
    // changed: 0x03 becomes 0x07 when checked, and 0x07 becomes 0x03 when unchecked.
    const int enables = dm.GetDiagnosisByte(0, 2);
    if (!dm.SetDiagnosisByte(0, 2, CheckPosteriore->isChecked() ? (enables | 0x04) : (enables & ~0x04)))
        ShowStored(CheckPosteriore, dm.GetDiagnosisByte(0, 2) & 0x04);
}

void TTabSensore::CheckRiscaldamentoIniettoriClick()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    // The flag test comes first, so the write is not even tried while the page is being filled. If
    // the write fails, the box goes back to the stored state.
    if (!form.State.FillingControls && !dm.SetGeneralFlag2(6, CheckRiscaldamentoIniettori->isChecked()))
        ShowStored(CheckRiscaldamentoIniettori, dm.GetGeneralFlag2(6));
    // Uses the stored flag instead of the box, so after a refusal the temperature edit still
    // matches the ECU.
    EditTempRiscaldamento->setVisible(dm.GetGeneralFlag2(6));
}

void TTabSensore::CheckSvuotamentoSerbatoioClick()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    // The conditions are tested from left to right: nothing is written during a fill or on an ECU
    // without this option, and only a write that was tried and refused resets the box.
    if (!form.State.FillingControls && dm.HasTankEmptying() &&
        !dm.SetGeneralFlag2(19, CheckSvuotamentoSerbatoio->isChecked()))
        ShowStored(CheckSvuotamentoSerbatoio, dm.GetGeneralFlag2(19));
}

void TTabSensore::CheckCompensazioneAutoPressGasClick()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    if (!form.State.FillingControls && !dm.SetGeneralFlag2(23, CheckCompensazioneAutoPressGas->isChecked()))
        ShowStored(CheckCompensazioneAutoPressGas, dm.GetGeneralFlag2(23));
}

void TTabSensore::EditHighTempKeyPress()
{
    TStreamDati &dm = Form().DataModule();
    // Taken or not, the edit shows what the ECU holds.
    TWriteRow write(dm);
    write.Step([&] { return dm.SetDiagnosisTemperature(1, EditHighTemp->GetIntValue()); });
    // The reread value may differ from what was typed. It is rounded because the edit holds whole
    // degrees.
    EditHighTemp->SetIntValue(rounded(dm.GetDiagnosisTemperature(1)));
}
