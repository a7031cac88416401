// MAPPA, CORREZIONI, GAS/BENZINA, FILTRO, INIETTORI, MODIFICA CALIBR and TEST
// of the liquid-injection screen.
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "GridReference.h"
#include "GridWorkingPoint.h"
#include "LiqPages.h"
#include "PageKit.h"
#include "QevDrawGrid.h"
#include "QevGrid.h"
#include "QevPacketData.h"
#include "ValueEditEx.h"
#include "iodata.h"

using namespace pagekit;

namespace liq {

// Pressure runs along the columns of the map and petrol injection time along its rows. The map's
// panel ends at 8 + 516 = 524 and the correctors' strip takes 530 to 570, so both fit the page
// height of 577 without scrolling.
TTabKCoefficienti::TTabKCoefficienti(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::KCoefficienti, "TabKCoefficienti", "ScrollBoxMappa", "MAPPA", parent)
{
    QWidget *c = Content();
    TPanelImage *p = panel(c, "PanelMappa", 8, 8, 854, 516);
    label(p, "LabelRefPressMap", QStringLiteral("bar"), 8, 6, 60);
    label(p, "LabelRefTempiMap", QStringLiteral("ms"), 8, 28, 60);
    constexpr int cols = 17, rows = 17, cw = 46, rh = 27;
    DrawGridInjPressureFactor = AddMapGrid(p, "DrawGridInjPressureFactor", cols, rows, cw, rh, 8, 50);
    DrawGridInjPressureFactor->SetData(dm.CoeffInjPressure);
    // The grid may have no reference or working-point object, so each one is tested before use.
    // The axes come from data items of their own, separate from the map's cells.
    if (TGridReference *r = DrawGridInjPressureFactor->ColReferences())
        r->SetData(dm.RifPressPfZerpa);
    if (TGridReference *r = DrawGridInjPressureFactor->RowReferences())
        r->SetData(dm.RifTInjPfZerpa);
    // The working point follows the live pressure and petrol time. Its horizontal and vertical
    // items must match the quantities of the column and row references above, or the mark would
    // stand over the wrong cell.
    if (TGridWorkingPoint *wp = DrawGridInjPressureFactor->WorkingPoint()) {
        wp->SetHorizontalPosition(dm.ValorePressione);
        wp->SetVerticalPosition(dm.TInjBenz);
    }
    DrawGridInjPressureFactor->resize(838, 460);

    // The OBD corrections: slow and fast, bank 1 (and bank 2 beside its
    // picture when the ECU has two).
    PanelCorrettori = panel(c, "PanelCorrettori", 8, 530, 670, 40);
    QWidget *k = PanelCorrettori;
    label(k, "LabelCorrSlow", QStringLiteral("Correttore lento"), 10, 9, 150);
    ImageCorrSlow0 = picture(k, "ImageCorrSlow0", 160, 11, 14, 18);
    LabCorrSlow0 = label(k, "LabCorrSlow0", QStringLiteral("n.d."), 178, 9, 54);
    LabCorrSlow1 = label(k, "LabCorrSlow1", QStringLiteral("n.d."), 236, 9, 54);
    label(k, "LabelCorrFast", QStringLiteral("Correttore veloce"), 300, 9, 150);
    ImageCorrFast0 = picture(k, "ImageCorrFast0", 450, 11, 14, 18);
    LabCorrFast0 = label(k, "LabCorrFast0", QStringLiteral("n.d."), 468, 9, 54);
    LabCorrFast1 = label(k, "LabCorrFast1", QStringLiteral("n.d."), 526, 9, 54);
    // A widget hidden explicitly stays hidden when its page is shown, so the bank 2 values need a
    // show call of their own. The bank 1 values are visible from the start and read "n.d." until
    // they are set.
    for (QLabel *l : {LabCorrSlow1, LabCorrFast1})
        l->hide();
    LabelOpenLoop = label(k, "LabelOpenLoop", QStringLiteral("OPEN LOOP"), 586, 9, 80);
    LabelOpenLoop->hide();
    // The button's parent is the page content and not PanelCorrettori, so it stays on screen when
    // TabShow hides that panel for model 93.
    ButtonAzzeraMappa = button(c, "ButtonAzzeraMappa", QStringLiteral("Azzera mappa"), 686, 532, 176, 36);
}

void TTabKCoefficienti::TabShow()
{
    // Runs at each showing, so a change of ECU model is picked up the next time the tab opens. It
    // replaces the base handler without calling it: a function stored in OnShow does not run for
    // this page.
    PanelCorrettori->setVisible(Dm().GetEcuModelCode() != 93);
}

TTabCorrezioni::TTabCorrezioni(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::Correzioni, "TabCorrezioni", "ScrollBoxCorrezioni", "CORREZIONI", parent)
{
    QWidget *c = Content();
    // The page fits its design area without scrolling: the times in two rows
    // over the whole width, the general factor's grid with its chart below,
    // then the battery offset and the cold-cranking factor side by side.
    constexpr int margin = 8, gap = 8, right = kPageWidth - margin;
    // The full width is 862 - 8 = 854 and the half width (854 - 8) / 2 = 423. The right-hand half
    // therefore starts at 8 + 423 + 8 = 439 and ends at 862, flush with the panels above it.
    constexpr int fullWidth = right - margin;
    constexpr int halfWidth = (fullWidth - gap) / 2;

    // Dead times (first row) and extra injections (second), gas on the left,
    // petrol (shown by the edition) on the right.
    PanelOffset = panel(c, "PanelOffset", margin, margin, fullWidth, 70);
    // Each row names the members to fill through pointers to members, so one loop creates the four
    // label and edit pairs and stores them. `bound` tells whether the edit takes its precision,
    // limits and unit from the vehicle screen's table or the fixed ones in the loop.
    const struct {
        QLabel *TTabCorrezioni::*label;
        TNumericEdit *TTabCorrezioni::*edit;
        const char *labelName, *editName, *caption;
        bool bound;
        int column, row;
    } rows[] = {
        {&TTabCorrezioni::LabelTempoMortoGas, &TTabCorrezioni::EditTempoMortoGas, "LabelTempoMortoGas",
         "EditTempoMortoGas", "Tempo morto gas", false, 0, 0},
        {&TTabCorrezioni::LabelTempoMortoBenz, &TTabCorrezioni::EditTempoMortoBenz, "LabelTempoMortoBenz",
         "EditTempoMortoBenz", "Tempo morto benzina", false, 1, 0},
        {&TTabCorrezioni::LabelExtraIniettate2, &TTabCorrezioni::EditTempoGasExtra, "LabelExtraIniettate2",
         "EditTempoGasExtra", "Extra-iniettate gas", true, 0, 1},
        {&TTabCorrezioni::LabelExtraIniettate, &TTabCorrezioni::EditTempoBenzExtra, "LabelExtraIniettate",
         "EditTempoBenzExtra", "Extra-iniettate benzina", true, 1, 1},
    };
    for (const auto &r : rows) {
        // Column 1 starts at 14 + 427 = 441 and its edit at 441 + 256 = 697. Row 1 lies at 10 + 30
        // = 40, inside the panel's height of 70.
        const int x = 14 + r.column * (fullWidth / 2), y = 10 + r.row * 30;
        this->*r.label = label(PanelOffset, r.labelName, QString::fromUtf8(r.caption), x, y, 250);
        this->*r.edit = r.bound ? AddBoundEdit(PanelOffset, r.editName, x + 256, y, 60)
                                : AddEdit(PanelOffset, r.editName, x + 256, y, 60, 0.02, 0, 5, QStringLiteral("ms"));
    }

    // The general factor by petrol time.
    int y = PanelOffset->geometry().bottom() + 1 + gap;
    // QRect::bottom() is top + height - 1, hence the + 1 in each step of y. The first panel covers
    // 8 to 77, so this one starts at 77 + 1 + 8 = 86.
    TPanelImage *p = panel(c, "PanelInjGeneralFactor", margin, y, fullWidth, 90);
    heading(p, "LabelInjGeneralFactor", QStringLiteral("Fattore generale iniezione"), 14, 6, 500);
    label(p, "LabelRifInjGeneralFactor", QStringLiteral("ms"), 14, 42, 40);
    DrawGridInjGeneralFactor = AddMapGrid(p, "DrawGridInjGeneralFactor", 17, 2, 46, 24, 60, 30);
    DrawGridInjGeneralFactor->SetData(dm.CoeffInjGeneralFactor);
    if (TGridReference *r = DrawGridInjGeneralFactor->ColReferences())
        r->SetData(dm.RifInjGeneralFactor);
    // The factor depends on petrol time alone, so there is no second axis to label and the row
    // references are hidden. The working point below likewise gets only a horizontal item.
    if (TGridReference *r = DrawGridInjGeneralFactor->RowReferences())
        r->SetVisible(false);
    if (TGridWorkingPoint *wp = DrawGridInjGeneralFactor->WorkingPoint())
        wp->SetHorizontalPosition(dm.TInjBenz);
    DrawGridInjGeneralFactor->resize(fullWidth - 60 - 14, 54);

    // Its chart (the screen puts it in).
    y = p->geometry().bottom() + 1 + gap;
    // The height of the lower panels is fixed first, because the chart takes whatever is left
    // between them and the grid. With y = 184 that is 577 - 8 - 124 - 8 - 184 = 253. Raising this
    // value or the height of a panel above shrinks the chart by as much.
    constexpr int lowerHeight = 124;
    PanelChartGeneralFactor =
        panel(c, "PanelChartGeneralFactor", margin, y, fullWidth, kPageHeight - margin - lowerHeight - gap - y);

    // The offset by battery voltage.
    y = PanelChartGeneralFactor->geometry().bottom() + 1 + gap;
    // Shared by the two lower panels, which keeps their grids aligned: the grid starts at 14 + 28
    // = 42, after the unit label, and is 423 - 42 - 10 = 371 wide.
    constexpr int unitWidth = 28, gridLeft = 14 + unitWidth, gridWidth = halfWidth - gridLeft - 10;
    p = panel(c, "PanelOffsetVBatt", margin, y, halfWidth, lowerHeight);
    heading(p, "LabelOffsetVBatt", QStringLiteral("Offset tensione batteria"), 14, 6, halfWidth - 28);
    label(p, "LabelRifOffsetVBatt", QStringLiteral("V"), 14, 42, unitWidth - 4);
    DrawGridOffsetVBatt = AddMapGrid(p, "DrawGridOffsetVBatt", 9, 2, 60, 24, gridLeft, 30);
    DrawGridOffsetVBatt->SetData(dm.CoeffOffsetVBat);
    if (TGridReference *r = DrawGridOffsetVBatt->ColReferences())
        r->SetData(dm.RifOffsetVBat);
    if (TGridReference *r = DrawGridOffsetVBatt->RowReferences())
        r->SetVisible(false);
    // The mark moves with the live battery voltage, the quantity the column references carry.
    if (TGridWorkingPoint *wp = DrawGridOffsetVBatt->WorkingPoint())
        wp->SetHorizontalPosition(dm.TensioneBatteria);
    DrawGridOffsetVBatt->resize(gridWidth, 54);

    // The cold-cranking fuel factor by temperature, and the emergency start.
    p = panel(c, "PanelColdCranking", margin + halfWidth + gap, y, halfWidth, lowerHeight);
    heading(p, "LabelColdCrankingFuelFactor", QStringLiteral("Fattore carburante avviamento a freddo"), 14, 6,
            halfWidth - 28);
    label(p, "LabelRifColdCrankingFuelFactor", QString::fromUtf8("°C"), 14, 42, unitWidth - 4);
    GridColdCrankingFuelFactor = AddMapGrid(p, "GridColdCrankingFuelFactor", 10, 2, 54, 24, gridLeft, 30);
    GridColdCrankingFuelFactor->SetData(dm.CoeffColdCrankingFuel);
    if (TGridReference *r = GridColdCrankingFuelFactor->RowReferences())
        r->SetVisible(false);
    GridColdCrankingFuelFactor->resize(gridWidth, 54);
    // This editor is tied directly to its data item and is not among NumericEdits(). The caption
    // takes 292 pixels, so the field runs from 306 to 362 within the panel's 423.
    EditTimeEmergStartInj =
        AddValueEdit(p, "EditTimeEmergStartInj", QStringLiteral("Tempo iniezione avviamento emergenza"),
                     QStringLiteral("ms"), dm.TimeEmergStartInj, 14, 92, 292, 56);
}

// Two panels side by side: the sequence on the left, ending at 428, and from 436 the protection
// and return settings, which are generated from a table.
TTabBenzina::TTabBenzina(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::Benzina, "TabBenzina", "ScrollBoxBenzina", "BENZINA", parent)
{
    QWidget *c = Content();
    // The petrol injection sequence.
    TPanelImage *p = panel(c, "PanelSequenza", 8, 8, 420, 216);
    CheckModificaSequenza = plainCheck(p, "CheckModificaSequenza", QStringLiteral("Sequenza avanzata"), 14, 8, 390);
    label(p, "LabelSequenzaBenzina", QStringLiteral("Sequenza iniezione benzina"), 14, 34, 390);
    // The slots' numbers over the petrol and gas rows; the list over a gas
    // cell.
    ImageCellSeq = picture(p, "ImageCellSeq", 0, 0, 36, 24);
    ImageFixedLargeSeq = picture(p, "ImageFixedLargeSeq", 0, 0, 90, 24);
    // One fixed column and one fixed row leave eight columns by two rows for the sequence.
    GridSequenza = AddDrawGrid(p, "GridSequenza", 9, 3, 1, 1, 14, 60, 378, 72);
    // The list starts without entries and, like the grid, hidden; it must be filled before it is
    // shown over a cell. The checkbox for the advanced sequence above stays visible.
    ComboSequenza = combo(p, "ComboSequenza", {}, 14, 120, 32, 19);
    ComboSequenza->hide();
    GridSequenza->hide();
    CheckIstantaneo = plainCheck(p, "CheckIstantaneo", QStringLiteral("Istantaneo"), 14, 156, 390);
    CheckGoToPetrolWhenTGasMin =
        plainCheck(p, "CheckGoToPetrolWhenTGasMin", QStringLiteral("Funz. temporaneo a benzina per tempo gas minimo"),
                   14, 182, 400);
    CheckGoToPetrolWhenTGasMin->hide();

    // The dry-run protection and the return to petrol.
    p = panel(c, "PanelDryRun", 436, 8, 426, 556);
    CheckDryrunProtectionEnable =
        check(p, "CheckDryrunProtectionEnable", QStringLiteral("Protezione funzionamento a secco"), 14, 8, 400);
    // The masked-bit condition and its values are set before the flags item is attached, so the
    // box is fully configured by the time it is given a number that holds more than its own state.
    CheckDryrunProtectionEnable->SetCondition(ccMaskedBit);
    CheckDryrunProtectionEnable->SetConditionValue(1);
    CheckDryrunProtectionEnable->SetCheckedValue(1);
    CheckDryrunProtectionEnable->SetValue(dm.GeneralFlagsZerpa0);
    // One row makes one value editor, tied to the item in its last column. An empty unit makes
    // AddValueEdit leave the unit label out. The texts are decoded as UTF-8 because one caption
    // has an accented letter.
    const struct {
        const char *name, *caption, *unit;
        TQevNumber *item;
    } rows[] = {
        {"EditDeltaPressione", "Delta pressione", "mbar", dm.PressDryRunDrop},
        {"EditIntervalloCampPress", "Intervallo campionamento pressione", "s", dm.TimeSamplePressDrop},
        {"EditNumIntervalliPressDrop", "Numero intervalli", "", dm.NumSamplePressDrop},
        {"EditLevSensThres", "Soglia sensore livello", "", dm.LevSensThres},
        {"EditPeriodTimeRetGas", "Periodo ritorno a gas", "s", dm.PeriodTimeRetGas},
        {"EditMaxRetDryRun", "Massimo ritorni per secco", "", dm.MaxRitornoDryRun},
        {"EditTempoRitornoDef", "Tempo ritorno definitivo", "s", dm.TempoRitornoDef},
        {"EditRitornoForzatoBenz", "Ritardo ritorno forzato benzina", "s", dm.RitardoRitornoForzBenz},
        {"EditGiriMinFunzGas", "Giri min funzionamento gas", "rpm", dm.GiriMinFunzGas},
        {"EditGiriMaxFunzGas", "Giri max funzionamento gas", "rpm", dm.GiriMaxFunzGas},
        {"EditPressMaxRetGas", "Pressione max funzionamento gas", "mbar", dm.PressMaxFunzGas},
        {"EditPressMinRetGas", "Pressione min funzionamento gas", "mbar", dm.PressMinFunzGas},
        {"EditRitardoRitornoBenz", "Ritardo ritorno benzina", "s", dm.RitardoRitornoBenz},
        {"EditTempSpegnimentoReleGas", "Tempo spegnimento relé gas", "s", dm.TempoSpegnimentoReleGas},
        {"EditIsteresiGiri", "Isteresi giri", "rpm", dm.IsteresiGiriZerpa},
        {"EditIsteresiPress", "Isteresi pressione", "mbar", dm.IsteresiPressZerpa},
    };
    // The sixteen rows start at 38 and step by 32, so the last one lies at 38 + 15 * 32 = 518 in a
    // panel 556 high. One more would start at 550 and be cut off, so a new row needs a smaller
    // step or a taller panel.
    int y = 38;
    for (const auto &r : rows) {
        // ValueEdits keeps the order of the table, so moving a row changes an editor's index as
        // well as its place. NumericEdits() does not contain these editors.
        ValueEdits << AddValueEdit(p, r.name, QString::fromUtf8(r.caption), QString::fromUtf8(r.unit), r.item, 14, y,
                                   280, 60);
        y += 32;
    }
}

TTabFiltroBenzina::TTabFiltroBenzina(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::FiltroBenzina, "TabFiltroBenzina", "ScrollBoxFiltroBenzina", "FILTRO", parent)
{
    QWidget *c = Content();
    PanelImageFiltro = panel(c, "PanelImageFiltro", 8, 8, 854, 560);
    heading(PanelImageFiltro, "LabelMappaFiltroBenzina", QStringLiteral("Mappa filtro benzina"), 14, 6, 600);
    // Both grids start with a single data cell beside one fixed row and one fixed column. The
    // filter map ends at 34 + 420 = 454 and the release row at 462 + 50 = 512, which leaves the
    // line at 524 free for the upper time.
    DrawGridFiltro = AddDrawGrid(PanelImageFiltro, "DrawGridFiltro", 2, 2, 1, 1, 14, 34, 800, 420);
    DrawGridSgancio = AddDrawGrid(PanelImageFiltro, "DrawGridSgancio", 2, 2, 1, 1, 14, 462, 800, 50);
    DrawGridSgancio->hide();
    LabelTInjSup22 = label(PanelImageFiltro, "LabelTInjSup22", QStringLiteral("Tempo iniezione superiore del filtro"), 14, 524, 300);
    EditTInjSup22 = AddEdit(PanelImageFiltro, "EditTInjSup22", 320, 524, 60, 0.02, 0.02, 30, QStringLiteral("ms"));
    // Label and edit are separate widgets and are both hidden here, so code that shows one has to
    // show the other too.
    LabelTInjSup22->hide();
    EditTInjSup22->hide();
}

// Lays its controls out on a grid of numbered lines and collects in DriveControls those that start
// hidden, so that the screen can show them in one pass.
TTabIniezione::TTabIniezione(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::Iniezione, "TabIniezione", "ScrollBoxIniettori", "INIETTORI", parent)
{
    QWidget *c = Content();
    TPanelImage *p = panel(c, "PanelIniettori", 8, 8, 520, 470);
    constexpr int lx = 14, lw = 330, fx = 350, pitch = 30;
    auto row = [](int i) { return 12 + i * pitch; };
    LabelTInjBenzMaxPerCambio =
        label(p, "LabelTInjBenzMaxPerCambio", QStringLiteral("T.inj. benzina max per cambio"), lx, row(0), lw);
    EditTInjBenzMaxPerCambio = AddBoundEdit(p, "EditTInjBenzMaxPerCambio", fx, row(0));
    // `drive` puts both the label and the edit of a row into DriveControls. The edit names must
    // exist in the vehicle screen's table, since AddBoundEdit looks them up there.
    const struct {
        const char *label, *edit, *caption;
        bool drive;
    } rows[] = {
        {"LabelTempoMaxCorr", "EditTempoMassimaCorrente", "Tempo massima corrente", false},
        {"LabelTempoInterSpegnimento", "EditTempoInterSpegnimento", "Tempo inter spegnimento", true},
        {"LabelCorrenteCutoff", "EditCorrenteCutoff", "Corrente in cutoff", true},
        {"LabelImpedenzaIniettori", "EditImpedenzaIniettori", "Impedenza iniettori", false},
        {"LabelValPercHoldingCurrent", "EditValPercHoldingCurrent", "Corrente di mantenimento", false},
        {"LabelCorrente", "EditCorrente", "Corrente", false},
        {"LabelAperturaExtra", "EditAperturaExtra", "Apertura extra-iniettate", true},
        {"LabelTMaxExtraInjBenz", "EditTMaxExtraInjBenz", "T. max extra-iniettate benzina", false},
        {"LabelSafeDelay", "EditSafeDelay", "Ritardo di sicurezza", true},
        {"LabelIniezioneContinua", "EditIniezioneContinua", "Iniezione continua", false},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        QLabel *l = label(p, rows[i].label, QString::fromUtf8(rows[i].caption), lx, row(i + 1), lw);
        TNumericEdit *e = AddBoundEdit(p, rows[i].edit, fx, row(i + 1));
        if (rows[i].drive)
            DriveControls << l << e;
    }
    // Beside the row's own edit and its unit, inside the panel with its frame.
    DriveControls << AddBoundEdit(p, "EditParamInj", fx + 120, row(1), 44);
    QCheckBox *maxCurrent =
        plainCheck(p, "CheckTempoMaxCorrente", QStringLiteral("Tempo massima corrente"), lx, row(12), 490);
    QCheckBox *feedback =
        plainCheck(p, "CheckRetroazioneInCorrente", QStringLiteral("Retroazione in corrente"), lx, row(13), 490);
    DriveControls << maxCurrent << feedback;
    plainCheck(p, "CheckIniezioneContinua", QStringLiteral("Iniezione continua"), lx, row(14), 490);
    // By now the list holds eight widgets from the table, EditParamInj and two checkboxes.
    // Anything added to it after this loop would not start hidden.
    for (QWidget *w : DriveControls)
        w->hide();

    // The opening and closing times.
    TPanelImage *t = panel(c, "PanelTempiSviluppo", 536, 8, 332, 100);
    label(t, "LabelTAperturaInj", QStringLiteral("Tempo apertura"), 14, 12, 200);
    // The opening time cannot go below 0.1 ms, whereas the closing time further down may be 0.
    // Neither edit has a member, so both are reached by name through NumericEdit().
    AddEdit(t, "EditAperturaInj", 220, 12, 60, 0.02, 0.1, 20, QStringLiteral("ms"));
    label(t, "LabelTChiusuraInj", QStringLiteral("Tempo chiusura"), 14, 52, 200);
    AddEdit(t, "EditChiusuraInj", 220, 52, 60, 0.02, 0, 20, QStringLiteral("ms"));
    // Shortens the content to the bottom of the taller panel, 8 + 470 = 478, plus a margin of 8.
    // The page then scrolls only when its area is lower than 486, not already below the design
    // height of 577.
    c->resize(kPageWidth, 486);
}

TTabAutoTar::TTabAutoTar(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::AutoTar, "TabAutoTar", "ScrollBoxAutoTar", "MODIFICA CALIBR", parent)
{
    QWidget *c = Content();
    // Top: the OBD options in two columns. Below: the extra injections
    // (left) and the acceleration enrichment (right); for model 93 the OBD
    // panel goes and both move up to its place.
    constexpr int top = 8 + 237;
    // The panel's height is 245 - 16 = 229, so it ends at 237 and leaves 8 pixels before the two
    // panels that start at `top`.
    PanelObd = panel(c, "PanelObd", 8, 8, 854, top - 16);
    QWidget *p = PanelObd;
    label(p, "LabelTipoObd", QStringLiteral("Tipo OBD"), 14, 12, 120);
    // The number in a caption equals the entry's position, with "Auto" at 0 and "None" at 8.
    // Inserting or reordering entries would break that match.
    ComboTipoObd =
        combo(p, "ComboTipoObd",
              {QStringLiteral("Auto"), QStringLiteral("1: ISO9141-2"), QStringLiteral("2: KWP-2000 Fast Init"),
               QStringLiteral("3: KWP-2000 Slow Init"), QStringLiteral("4: CAN 11 bit 500K"),
               QStringLiteral("5: CAN 29 bit 500K"), QStringLiteral("6: CAN 11 bit 250K"),
               QStringLiteral("7: CAN 29 bit 250K"), QStringLiteral("None")},
              140, 12, 250, kCompactFieldHeight);
    LabelCurrObdConnectionType =
        label(p, "LabelCurrObdConnectionType", QStringLiteral("Connessione OBD"), 14, 44, 190);
    LabelCurrObdConnectionTypeResult = label(p, "LabelCurrObdConnectionTypeResult", QString(), 210, 44, 200);
    LabelCurrObdConnectionType->hide();
    LabelCurrObdConnectionTypeResult->hide();
    CheckAdattativita = plainCheck(p, "CheckAdattativita", QStringLiteral("Adattatività"), 14, 74, 400);
    label(p, "LabelTipoCorrettori", QStringLiteral("Tipo correttori"), 14, 102, 400);
    RadioAdattaDiritti = radio(p, "RadioAdattaDiritti", QStringLiteral("Diritti"), 26, 128, 110);
    // The Tag property tells the two choices apart, 0 for straight and 1 for inverted. Both
    // buttons share one parent, so Qt lets only one of them be checked at a time.
    RadioAdattaDiritti->setProperty("Tag", 0);
    note(p, "LabelAdattaNota1", QString(), 140, 130, 270);
    RadioAdattaInvertiti = radio(p, "RadioAdattaInvertiti", QStringLiteral("Invertiti"), 26, 170, 110);
    RadioAdattaInvertiti->setProperty("Tag", 1);
    note(p, "LabelAdattaNota2", QString(), 140, 172, 270);
    constexpr int ox = 430, ow = 410;
    CheckAzzeraErroriObd = plainCheck(p, "CheckAzzeraErroriObd", QStringLiteral("Azzera errori OBD"), ox, 12, ow);
    CheckAzzeraBlackListObd =
        plainCheck(p, "CheckAzzeraBlackListObd", QStringLiteral("Azzera black list OBD"), ox, 42, ow);
    CheckBloccoAdattativitaAlMinimo =
        plainCheck(p, "CheckBloccoAdattativitaAlMinimo", QStringLiteral("Blocco adattatività al minimo"), ox, 72, ow);
    CheckBloccoAdattativitaAlMinimo->hide();
    LabelSogliaGiriPerAdattativita =
        label(p, "LabelSogliaGiriPerAdattativita", QStringLiteral("Soglia giri adattatività"), ox, 104, 250);
    // The threshold runs from 0 to 8000 in steps of 1. It starts hidden along with its label and
    // the idle lock above, and each of the three needs its own show call.
    EditSogliaGiriPerAdattativita = AddEdit(p, "EditSogliaGiriPerAdattativita", ox + 260, 103, 64, 1, 0, 8000);
    LabelSogliaGiriPerAdattativita->hide();
    EditSogliaGiriPerAdattativita->hide();

    // Extra injections.
    PanelExtraInj = panel(c, "PanelExtraInj", 8, top, 420, 160);
    CheckExtraInj = plainCheck(PanelExtraInj, "CheckExtraInj", QStringLiteral("Extra-iniettate"), 14, 8, 390);
    // A plain container for the step buttons, the slider and the time, so that the four can be
    // shown, hidden or disabled with one call. Their coordinates are relative to it, not to the
    // panel around it.
    PanelTrackInj = new QWidget(PanelExtraInj);
    PanelTrackInj->setObjectName(QStringLiteral("PanelTrackInj"));
    PanelTrackInj->setGeometry(4, 34, 410, 44);
    ButtonMinusExtraInj = pushButton(PanelTrackInj, "ButtonMinusExtraInj", QStringLiteral("-"), 8, 6, 32, 30);
    TrackBarExtraInj = trackBar(PanelTrackInj, "TrackBarExtraInj", 0, 18, 48, 8, 200);
    ButtonPlusExtraInj = pushButton(PanelTrackInj, "ButtonPlusExtraInj", QStringLiteral("+"), 256, 6, 32, 30);
    EditTempoExtrainiettate =
        AddEdit(PanelTrackInj, "EditTempoExtrainiettate", 300, 9, 56, 0.02, 0, 3.6, QStringLiteral("ms"));
    // Disabled, so the user cannot type in it: the time is for reading, and code can still set it.
    EditTempoExtrainiettate->setEnabled(false);
    CheckTagliaExtraIniettate =
        plainCheck(PanelExtraInj, "CheckTagliaExtraIniettate", QStringLiteral("Taglia extra-iniettate"), 14, 86, 390);
    label(PanelExtraInj, "LabelRiconoscimentoExtrainiettate", QStringLiteral("Riconoscimento extra-iniettate"), 14,
          120, 270);
    // Its parameter, 156, is the one that EditTMaxExtraInjBenz on the injectors' page also edits,
    // so a change made in either place concerns the same value.
    EditRiconoscimentoExtrainiettate = AddBoundEdit(PanelExtraInj, "EditRiconoscimentoExtrainiettate", 290, 119, 60);

    // Enrichment in acceleration.
    PanelArricchimentoAcc = panel(c, "PanelArricchimentoAcc", 436, top, 426, 90);
    heading(PanelArricchimentoAcc, "LabelArricchimento", QStringLiteral("Arricchimento in accelerazione"), 14, 8, 350);
    ShapeArricchimentoOn = shape(PanelArricchimentoAcc, "ShapeArricchimentoOn", 380, 10, 18, 18, stEllipse);
    ShapeArricchimentoOn->SetBrushColor(colour(0x00B000));
    ShapeArricchimentoOn->hide();
    ButtonMinus = pushButton(PanelArricchimentoAcc, "ButtonMinus", QStringLiteral("-"), 14, 44, 32, 30);
    // The range is symmetric, so 0 sits in the middle and the correction can go either way. The
    // slider covers 54 to 364, which leaves 8 pixels to the button on each side.
    TrackBarArricchimento = trackBar(PanelArricchimentoAcc, "TrackBarArricchimento", -50, 50, 54, 46, 310);
    ButtonPlus = pushButton(PanelArricchimentoAcc, "ButtonPlus", QStringLiteral("+"), 372, 44, 32, 30);
}

TTabTest::TTabTest(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::Test, "TabTest", "ScrollBoxTest", "TEST", parent)
{
    QWidget *c = Content();
    PanelImageTest = panel(c, "PanelImageTest", 8, 8, 854, 560);
    // One fixed column and no fixed row, so ten columns and all three rows hold data.
    DrawGridTest = AddDrawGrid(PanelImageTest, "DrawGridTest", 11, 3, 1, 0, 40, 20, 740, 120);
    // These four edits have no members: the screen finds them by object name through
    // NumericEdit(). Their names also stand in the list LiqUnboundSharedEdits() returns, so
    // renaming one here means renaming it there. The first two limits are the largest values of 16
    // and 8 bits.
    AddEdit(PanelImageTest, "EditTestWord", 40, 180, 80, 1, 0, 65535);
    AddEdit(PanelImageTest, "EditTestByte", 200, 180, 80, 1, 0, 255);
    AddEdit(PanelImageTest, "EditTestTempo", 360, 180, 80, 1, 0, 255);
    AddEdit(PanelImageTest, "EditRiccoForzato", 520, 180, 80, 0.02, 0, 1, QStringLiteral("V"));
    // Unlike the four edits above, these editors are tied straight to data items and are not found
    // by NumericEdit(). The caption takes 120 pixels, which puts the fields at 40 + 120 = 160.
    AddValueEdit(PanelImageTest, "ValueEditEx5", QStringLiteral("Dummy 1"), QString(), dm.Dummy1, 40, 230, 120);
    AddValueEdit(PanelImageTest, "ValueEditEx8", QStringLiteral("Dummy 2"), QString(), dm.Dummy2, 40, 262, 120);
    AddValueEdit(PanelImageTest, "ValueEditEx14", QStringLiteral("Dummy 4"), QString(), dm.Dummy4, 40, 294, 120);
}

}  // namespace liq
