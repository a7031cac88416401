/*
 * Builds, fills and serves the settings page for the changeover from petrol to gas. The
 * constructor creates the bound edits, then the build methods lay out the panels around them.
 * TabShow copies the data module's settings into the controls and decides what is visible or
 * enabled, leaving the part that depends on the changeover mode to ShowChangeoverGroup.
 * ConnectHandlers ties clicks and the Enter key to handlers that write through the data module and
 * then refresh controls from it. State.FillingControls links the two directions: while it is up,
 * handlers that ask Filling() skip their writes.
 */
#include "TabCambio.h"
#include "QuietSelect.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <cmath>
#include <functional>

#include "ButtonImage.h"
#include "ChangeoverHandlers.h"
#include "ConfigLists.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "KeyComboBox.h"
#include "Windows1252.h"
#include "Personalisation.h"
#include "TabAutoTar.h"
#include "TabBenzina.h"
#include "WriteRow.h"
#include "iodata.h"
#include "NumericEdit.h"
#include "PageKit.h"
#include "ReducerCurves.h"
#include "PanelImage.h"
#include "Shape.h"

using namespace pagekit;

namespace {

// An hourglass: the ECU is busy acquiring.
QPixmap busyPicture(int size)
{
    QPixmap pm(size, size);
    // A new pixmap holds undefined pixels, so it has to be filled before anything is painted on
    // it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline keeps 3 pixels free at the sides and 1.5 above and below. At size 16 that gives
    // l = 3, r = 13, t = 1.5, b = 14.5 and the neck around m = 8, two pixels wide from 7 to 9.
    const qreal l = 3, r = size - 3, t = 1.5, b = size - 1.5, m = size / 2.0;
    QPainterPath glass;
    glass.moveTo(l, t);
    glass.lineTo(r, t);
    glass.lineTo(m + 1, m);
    glass.lineTo(r, b);
    glass.lineTo(l, b);
    glass.lineTo(m - 1, m);
    glass.closeSubpath();
    p.fillPath(glass, QColor(0xFF, 0xF4, 0xD0));
    // The sand is a triangle in the lower half, kept inside the glass: at size 16 it runs from (8,
    // 9) to (11.5, 14) and (4.5, 14).
    QPainterPath sand;
    sand.moveTo(m, m + 1);
    sand.lineTo(r - 1.5, b - 0.5);
    sand.lineTo(l + 1.5, b - 0.5);
    sand.closeSubpath();
    p.fillPath(sand, QColor(0xD8, 0x9A, 0x20));
    // The outline is drawn after both fills, so that its stroke covers their edges.
    p.setPen(QPen(QColor(0x40, 0x30, 0x00), 1.2));
    p.drawPath(glass);
    return pm;
}

}  // namespace

// The order in here matters: the bound edits come first, because the build methods merely hand
// them to placeEdit, while the remaining controls are created where they are laid out. A build
// method moved above the edits would place a pointer that has not been set yet.
TTabCambio::TTabCambio(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Cambio, "TabCambio", "CAMBIO", parent)
{
    // The font is sized in pixels because the panels use fixed pixel geometry; a point size would
    // grow with the screen's resolution setting while the rows stayed as they are.
    QFont f = font();
    f.setPixelSize(kCompactTextPixels);
    setFont(f);

    // Position 0, 0 is provisional; placeEdit later gives each of these edits its panel, place and
    // size.
    EditTempRiduttore = AddBoundEdit("EditTempRiduttore", 0, 0);
    EditTempGasCaldo = AddBoundEdit("EditTempGasCaldo", 0, 0);
    EditGiriCambio = AddBoundEdit("EditGiriCambio", 0, 0);
    EditRitMin = AddBoundEdit("EditRitMin", 0, 0);
    EditSovrapposizione = AddBoundEdit("EditSovrapposizione", 0, 0);
    EditCicchetto = AddBoundEdit("EditCicchetto", 0, 0);
    EditTempGas = AddBoundEdit("EditTempGas", 0, 0);
    EditGiriFiltro = AddBoundEdit("EditGiriFiltro", 0, 0);
    EditTempoFiltro = AddBoundEdit("EditTempoFiltro", 0, 0);
    EditAttivitaFiltro = AddBoundEdit("EditAttivitaFiltro", 0, 0);
    EditIniettateMinMonofuel = AddBoundEdit("EditIniettateMinMonofuel", 0, 0);
    EditIniettateMaxMonofuel = AddBoundEdit("EditIniettateMaxMonofuel", 0, 0);
    EditTempoMinMonofuel = AddBoundEdit("EditTempoMinMonofuel", 0, 0);
    EditTempoMaxMonofuel = AddBoundEdit("EditTempoMaxMonofuel", 0, 0);
    EditTMotorePerCambioBaf = AddBoundEdit("EditTMotorePerCambioBaf", 0, 0);
    EditTAriaPerCambioBaf = AddBoundEdit("EditTAriaPerCambioBaf", 0, 0);
    EditRitardoCambioObdBaf = AddBoundEdit("EditRitardoCambioObdBaf", 0, 0);
    EditCodeIniettore = AddBoundEdit("EditCodeIniettore", 0, 0);

    buildVehicle();
    buildChangeover();
    buildOptions();
    buildBaf();
    buildMonofuel();
    buildNotesAndReset();
}

// Some rows hold several controls in the same place, of which the page shows one at a time: row 2
// the injector's combo box, name or code, row 3 the reducer's type or pressure, row 4 the label or
// the check box of the rpm signal.
void TTabCambio::buildVehicle()
{
    // Left column, top: what is installed on the vehicle.
    PanelTipoCambio = panel(this, "PanelTipoCambio", 6, 6, 400, 248);
    QWidget *p = PanelTipoCambio;
    constexpr int lx = 14, lw = 150, fx = 170, fw = 200, pitch = 30;
    // Top of a row inside the panel: row(0) is 8 and row(7) is 8 + 7 * 30 = 218, which leaves 30
    // pixels of the panel's 248 for the last field.
    auto row = [](int i) { return 8 + i * pitch; };

    LabelCarburante = label(p, "LabelCarburante", QStringLiteral("Carburante"), lx, row(0), lw);
    ComboCarburante = combo(p, "ComboCarburante", {QStringLiteral("GPL"), QStringLiteral("Metano")}, fx, row(0), fw,
                            kCompactFieldHeight);

    LabelFullGroup = label(p, "LabelFullGroup", QStringLiteral("Modalità di iniezione"), lx, row(1), lw);
    ComboFullGroup = combo(p, "ComboFullGroup", {}, fx, row(1), fw, kCompactFieldHeight);

    LabelTipoIniettore = label(p, "LabelTipoIniettore", QStringLiteral("Tipo iniettore"), lx, row(2), lw);
    ComboTipoIniettore = combo(p, "ComboTipoIniettore", {}, fx, row(2), fw, kCompactFieldHeight);
    // The injector's name stands in the combo box's place when the stored
    // type is not in the catalogue; the type code is never shown.
    LabelNameIniettore = label(p, "LabelNameIniettore", QStringLiteral("Nome iniettore"), lx, row(2), lw);
    LabelNameIniettore->hide();
    // The shape is created before its edit because Qt stacks later siblings on top; the other way
    // round it would cover the field. It starts 2 pixels up and left and is 4 larger each way, so
    // it shows as an even border.
    ShapeNameIniettore = backShape(p, "ShapeNameIniettore", fx - 2, row(2) - 2, fw + 4, kCompactFieldHeight + 4);
    ShapeNameIniettore->hide();
    EditNameIniettore = textEdit(p, "EditNameIniettore", fx, row(2), fw);
    EditNameIniettore->setMaxLength(20);
    EditNameIniettore->hide();
    LabelCodeIniettore = label(p, "LabelCodeIniettore", QStringLiteral("Codice iniettore"), lx, row(2), lw);
    LabelCodeIniettore->hide();
    ShapeCodeIniettore = backShape(p, "ShapeCodeIniettore", fx - 2, row(2) - 2, 64, kCompactFieldHeight + 4);
    ShapeCodeIniettore->hide();
    placeEdit(EditCodeIniettore, p, fx, row(2), 60, kCompactFieldHeight);
    EditCodeIniettore->hide();

    LabelRiduttore = label(p, "LabelRiduttore", QStringLiteral("Riduttore"), lx, row(3), lw);
    ComboRiduttore = combo(p, "ComboRiduttore", {QStringLiteral("STD"), QStringLiteral("MP"), QStringLiteral("HP")}, fx,
                           row(3), 90, kCompactFieldHeight);
    // TabShow shows this combo box for editions with feature 0x8000 and the pressure edit for the
    // others, so the two never meet in this row.
    ComboRiduttore->hide();
    // Reducer pressure in bar, shown in the user's pressure unit; its limits
    // come from the data module at construction.
    EditRiduttore =
        edit(p, "EditRiduttore", fx, row(3), 70, 0.01, 0.6, 9.0, QStringLiteral("bar"), kCompactFieldHeight, muBar);

    LabelSegnaleGiri = label(p, "LabelSegnaleGiri", QStringLiteral("Segnale giri"), lx, row(4), lw);
    CheckSegnaleGiri = plainCheck(p, "CheckSegnaleGiri", QStringLiteral("Segnale giri"), lx, row(4), lw);
    CheckSegnaleGiri->hide();
    // The position in the list is the value itself: TabShow selects the entry with the number from
    // GetWeakRpmSignal, so the order of the texts must stay.
    ComboSegnaleGiri = combo(p, "ComboSegnaleGiri", {QStringLiteral("Standard"), QStringLiteral("Debole")}, fx, row(4),
                             fw, kCompactFieldHeight);

    LabelCilindri = label(p, "LabelCilindri", QStringLiteral("Cilindri"), lx, row(5), lw);
    // The list jumps from 6 to 8, so the position is not derived from the count: position 4 means
    // eight cylinders. For this reason TabShow selects by the number attached to an entry and not
    // by its index.
    ComboCilindri = combo(p, "ComboCilindri",
                          {QStringLiteral("3 cilindri"), QStringLiteral("4 cilindri"), QStringLiteral("5 cilindri"),
                           QStringLiteral("6 cilindri"), QStringLiteral("8 cilindri")},
                          fx, row(5), fw, kCompactFieldHeight);

    LabelAccensione = label(p, "LabelAccensione", QStringLiteral("Accensione"), lx, row(6), lw);
    ComboAccensione = combo(p, "ComboAccensione",
                            {QStringLiteral("Monobobina"), QStringLiteral("Bibobina"), QStringLiteral("Contagiri"),
                             QStringLiteral("Contagiri 4 cil")},
                            fx, row(6), fw, kCompactFieldHeight);

    LabelCambio = label(p, "LabelCambio", QStringLiteral("Tipo di cambio"), lx, row(7), lw);
    // Positions 0 to 2 are the changeover modes themselves: TabShow selects by GetChangeoverMode
    // and ComboCambioKeyPress writes the index back as the mode. Reordering the texts would change
    // what gets stored. Position 3 stands for monofuel in both methods.
    ComboCambio = combo(
        p, "ComboCambio",
        {QStringLiteral("In accelerazione"), QStringLiteral("In decelerazione"), QStringLiteral("Partenza a gas")}, fx,
        row(7), fw, kCompactFieldHeight);
}

void TTabCambio::buildChangeover()
{
    // Left column, middle: the changeover thresholds (hidden in monofuel,
    // where the priming time and the monofuel panels take their place).
    PanelParametriCambio = panel(this, "PanelParametriCambio", 6, 260, 400, 156);
    QWidget *p = PanelParametriCambio;
    constexpr int lx = 14, lw = 270, fx = 290, fw = 56, pitch = 28;
    auto row = [](int i) { return 8 + i * pitch; };
    LabelGiriCambio = label(p, "LabelGiriCambio", QStringLiteral("Soglia giri per il cambio"), lx, row(0), lw);
    placeEdit(EditGiriCambio, p, fx, row(0), fw, kCompactFieldHeight);
    LabelTempRiduttore =
        label(p, "LabelTempRiduttore", QStringLiteral("Temperatura riduttore per il cambio"), lx, row(1), lw);
    placeEdit(EditTempRiduttore, p, fx, row(1), fw, kCompactFieldHeight);
    LabelRitardoCambio =
        label(p, "LabelRitardoCambio", QStringLiteral("Ritardo passaggio benzina-gas"), lx, row(2), lw);
    placeEdit(EditRitMin, p, fx, row(2), fw, kCompactFieldHeight);
    LabelSovrapposizione = label(p, "LabelSovrapposizione", QStringLiteral("Tempo di sovrapposizione"), lx, row(3), lw);
    placeEdit(EditSovrapposizione, p, fx, row(3), fw, kCompactFieldHeight);
    LabelTempGasCambio =
        label(p, "LabelTempGasCambio", QStringLiteral("Temperatura gas per il cambio"), lx, row(4), lw);
    placeEdit(EditTempGas, p, fx, row(4), fw, kCompactFieldHeight);
    LabelTempGasCambio->hide();
    EditTempGas->hide();


    // Monofuel: the priming time on the page, over the thresholds' place.
    LabelCicchetto = label(this, "LabelCicchetto", QStringLiteral("Tempo di cicchetto"), 20, 264, lw);
    // The parent is the page and not PanelParametriCambio: that panel is hidden in monofuel, and a
    // child of a hidden widget cannot be seen.
    placeEdit(EditCicchetto, this, 296, 264, fw, kCompactFieldHeight);
    LabelCicchetto->hide();
    EditCicchetto->hide();
}

// Creates two panels. The controls for an acquisition are in a panel of their own, so that TabShow
// can show or hide them together without touching the engine options above.
void TTabCambio::buildOptions()
{
    // Right column, top: engine options, emergency starts.
    PanelCheckFlagExtra = panel(this, "PanelCheckFlagExtra", 412, 6, 396, 232);
    QWidget *p = PanelCheckFlagExtra;
    constexpr int lx = 14, pitch = 27, fx = 300;
    auto row = [](int i) { return 8 + i * pitch; };
    CheckPartenzaGasCaldo =
        plainCheck(p, "CheckPartenzaGasCaldo", QStringLiteral("Partenza a gas a motore caldo"), lx, row(0), 270);
    placeEdit(EditTempGasCaldo, p, fx, row(0), 44, kCompactFieldHeight);
    CheckValvetronik = plainCheck(p, "CheckValvetronik", QStringLiteral("Alzata valvole variabile"), lx, row(1), 360);
    CheckMultiAir = plainCheck(p, "CheckMultiAir", QStringLiteral("Comando valvole elettroidraulico"), lx, row(2), 360);
    // The doubled ampersand is how Qt writes a literal one; a single one would turn the next
    // character into a keyboard shortcut.
    CheckStartAndStop = plainCheck(p, "CheckStartAndStop", QStringLiteral("Start && Stop"), lx, row(3), 360);
    CheckTempGasBassa = plainCheck(p, "CheckTempGasBassa", QStringLiteral("Bassa temperatura gas"), lx, row(4), 270);
    // The range of -20 to 15 does not reach -40, the temperature that this page treats as
    // "switched off". The edit starts hidden and follows CheckTempGasBassa.
    EditTempGasBassa =
        edit(p, "EditTempGasBassa", fx, row(4), 44, 1, -20, 15, QStringLiteral("°C"), kCompactFieldHeight);
    EditTempGasBassa->hide();

    LabelPartenzeEmergenza =
        label(p, "LabelPartenzeEmergenza", QStringLiteral("Partenze in emergenza consentite"), lx, row(5), 230);
    LabelPartenze = label(p, "LabelPartenze", QStringLiteral("0/"), 246, row(5), 48);
    LabelPartenze->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditPartenzeEmergenza = edit(p, "EditPartenzeEmergenza", fx, row(5), 44, 1, 0, 255, QString(), kCompactFieldHeight);
    ButtonPartenze = button(p, "ButtonPartenze", QStringLiteral("Azzera partenze"), 236, row(6) - 1, 144, 25);

    LabelIstantaneo =
        label(p, "LabelIstantaneo", QStringLiteral("Num. iniettate nel passaggio tra i cilindri"), lx, row(7), 280);
    EditIstantaneoValue = edit(p, "EditIstantaneoValue", fx, row(7), 44, 1, 0, 15, QString(), kCompactFieldHeight);

    // Manual acquisition of the injection sequence (shown for the ECUs that
    // offer it).
    PanelSequenceAcquisition = panel(this, "PanelSequenceAcquisition", 412, 244, 396, 64);
    // From here on p means the acquisition panel, so the controls below are placed relative to its
    // corner and disappear with it.
    p = PanelSequenceAcquisition;
    CheckInjAcquisition =
        plainCheck(p, "CheckInjAcquisition", QStringLiteral("Acq. manuale seq. iniezione"), lx, 7, 278);
    ButtonSequenceAcquisition = new QPushButton(QStringLiteral("Acquisisci"), p);
    ButtonSequenceAcquisition->setObjectName(QStringLiteral("ButtonSequenceAcquisition"));
    ButtonSequenceAcquisition->setGeometry(294, 5, 90, 26);
    // The Tag holds the state of the acquisition: TabShow shows the rpm entry when it finds 1
    // here, so 0 starts the page without it.
    ButtonSequenceAcquisition->setProperty("Tag", 0);
    LabelRpmTachimetro =
        label(p, "LabelRpmTachimetro", QStringLiteral("Inserire i giri letti da tachimetro"), lx, 36, 252);
    EditRpmTachimetro =
        edit(p, "EditRpmTachimetro", 268, 36, 56, 1, 0, 9000, QStringLiteral("rpm"), kCompactFieldHeight);
    LabelRpmTachimetro->hide();
    EditRpmTachimetro->hide();
    // While the ECU acquires: a busy mark and the state text, in the rpm
    // entry's place (never shown together with it).
    LabelStatusInjAcq = label(p, "LabelStatusInjAcq", QString(), lx, 36, 20);
    LabelStatusInjAcq->setPixmap(busyPicture(16));
    LabelStatusInjAcq->setAlignment(Qt::AlignCenter);
    LabelStatoAcquisizioneSequenzaIniezione = label(p, "LabelStatoAcquisizioneSequenzaIniezione",
                                                    QStringLiteral("Acquisizione in corso..."), lx + 24, 36, 350);
    LabelStatusInjAcq->hide();
    LabelStatoAcquisizioneSequenzaIniezione->hide();
    PanelSequenceAcquisition->hide();
}

// The panel starts hidden and appears when ShowChangeoverGroup(true) finds that the data module
// has it. The live OBD strip is a child of the panel, so it cannot be seen while the panel is
// hidden, whatever its own state.
void TTabCambio::buildBaf()
{
    PanelBaf = panel(this, "PanelBaf", 412, 314, 396, 118);
    QWidget *p = PanelBaf;
    constexpr int lx = 14, lw = 190, fx = 208, pitch = 26;
    auto row = [](int i) { return 8 + i * pitch; };
    LabelTAriaPerCambioBaf =
        label(p, "LabelTAriaPerCambioBaf", QStringLiteral("Temp. aria per il cambio"), lx, row(0), lw);
    placeEdit(EditTAriaPerCambioBaf, p, fx, row(0), 44, kCompactFieldHeight);
    LabelTMotorePerCambioBaf =
        label(p, "LabelTMotorePerCambioBaf", QStringLiteral("Temp. motore per il cambio"), lx, row(1), lw);
    placeEdit(EditTMotorePerCambioBaf, p, fx, row(1), 44, kCompactFieldHeight);
    LabelRitardoCambioObdBaf = label(p, "LabelRitardoCambioObdBaf", QStringLiteral("Ritardo cambio"), lx, row(2), lw);
    placeEdit(EditRitardoCambioObdBaf, p, fx, row(2), 44, kCompactFieldHeight);
    // The temperatures that the ECU reads from the OBD, live: shown while
    // the OBD connection is up (the live refresh shows and hides the panel).
    PanelBafTempObd = new QWidget(p);
    PanelBafTempObd->setObjectName(QStringLiteral("PanelBafTempObd"));
    // row(3) is 8 + 3 * 26 = 86, so the strip ends at 110 within the panel's 118. Its labels count
    // from the strip's own corner, which is why their y is 0.
    PanelBafTempObd->setGeometry(0, row(3), 396, 24);
    QWidget *t = PanelBafTempObd;
    LabelTAriaObdBaf = label(t, "LabelTAriaObdBaf", QStringLiteral("Temp. aria (OBD)"), lx, 0, 116);
    // The dashes stand in until a live reading replaces them.
    TAriaObdBaf = label(t, "TAriaObdBaf", QStringLiteral("---"), 132, 0, 36);
    TAriaObdBaf->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UnitLabelTAriaObdBaf = label(t, "UnitLabelTAriaObdBaf", QStringLiteral("°C"), 171, 0, 26);
    LabelTMotoreObdBaf = label(t, "LabelTMotoreObdBaf", QStringLiteral("Temp. motore (OBD)"), 200, 0, 134);
    TMotoreObdBaf = label(t, "TMotoreObdBaf", QStringLiteral("---"), 330, 0, 32);
    TMotoreObdBaf->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    UnitLabelTMotoreObdBaf = label(t, "UnitLabelTMotoreObdBaf", QStringLiteral("°C"), 365, 0, 26);
    PanelBafTempObd->hide();
    PanelBaf->hide();
}

void TTabCambio::buildMonofuel()
{
    // Monofuel (general flag 0): two panels in one place, chosen by the radio
    // buttons; all hidden until the page shows them.
    RadioMonofuel1 = radio(this, "RadioMonofuel1", QStringLiteral("Avviamento stand-alone"), 20, 290, 190);
    // RadioMonofuelClick reads this Tag to choose the panel: 0 for PanelMonofuel, 1 for
    // PanelMonofuel2.
    RadioMonofuel1->setProperty("Tag", 0);
    RadioMonofuel1->setChecked(true);
    // Both radio buttons have the page as parent, and Qt makes sibling radio buttons exclusive by
    // default, so checking one clears the other without a button group.
    RadioMonofuel2 = radio(this, "RadioMonofuel2", QStringLiteral("Filtro"), 220, 290, 150);
    RadioMonofuel2->setProperty("Tag", 1);
    RadioMonofuel1->hide();
    RadioMonofuel2->hide();

    PanelMonofuel = panel(this, "PanelMonofuel", 6, 316, 400, 100);
    QWidget *p = PanelMonofuel;
    constexpr int lx = 14, c1 = 160, c2 = 270, pitch = 23;
    auto row = [](int i) { return 5 + i * pitch; };
    LabelAvviamento = heading(p, "LabelAvviamento", QStringLiteral("Avviamento"), lx, row(0), 140, 20);
    LabelMin = label(p, "LabelMin", QStringLiteral("Min"), c1, row(0), 60);
    LabelMax = label(p, "LabelMax", QStringLiteral("Max"), c2, row(0), 60);
    LabelTemperaturaMonofuel = label(p, "LabelTemperaturaMonofuel", QStringLiteral("Temperatura"), lx, row(1), 140);
    EditTempMinMonofuel =
        edit(p, "EditTempMinMonofuel", c1, row(1), 56, 1, -40, 120, QStringLiteral("°C"), kCompactFieldHeight);
    // The Tag is the index handed to SetMonofuelTemperature and GetMonofuelTemperature, 0 for the
    // minimum and 1 for the maximum. This lets one handler serve both edits.
    EditTempMinMonofuel->setProperty("Tag", 0);
    EditTempMaxMonofuel =
        edit(p, "EditTempMaxMonofuel", c2, row(1), 56, 1, -40, 120, QStringLiteral("°C"), kCompactFieldHeight);
    EditTempMaxMonofuel->setProperty("Tag", 1);
    LabelIniettateMonofuel = label(p, "LabelIniettateMonofuel", QStringLiteral("Iniettate"), lx, row(2), 140);
    placeEdit(EditIniettateMinMonofuel, p, c1, row(2), 56, kCompactFieldHeight);
    placeEdit(EditIniettateMaxMonofuel, p, c2, row(2), 56, kCompactFieldHeight);
    LabelTempoMonofuel = label(p, "LabelTempoMonofuel", QStringLiteral("Tempo"), lx, row(3), 140);
    placeEdit(EditTempoMinMonofuel, p, c1, row(3), 56, kCompactFieldHeight);
    placeEdit(EditTempoMaxMonofuel, p, c2, row(3), 56, kCompactFieldHeight);
    PanelMonofuel->hide();

    // Same rectangle as PanelMonofuel. Its lower edge, 316 + 100 = 416, is also that of
    // PanelParametriCambio (260 + 156), so the monofuel controls fill exactly the room that the
    // hidden thresholds leave.
    PanelMonofuel2 = panel(this, "PanelMonofuel2", 6, 316, 400, 100);
    p = PanelMonofuel2;
    constexpr int fx = 300, fpitch = 28;
    auto frow = [](int i) { return 10 + i * fpitch; };
    LabelGiriFiltro =
        label(p, "LabelGiriFiltro", QStringLiteral("Limite giri per filtro extrainiettate"), lx, frow(0), 280);
    placeEdit(EditGiriFiltro, p, fx, frow(0), 50, kCompactFieldHeight);
    LabelTempoFiltro =
        label(p, "LabelTempoFiltro", QStringLiteral("Filtro su iniettate benzina in avviamento"), lx, frow(1), 280);
    placeEdit(EditTempoFiltro, p, fx, frow(1), 50, kCompactFieldHeight);
    LabelAttivitaFiltro =
        label(p, "LabelAttivitaFiltro", QStringLiteral("Tempo di attività filtro in avviamento"), lx, frow(2), 280);
    placeEdit(EditAttivitaFiltro, p, fx, frow(2), 50, kCompactFieldHeight);
    PanelMonofuel2->hide();
}

void TTabCambio::buildNotesAndReset()
{
    // Left column, bottom: the ECU reset with its warning.
    ButtonReset = button(this, "ButtonReset", QStringLiteral("Azzera centralina"), 20, 436, 170, 44);
    ImageAttenzione = new QLabel(this);
    ImageAttenzione->setObjectName(QStringLiteral("ImageAttenzione"));
    ImageAttenzione->setGeometry(20, 496, 44, 44);
    ImageAttenzione->setPixmap(warningPicture(40));
    LabelRedAttention = heading(this, "LabelRedAttention", QStringLiteral("ATTENZIONE"), 74, 496, 320, 20);
    // The label's own palette is copied and one role changed, so that its other colours stay as
    // they were.
    QPalette pal = LabelRedAttention->palette();
    pal.setColor(QPalette::WindowText, QColor(0xE1, 0x1F, 0x26));
    LabelRedAttention->setPalette(pal);
    LabelAttention = note(this, "LabelAttention",
                          QStringLiteral("Non staccare la pompa e non andare in riserva di benzina!"), 74, 518, 326, 44);

    // Right column, bottom: the configuration's notes.
    PanelNote = panel(this, "PanelNote", 412, 438, 396, 138);
    LabelTitleNoteConfig =
        heading(PanelNote, "LabelTitleNoteConfig", QStringLiteral("Note di configurazione"), 14, 8, 368, 20);
    MemoNoteConfig = memo(PanelNote, "MemoNoteConfig", 14, 32, 368, 95);
    MemoNoteConfig->setTabChangesFocus(true);  // a tab is no character of the notes
}


// ---- the page show -------------------------------------------------------------

namespace {

// The integer part of a value that the data module scaled (tolerant of a
// conversion's last bit: 1599.9999999 is 1600).
int intPart(double v) { return int(std::trunc(v + (v < 0 ? -1e-7 : 1e-7))); }

// The edition code, asked only of an edition with the editions feature.
bool isEdition(const TStreamDati &dm, int code)
{
    return dm.Personalisation().HasPersFeature(0x800000) && int(dm.Personalisation().GetSubCliCode()) == code;
}

// FillingControls up for a scope; the previous state back afterwards (the
// screen's own show keeps it up around every page show).
struct TFilling {
    // The old state is saved in the initialiser list, before the body raises the flag. Swapping
    // the two would save true every time and leave the flag up for good.
    explicit TFilling(bool &f) : flag(f), was(f) { f = true; }
    // Puts back the saved state instead of false, so that scopes can nest: an inner one inside a
    // page show that already raised the flag must not lower it for the rest of that show.
    ~TFilling() { flag = was; }
    bool &flag;
    bool was;
};

using qev::selectByObject;
using qev::selectQuietly;

}  // namespace

// Tells a handler whether it runs because the page is being filled or because the user acted; the
// writes of the click handlers depend on it.
bool TTabCambio::Filling() const { return Form().State.FillingControls; }

// Sets the range of the reducer pressure in two layers, of which the later one wins. When neither
// condition holds, the limits in force are left alone.
void TTabCambio::SetReducerLimits(int injectorType)
{
    const TStreamDati &dm = Form().DataModule();
    if (dm.Personalisation().HasPersFeature(0x1000)) {
        // With feature 0x1000 the range depends on the injector: type 33 gets 6.0 to 9.0, the
        // other types 0.8 to 2.5. The two ranges do not overlap, so the limits have to follow a
        // change of injector type.
        if (injectorType == 33)
            EditRiduttore->SetLimits(6.0, 9.0);
        else
            EditRiduttore->SetLimits(0.8, 2.5);
    }
    // This must stay last. For edition 39 with feature 0x1000 and injector type 33, the 6.0 to 9.0
    // set above is replaced by 0.5 to 7.5.
    if (isEdition(dm, 39))
        EditRiduttore->SetLimits(0.5, 7.5);
}

// Fills the page from the data module in numbered steps, and several steps use the result of
// earlier ones: the ignition combo box copies the enabled state of the rpm signal's, and the hot
// start temperature in step 21 needs the visibility that ShowChangeoverGroup gave its check box.
// Keep the order when adding a step.
void TTabCambio::TabShow()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    const int model = dm.GetEcuModelCode();
    // 1-3.
    changeover::ShowFuelAndInjector(ChangeoverScreen(), ChangeoverControls(),
                                    {ImageAttenzione, LabelRedAttention, LabelAttention});
    // 4. The reducer: its type (by the curve's nominal point) or its pressure.
    const bool cng = dm.GetGeneralFlag(1);
    const bool byType = dm.Personalisation().HasPersFeature(0x8000);
    // Three outcomes: the type list when the edition goes by type and flag 1 is off, the pressure
    // edit when it does not go by type, and neither when it goes by type with flag 1 on.
    ComboRiduttore->setVisible(byType && !cng);
    EditRiduttore->SetVisible(!byType);
    // isHidden gives the widget's own state. isVisible would be false for both while the page
    // itself is not yet on screen, and the label would then be hidden wrongly.
    LabelRiduttore->setVisible(!ComboRiduttore->isHidden() || !EditRiduttore->isHidden());
    const double nominal = dm.GetPressDiffRif(11);
    EditRiduttore->SetValue(nominal);
    // The pressure is remembered as the edit holds it, not as the raw nominal value, and before
    // SetReducerLimits changes the range below.
    form.State.ShownReducerPressure = EditRiduttore->HeldValue();
    SetReducerLimits(form.State.CurrentInjectorType);
    // -1 means no entry; it remains when the edition does not go by type, and is then both
    // selected and remembered.
    int reducerIndex = -1;
    if (byType)
        reducerIndex = reducer::ReducerTypeIndex(nominal);
    selectQuietly(ComboRiduttore, reducerIndex);
    form.State.ReducerComboIndex = reducerIndex;
    // 5. The rpm signal.
    {
        TFilling filling(form.State.FillingControls);
        CheckSegnaleGiri->setChecked(dm.IsRpmSignalEnabled());
    }
    const bool rpmCheck = dm.HasRpmSignalCheck();
    selectQuietly(ComboSegnaleGiri, dm.GetWeakRpmSignal());
    const bool signalShown = !dm.GetGeneralFlag(6);
    ComboSegnaleGiri->setVisible(signalShown);
    // The box is read after it was filled above. Where the data module has no such check, the box
    // is not shown, so its state must not lock the combo box. CheckSegnaleGiriClick applies the
    // same rule after a click.
    ComboSegnaleGiri->setEnabled(CheckSegnaleGiri->isChecked() || !rpmCheck);
    // The check box carries the same text as the label and lies in the same place, so these
    // conditions let at most one of them show.
    CheckSegnaleGiri->setVisible(signalShown && rpmCheck);
    CheckSegnaleGiri->setEnabled(model != 93);
    LabelSegnaleGiri->setVisible(signalShown && !rpmCheck);
    // 6.
    ButtonSequenceAcquisition->setEnabled(dm.GetGeneralFlag2(25));
    // 7.
    selectByObject(ComboCilindri, intPart(dm.GetParamValue(52)));
    // 8.
    selectQuietly(ComboCambio, dm.GetGeneralFlag(0) ? 3 : dm.GetChangeoverMode());
    // 9. The injection mode, by the mode each item carries.
    selectByObject(ComboFullGroup, configlists::InjectionModeIndex(dm.GetGeneralFlag(18), dm.GetGeneralFlag(24),
                                                                   dm.GetGeneralFlag2(22)));
    // What is kept is the position in the list, not the mode number that the entry carries.
    form.ShownInjectionMode = ComboFullGroup->currentIndex();
    // 10. Ignition.
    LabelAccensione->setVisible(signalShown);
    ComboAccensione->setVisible(signalShown);
    // Copies the state set in step 5, so a switched-off rpm signal locks the ignition choice too.
    ComboAccensione->setEnabled(ComboSegnaleGiri->isEnabled());
    // The ignition entry is worked out from parameters 20 and 52 together. Parameter 52 also
    // selects the cylinders in step 7, so a change there can move the ignition entry as well.
    const int ignitionIndex =
        changeover::IgnitionIndex(intPart(dm.GetParamValue(20)), intPart(dm.GetParamValue(52)));
    selectQuietly(ComboAccensione, ignitionIndex);
    // 11-19.
    ShowChangeoverGroup(true);
    // 20. The engine options the ECU offers.
    const bool recentOptions = changeover::RecentEngineOptions(dm);
    // This check box belongs to another page, which may not exist; the pointer is then null and
    // both uses of it below are skipped.
    QAbstractButton *extraCut = form.TabAutoTar ? form.TabAutoTar->CheckTagliaExtraIniettate : nullptr;
    if (extraCut)
        extraCut->setEnabled(changeover::ExtraInjectionCutOffered(dm));
    // Hot start, valvetronik and MultiAir are offered to an ECU with the recent options or with
    // the particular feature; Start & Stop depends on its own feature alone.
    CheckPartenzaGasCaldo->setEnabled(recentOptions || dm.HasHotGasStart());
    CheckValvetronik->setEnabled(recentOptions || dm.HasValvetronikMultiAir());
    CheckStartAndStop->setEnabled(dm.HasStartAndStop());
    CheckMultiAir->setEnabled(recentOptions || dm.HasValvetronikMultiAir());
    // 21. Their states (nothing written while filling).
    {
        TFilling filling(form.State.FillingControls);
        if (extraCut)
            extraCut->setChecked(dm.GetGeneralFlag2(0));
        CheckPartenzaGasCaldo->setChecked(dm.GetGeneralFlag2(1));
        // Called directly because setChecked does not emit clicked. The flag is up, so the handler
        // writes nothing and merely sets the edit's visibility and value. This also corrects what
        // ShowChangeoverGroup decided earlier from the box's previous state.
        CheckPartenzaGasCaldoClick();  // the temperature edit follows the box
        CheckValvetronik->setChecked(dm.GetGeneralFlag2(2));
        CheckStartAndStop->setChecked(dm.GetGeneralFlag2(12));
        CheckMultiAir->setChecked(dm.GetGeneralFlag2(3));
        const double lowGas = dm.GetDiagnosisTemperature(2);
        // -40 is the stored form of "off". A stored 5 checks the box and shows 5 in the edit; a
        // stored -40 clears the box and hides the edit.
        CheckTempGasBassa->setChecked(lowGas > -40);
        CheckTempGasBassa->setEnabled(dm.HasLowGasTemperature());
        // intPart cuts and does not round, so 12.7 becomes 12. For a negative value its small
        // correction goes downwards: -19.99999999 becomes -20 and not -19.
        EditTempGasBassa->SetIntValue(intPart(lowGas));
        EditTempGasBassa->SetVisible(CheckTempGasBassa->isChecked());
        EditTempGasBassa->setEnabled(CheckTempGasBassa->isEnabled());
    }
    // 22. Emergency starts.
    LabelPartenzeEmergenza->setVisible(true);
    EditPartenzeEmergenza->SetVisible(true);
    EditPartenzeEmergenza->setEnabled(dm.HasEmergencyStarts());
    LabelPartenzeEmergenza->setEnabled(EditPartenzeEmergenza->isEnabled());
    EditPartenzeEmergenza->SetIntValue(intPart(dm.GetParamValue(213)));
    LabelPartenze->setVisible(true);
    // The label stands directly left of the edit, so the two read as one figure: with 2 in
    // parameter 78 and 10 in parameter 213 the page shows "2/" followed by 10.
    LabelPartenze->setText(QString::number(intPart(dm.GetParamValue(78))) + QLatin1Char('/'));
    ButtonPartenze->setVisible(true);
    // 23.
    LabelIstantaneo->setEnabled(model != 93);
    // Another page's check box takes part in the decision. If that page does not exist, the
    // pointer is null and counts as an unchecked box.
    const QAbstractButton *advanced = form.TabBenzina ? form.TabBenzina->CheckModificaSequenza : nullptr;
    // Three conditions must hold together: parameter 226 exists, the other page's box is not
    // checked, and the ECU's sub-version is at least 2.
    EditIstantaneoValue->setEnabled(dm.ParamPresent(226) && !(advanced && advanced->isChecked()) &&
                                    dm.GetEcuSubVersion() >= 2);
    EditIstantaneoValue->SetIntValue(intPart(dm.GetParamElement(226, 2)));
    // 24. The rpm entry only while an acquisition waits for it.
    const bool rpmEntry = ButtonSequenceAcquisition->property("Tag").toInt() == 1;
    // Label and edit share their place with the busy mark and its text, so they must stay hidden
    // unless the button's Tag is 1.
    LabelRpmTachimetro->setVisible(rpmEntry);
    EditRpmTachimetro->SetVisible(rpmEntry);
    // 25.
    MemoNoteConfigExit();
    MemoNoteConfig->setVisible(true);
    // 26.
    PanelSequenceAcquisition->setVisible(model == 93 && dm.HasSequenceAcquisition() && !dm.GetGeneralFlag(18) &&
                                         !dm.GetGeneralFlag2(22));
}

// Shows either the thresholds or the monofuel controls and refills both. TabShow passes true;
// ComboCambioKeyPress passes false after a change of mode, which leaves the visibility of PanelBaf
// alone and re-reads the hot start temperature even while its edit is hidden.
void TTabCambio::ShowChangeoverGroup(bool showBaf)
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    const bool monofuel = dm.GetGeneralFlag(0);
    // 11.
    LabelCambio->setVisible(true);
    ComboCambio->setVisible(true);
    // 12. The threshold group: hidden for a start on gas and in monofuel.
    const bool threshold = !(dm.GetChangeoverMode() == 2 || monofuel);
    // The thresholds need a mode other than 2 and monofuel off. Mode 1 with flag 0 off shows them;
    // the same mode with flag 0 on hides them. The values are filled in either way, so an edit is
    // current when it appears.
    LabelGiriCambio->setVisible(threshold);
    EditGiriCambio->SetVisible(threshold);
    EditGiriCambio->SetValue(dm.GetParamValue(16));
    // 13.
    CheckPartenzaGasCaldo->setVisible(threshold);
    // The temperature needs the feature, a checked box and visible thresholds. During a page show
    // the box still has its earlier state here; step 21 of TabShow settles the edit once the box
    // is filled.
    const bool hotTemp = dm.HasHotGasStartTemperature() && CheckPartenzaGasCaldo->isChecked() && threshold;
    EditTempGasCaldo->SetVisible(hotTemp);
    if (hotTemp || !showBaf)
        EditTempGasCaldo->SetValue(dm.GetParamValue(195));
    // 14.
    if (showBaf)
        PanelBaf->setVisible(dm.HasBafPanel());
    // Element 0 is the engine and element 1 the air, the reverse of their order on the panel.
    EditTMotorePerCambioBaf->SetIntValue(intPart(dm.GetParamElement(244, 0)));
    EditTAriaPerCambioBaf->SetIntValue(intPart(dm.GetParamElement(244, 1)));
    EditRitardoCambioObdBaf->SetIntValue(intPart(dm.GetParamValue(245)));
    // 15.
    LabelTempRiduttore->setVisible(threshold);
    EditTempRiduttore->SetVisible(threshold);
    EditTempRiduttore->SetValue(dm.GetParamValue(15));
    EditTempGasBassa->SetIntValue(intPart(dm.GetDiagnosisTemperature(2)));
    // 16.
    LabelRitardoCambio->setVisible(threshold);
    EditRitMin->SetVisible(threshold);
    // The delay is stored in two bytes, the high one in parameter 178 and the low one in 17. With
    // 1 and 44 the edit shows 1 * 256 + 44 = 300. EditRitMinKeyPress splits it the same way.
    EditRitMin->SetIntValue(intPart(dm.GetParamValue(178) * 256 + dm.GetParamValue(17)));
    // 17.
    PanelParametriCambio->setVisible(threshold);
    LabelSovrapposizione->setVisible(threshold);
    EditSovrapposizione->SetVisible(threshold);
    EditSovrapposizione->SetValue(dm.GetParamValue(109));
    // 18.
    LabelCicchetto->setVisible(monofuel);
    EditCicchetto->SetVisible(monofuel);
    EditCicchetto->SetValue(dm.GetParamValue(110));
    // 19. Monofuel start-up: its panel (and the choice of the filter panel
    //     with the radio buttons) only in monofuel.
    if (dm.Personalisation().HasPersFeature(0x400) || dm.Personalisation().HasPersFeature(0x200)) {
        // Feature 0x200 alone gives the start-up panel without a choice; 0x400 adds the radio
        // buttons. With neither, this block is skipped and the controls keep the hidden state they
        // were built with.
        PanelMonofuel->setVisible(monofuel);
        const bool radios = dm.Personalisation().HasPersFeature(0x400) && monofuel;
        RadioMonofuel1->setVisible(radios);
        RadioMonofuel2->setVisible(radios);
        if (monofuel)
            RadioMonofuel1->setChecked(true);  // the panel shown is the start-up one
    }
    if (!monofuel)
        PanelMonofuel2->hide();  // never over the thresholds
    EditTempMinMonofuel->SetIntValue(intPart(dm.GetMonofuelTemperature(0)));
    EditTempMaxMonofuel->SetIntValue(intPart(dm.GetMonofuelTemperature(1)));
    // Parameter 105 packs both pairs: elements 0 and 1 are the minimum and maximum of the
    // injections, shown as whole numbers, and 2 and 3 those of the time, shown with their
    // decimals.
    EditIniettateMinMonofuel->SetIntValue(intPart(dm.GetParamElement(105, 0)));
    EditIniettateMaxMonofuel->SetIntValue(intPart(dm.GetParamElement(105, 1)));
    EditTempoMinMonofuel->SetValue(dm.GetParamElement(105, 2));
    EditTempoMaxMonofuel->SetValue(dm.GetParamElement(105, 3));
    EditGiriFiltro->SetIntValue(intPart(dm.GetParamValue(48)));
    EditTempoFiltro->SetValue(dm.GetParamValue(98));
    EditAttivitaFiltro->SetIntValue(intPart(dm.GetParamValue(108)));
}

// ---- handlers ------------------------------------------------------------------

void TTabCambio::ConnectHandlers()
{
    // Enter with the list closed.
    auto onEnter = [this](TKeyComboBox *combo, void (TTabCambio::*handler)()) {
        // Choosing an entry writes nothing by itself; the handler runs on Enter (character 13).
        // While the list is open, Enter belongs to the list and is ignored here. The captures are
        // copies, because the callback outlives this local lambda.
        combo->OnKeyPress = [this, combo, handler](QObject *, QChar &k) {
            if (k.unicode() == 13 && !combo->DroppedDown())
                (this->*handler)();
        };
    };
    onEnter(ComboCambio, &TTabCambio::ComboCambioKeyPress);
    onEnter(ComboSegnaleGiri, &TTabCambio::ComboSegnaleGiriKeyPress);
    onEnter(ComboAccensione, &TTabCambio::ComboAccensioneKeyPress);
    onEnter(ComboCilindri, &TTabCambio::ComboCilindriKeyPress);
    // Set up by hand because onEnter takes a member function of the page, while the fuel's handler
    // is a free function.
    ComboCarburante->OnKeyPress = [this](QObject *, QChar &k) {
        if (k.unicode() == 13 && !ComboCarburante->DroppedDown())
            changeover::ComboCarburanteKeyPress(ChangeoverScreen(), ChangeoverControls());
    };
    onEnter(ComboFullGroup, &TTabCambio::ComboFullGroupKeyPress);
    onEnter(ComboRiduttore, &TTabCambio::ComboRiduttoreKeyPress);
    onEnter(ComboTipoIniettore, &TTabCambio::ComboTipoIniettoreKeyPress);

    auto editEnter = [](TNumericEdit *edit, std::function<void()> handler) {
        // The handler is captured by value: the key callback runs long after the parameters of
        // editEnter are gone, and a reference would dangle.
        edit->OnKeyPress = [handler](QObject *, QChar &k) {
            if (k.unicode() == 13)
                handler();
        };
    };
    editEnter(EditRitMin, [this] { EditRitMinKeyPress(); });
    editEnter(EditTempMinMonofuel, [this] { EditTempMonofuelKeyPress(EditTempMinMonofuel); });
    editEnter(EditTempMaxMonofuel, [this] { EditTempMonofuelKeyPress(EditTempMaxMonofuel); });
    editEnter(EditTempGasBassa, [this] { EditTempGasBassaKeyPress(); });
    editEnter(EditPartenzeEmergenza, [this] { EditPartenzeEmergenzaKeyPress(); });
    editEnter(EditIstantaneoValue, [this] { EditIstantaneoValueKeyPress(); });
    editEnter(EditRiduttore, [this] { EditRiduttoreKeyPress(); });
    EditRiduttore->OnEnter = [this](QObject *) { EditRiduttoreEnter(); };
    EditRiduttore->OnExit = [this](QObject *) { EditRiduttoreExit(); };
    EditCodeIniettore->OnKeyPress = [](QObject *, QChar &) {};  // hidden; writes nothing
    // This edit is looked up by name on the form; when the lookup gives null, nothing is
    // connected. Its handler belongs to the form.
    if (TNumericEdit *low = Form().Named<TNumericEdit>("EditBassaPressione"))
        editEnter(low, [this] { Form().EditBassaPressioneKeyPress(); });

    // clicked is emitted for a user's action and not by setChecked, so filling the boxes in
    // TabShow does not start these handlers.
    connect(CheckSegnaleGiri, &QCheckBox::clicked, this, [this] { CheckSegnaleGiriClick(); });
    connect(CheckPartenzaGasCaldo, &QCheckBox::clicked, this, [this] { CheckPartenzaGasCaldoClick(); });
    connect(CheckValvetronik, &QCheckBox::clicked, this, [this] { CheckValvetronikClick(); });
    connect(CheckStartAndStop, &QCheckBox::clicked, this, [this] { CheckStartAndStopClick(); });
    connect(CheckTempGasBassa, &QCheckBox::clicked, this, [this] { CheckTempGasBassaClick(); });
    connect(CheckMultiAir, &QCheckBox::clicked, this, [this] { CheckMultiAirClick(); });
    // r is copied into each lambda, so that each button passes itself on and its Tag can be read.
    for (QRadioButton *r : {RadioMonofuel1, RadioMonofuel2})
        connect(r, &QRadioButton::clicked, this, [this, r] { RadioMonofuelClick(r); });
    connect(ButtonPartenze, &QPushButton::clicked, this,
            [this] { changeover::ButtonPartenzeClick(ChangeoverScreen(), ChangeoverControls()); });
    connect(ButtonReset, &QPushButton::clicked, this, [this] { ButtonResetClick(); });
    connect(EditNameIniettore, &QLineEdit::returnPressed, this,
            [this] { changeover::EditNameIniettoreKeyPress(ChangeoverScreen(), ChangeoverControls()); });
    // QPlainTextEdit has no signal for losing the focus, so the memo's events are watched through
    // eventFilter.
    MemoNoteConfig->installEventFilter(this);
}

// Returning true ends the event before the memo sees it. Events that the changeover function does
// not take, and those of other watched objects, go on to the base class.
bool TTabCambio::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MemoNoteConfig && changeover::MemoNoteConfigEvent(ChangeoverScreen(), ChangeoverControls(), event))
        return true;
    return TConfigPageBase::eventFilter(watched, event);
}

// Writes the chosen mode when Enter is pressed. An index of -1, with nothing selected, is left
// without a write.
void TTabCambio::ComboCambioKeyPress()
{
    const int index = ComboCambio->currentIndex();
    if (index < 0)
        return;
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    // One row; the notice of the monofuel mode only once the ECU took it.
    TWriteRow writes(dm);
    if (index <= 2) {
        // Modes 0 to 2 take two writes: the mode, then flag 0 off to leave monofuel. Without the
        // second, an ECU in monofuel would stay there and the thresholds would remain hidden.
        writes.Step([&] { return dm.SetChangeoverMode(index); });
        writes.Step([&] { return dm.SetGeneralFlag(0, false); });
    } else {
        // Monofuel is flag 0 alone. The changeover mode is not written, so the stored one is kept
        // underneath.
        writes.Step([&] { return dm.SetGeneralFlag(0, true); });
    }
    if (!writes.Taken())
        pagehandlers::TellRefused(form.PageScreen());
    else if (index > 2)
        form.Dialogs().messageBox(form.MessageText(634), form.windowTitle(), qev::MsgIcon::Information);
    // Runs after a refusal too: the group is laid out from the data module and not from the combo
    // box, so it shows the mode that is really in force.
    ShowChangeoverGroup(false);
}

// A plain forwarder, needed because onEnter binds member functions of the page; the ignition and
// cylinder handlers below are built alike.
void TTabCambio::ComboSegnaleGiriKeyPress()
{
    changeover::ComboSegnaleGiriKeyPress(ChangeoverScreen(), ChangeoverControls());
}

// Writes the setting, restarts the ECU when it was taken, and then locks or frees the two combo
// boxes that depend on the signal. During filling just the last part runs.
void TTabCambio::CheckSegnaleGiriClick()
{
    TFormConfig &form = Form();
    TStreamDati &dm = form.DataModule();
    bool on = CheckSegnaleGiri->isChecked();
    if (!Filling()) {
        // The restart and the notice only for a setting the ECU took.
        if (dm.SetRpmSignalEnabled(on)) {
            // No notice appears when the ECU does not come back from the restart, even though the
            // setting was taken. Otherwise text 978 tells of switching on and 807 of switching
            // off.
            if (dm.ResetEcu() != TStreamDati::TRestart::NotBack)
                form.Dialogs().messageBox(form.MessageText(on ? 978 : 807), form.windowTitle(),
                                          qev::MsgIcon::Information);
        } else {
            // After a refusal the stored setting replaces the click, so that the combo boxes below
            // follow the ECU.
            on = dm.IsRpmSignalEnabled();
            pagehandlers::TellRefused(form.PageScreen());
        }
    }
    // Same rule as in TabShow: without the check feature, the combo boxes stay enabled whatever
    // the box says.
    const bool enabled = on || !dm.HasRpmSignalCheck();
    ComboSegnaleGiri->setEnabled(enabled);
    ComboAccensione->setEnabled(enabled);
}

void TTabCambio::ComboAccensioneKeyPress()
{
    changeover::ComboAccensioneKeyPress(ChangeoverScreen(), ChangeoverControls());
}

void TTabCambio::ComboCilindriKeyPress()
{
    changeover::ComboCilindriKeyPress(ChangeoverScreen(), ChangeoverControls());
}

void TTabCambio::EditRitMinKeyPress()
{
    TStreamDati &dm = Form().DataModule();
    // The number is read once and both bytes are cut from this copy: 300 gives 300 % 256 = 44 for
    // parameter 17 and 300 / 256 = 1 for parameter 178.
    const int n = EditRitMin->GetIntValue();
    // Low byte, then high byte: one row.
    TWriteRow writes(dm);
    writes.Step([&] { return dm.SetParamValue(17, n % 256); });
    writes.Step([&] { return dm.SetParamValue(178, n / 256); });
    // The edit is put right from the data module before the refusal is told, so the user already
    // sees the stored delay when the message appears.
    EditRitMin->SetIntValue(intPart(dm.GetParamValue(17) + dm.GetParamValue(178) * 256));
    if (!writes.Taken())
        pagehandlers::TellRefused(Form().PageScreen());
}

// Serves the minimum and the maximum edit; the sender's Tag says which temperature is meant. A
// refusal brings no message here, just the stored value back in the edit.
void TTabCambio::EditTempMonofuelKeyPress(TNumericEdit *sender)
{
    TStreamDati &dm = Form().DataModule();
    const int which = sender->property("Tag").toInt();
    // Taken or not, the edit shows what the ECU holds.
    TWriteRow write(dm);
    write.Step([&] { return dm.SetMonofuelTemperature(which, sender->GetValue()); });
    sender->SetIntValue(intPart(dm.GetMonofuelTemperature(which)));
}

// Each panel is set from the same Tag, so one appears as the other goes; they lie in the same
// rectangle and must not show together.
void TTabCambio::RadioMonofuelClick(QRadioButton *sender)
{
    const int tag = sender->property("Tag").toInt();
    PanelMonofuel->setVisible(tag == 0);
    PanelMonofuel2->setVisible(tag == 1);
}

// Runs for a click and, called by TabShow, during filling. A click writes flag 1 and then
// parameter 195; filling skips both and just refreshes the temperature edit.
void TTabCambio::CheckPartenzaGasCaldoClick()
{
    TStreamDati &dm = Form().DataModule();
    bool on = CheckPartenzaGasCaldo->isChecked();
    // The flag, then the temperature: one row.
    TWriteRow writes(dm);
    if (!Filling())
        writes.Step([&] { return dm.SetGeneralFlag2(1, on); });
    // If the flag was refused, the edit's visibility must follow the stored flag and not the
    // click.
    if (!writes.Taken())
        on = dm.GetGeneralFlag2(1);
    // The box's own hidden state counts too: ShowChangeoverGroup hides it when the thresholds do
    // not apply, and the temperature must not appear without it.
    EditTempGasCaldo->SetVisible(dm.HasHotGasStartTemperature() && on && !CheckPartenzaGasCaldo->isHidden());
    // Every click puts the temperature back to 60 °C, checked or not.
    if (!Filling())
        writes.Step([&] { return dm.SetParamValue(195, 60); });
    // Read back after the write, so the edit shows 60 when it was taken and the old temperature
    // when it was not.
    EditTempGasCaldo->SetValue(dm.GetParamValue(195));
    if (!writes.Taken())
        pagehandlers::TellRefused(Form().PageScreen());
}

// An engine option's box clicked: its flag written; the notice that the
// option is on (715) only when the ECU took it, else the refusal (the box
// then shows the flag the ECU holds).
static void writeEngineOption(TFormConfig &form, int flag, bool on)
{
    // Switching an option off stays silent when the ECU takes it; a message comes for a refusal or
    // for an option switched on.
    if (!form.DataModule().SetGeneralFlag2(flag, on))
        pagehandlers::TellRefused(form.PageScreen());
    else if (on)
        form.Dialogs().messageBox(form.MessageText(715), form.windowTitle(), qev::MsgIcon::Information);
}

void TTabCambio::CheckValvetronikClick()
{
    if (!Filling())
        writeEngineOption(Form(), 2, CheckValvetronik->isChecked());
}

void TTabCambio::CheckStartAndStopClick()
{
    if (!Filling())
        writeEngineOption(Form(), 12, CheckStartAndStop->isChecked());
}

// There is no separate flag for this option; the temperature carries it. Checking the box writes 0
// and shows the edit with 0, clearing it writes -40 and hides the edit. A temperature entered
// earlier is therefore not kept across off and on.
void TTabCambio::CheckTempGasBassaClick()
{
    TStreamDati &dm = Form().DataModule();
    bool on = CheckTempGasBassa->isChecked();
    // -40 °C is what the page reads back as switched off.
    if (!Filling() && !dm.SetDiagnosisTemperature(2, on ? 0 : -40)) {
        // Same test as in TabShow. After a refused click, the box and the edit's visibility both
        // go back to the stored state.
        on = dm.GetDiagnosisTemperature(2) > -40;  // what the ECU holds
        ShowStored(CheckTempGasBassa, on);
    }
    EditTempGasBassa->SetIntValue(intPart(dm.GetDiagnosisTemperature(2)));
    EditTempGasBassa->SetVisible(on);
}

// Writes the entered temperature over the one that CheckTempGasBassaClick set, then shows what is
// stored. A refusal is seen only by the old number returning.
void TTabCambio::EditTempGasBassaKeyPress()
{
    TStreamDati &dm = Form().DataModule();
    TWriteRow write(dm);
    write.Step([&] { return dm.SetDiagnosisTemperature(2, EditTempGasBassa->GetValue()); });
    EditTempGasBassa->SetIntValue(intPart(dm.GetDiagnosisTemperature(2)));
}

// Stores the number of starts allowed in parameter 213, the figure after the slash. The count
// before it, parameter 78, is not touched.
void TTabCambio::EditPartenzeEmergenzaKeyPress()
{
    TStreamDati &dm = Form().DataModule();
    TWriteRow write(dm);
    write.Step([&] { return dm.SetParamValue(213, EditPartenzeEmergenza->GetValue()); });
    EditPartenzeEmergenza->SetIntValue(intPart(dm.GetParamValue(213)));
}

void TTabCambio::EditIstantaneoValueKeyPress()
{
    TStreamDati &dm = Form().DataModule();
    TWriteRow writes(dm);
    // Element 0 is cleared in the same row, before the entered number goes to element 2. The page
    // reads back element 2 alone, so a refusal of the first write shows up through Taken and not
    // in the edit.
    writes.Step([&] { return dm.SetParamElement(226, 0, 0); });
    writes.Step([&] { return dm.SetParamElement(226, 2, EditIstantaneoValue->GetValue()); });
    EditIstantaneoValue->SetIntValue(intPart(dm.GetParamElement(226, 2)));
    if (!writes.Taken())
        pagehandlers::TellRefused(Form().PageScreen());
}

// TabShow calls this as well, during step 25, so it has to work without the memo ever having had
// the focus.
void TTabCambio::MemoNoteConfigExit()
{
    changeover::MemoNoteConfigExit(ChangeoverScreen(), ChangeoverControls());
}
