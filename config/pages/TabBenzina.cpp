/*
 * Builds the petrol page's widgets in code with the pagekit helpers, at fixed pixel positions, and
 * keeps the pointers in the page's members. The Tag numbers given out here are the link to the
 * handlers, which use them as a preset row or as the element of an ECU parameter. No ECU value is
 * read at this stage: the stored settings, and the visibility and enabled states that depend on
 * them, come with TabShow. Clicks and Enter reach the page's handlers only once ConnectHandlers
 * has attached them.
 */
#include "TabBenzina.h"

#include "PageKit.h"

TTabBenzina::TTabBenzina(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Benzina, "TabBenzina", "BENZINA", parent)
{
    using namespace pagekit;
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    // Left column: idle, high rpm, return to petrol.
    const int lx = 8, lw = 398;
    // The two columns and the wide panels share their edges: 8 + 398 = 406, 8 px of gap to the
    // right column at 414, and 414 + 392 = 806, which is also 8 + 798 for the panels below.
    PanelMinimoBenzina = panel(this, "PanelMinimoBenzina", lx, 8, lw, 110);
    LabelMinimoBenzina =
        heading(PanelMinimoBenzina, "LabelMinimoBenzina", QStringLiteral("Minimo a benzina"), 12, 8, 374);
    // The last argument is the Tag that RadioGasClick reads: only 2 sets flag 21, and only 0
    // stores an idle speed of 0 rpm.
    RadioGas = radio(PanelMinimoBenzina, "RadioGas", QStringLiteral("Gas"), 12, 38, 80, 0);
    RadioRientro = radio(PanelMinimoBenzina, "RadioRientro", QStringLiteral("Rientro a benzina"), 100, 38, 170, 1);
    RadioBenzina = radio(PanelMinimoBenzina, "RadioBenzina", QStringLiteral("Benzina"), 280, 38, 100, 2);
    LabelGiriMinimoPerBenzina =
        label(PanelMinimoBenzina, "LabelGiriMinimoPerBenzina", QStringLiteral("Giri minimo per benzina"), 12, 74, 200);
    EditGiriMinimoPerBenzina = edit(PanelMinimoBenzina, "EditGiriMinimoPerBenzina", 222, 73, 64, 1, 0, 2000);

    PanelAltiGiriBenzina = panel(this, "PanelAltiGiriBenzina", lx, 126, lw, 186);
    CheckParzializza = check(PanelAltiGiriBenzina, "CheckParzializza",
                             QStringLiteral("Alti giri con parzializzazione benzina"), 12, 8, 330);
    ShapeBenzina = shape(PanelAltiGiriBenzina, "ShapeBenzina", 354, 10, 30, 18, stEllipse);
    ShapeBenzina->SetBrushColor(Qt::lightGray);
    ShapeBenzina->SetPenColor(Qt::darkGray);
    // These Tags index the presets table in RadioGasAltiGiriClick, so a changed number writes
    // another row's rpm and times.
    RadioGasAltiGiri = radio(PanelAltiGiriBenzina, "RadioGasAltiGiri", QStringLiteral("Gas"), 12, 38, 70, 0);
    RadioBenzinaAltiGiri =
        radio(PanelAltiGiriBenzina, "RadioBenzinaAltiGiri", QStringLiteral("Benzina"), 90, 38, 100, 1);
    RadioContributoAltiGiri =
        radio(PanelAltiGiriBenzina, "RadioContributoAltiGiri", QStringLiteral("Contributo benzina"), 196, 38, 190, 2);
    LabelGiriPerBenzina =
        label(PanelAltiGiriBenzina, "LabelGiriPerBenzina", QStringLiteral("Giri per benzina"), 12, 74, 126);
    // "da" ends a few pixels before its field.
    LabelRpmRangeStart = label(PanelAltiGiriBenzina, "LabelRpmRangeStart", QStringLiteral("da"), 140, 74, 34, kRowHeight,
                               Qt::AlignRight | Qt::AlignVCenter);
    EditGiriPerBenzina = edit(PanelAltiGiriBenzina, "EditGiriPerBenzina", 180, 73, 62, 1, 100, 9000);
    // Tag 1 is the element of parameter 161 that Enter writes. The idle edit needs no Tag, because
    // its handler knows it by its pointer and uses element 0.
    EditGiriPerBenzina->setProperty("Tag", 1);
    LabelRpmRangeStop = label(PanelAltiGiriBenzina, "LabelRpmRangeStop", QStringLiteral("a"), 254, 74, 16);
    EditGiriSupBenzina = place(AddBoundEdit("EditGiriSupBenzina", 0, 0, 62), PanelAltiGiriBenzina, 274, 73);
    LabelTempiBenzina =
        label(PanelAltiGiriBenzina, "LabelTempiBenzina", QStringLiteral("Tempi benzina (ms)"), 12, 112, 160);
    EditTempoBenzina0 = edit(PanelAltiGiriBenzina, "EditTempoBenzina0", 180, 111, 58, 0.01, 0, 30);
    EditTempoBenzina2 = edit(PanelAltiGiriBenzina, "EditTempoBenzina2", 250, 111, 58, 0.01, 0, 30);
    EditTempoBenzina3 = edit(PanelAltiGiriBenzina, "EditTempoBenzina3", 320, 111, 58, 0.01, 0, 30);
    LabelTempoBenzina1 =
        label(PanelAltiGiriBenzina, "LabelTempoBenzina1", QStringLiteral("Tempo contributo (ms)"), 12, 148, 166);
    EditTempoBenzina1 = edit(PanelAltiGiriBenzina, "EditTempoBenzina1", 180, 147, 58, 0.01, 0, 30);
    // Each Tag is the element of parameter 160 that the edit shows and writes. It matches the
    // digit in the member's name, not the place on the page, where 0, 2 and 3 share a row and 1
    // stands below.
    const struct {
        TNumericEdit *e;
        int tag;
    } times[] = {{EditTempoBenzina0, 0}, {EditTempoBenzina1, 1}, {EditTempoBenzina2, 2}, {EditTempoBenzina3, 3}};
    for (const auto &t : times)
        t.e->setProperty("Tag", t.tag);

    // Across the page below both columns: return to petrol with the MIL on,
    // then split fuel, whose ten cells need the whole width.
    const int fx = lx, fw = 798;
    PanelRetropassaggioMil = panel(this, "PanelRetropassaggioMil", fx, 320, fw, 76);
    CheckRetropassaggioBenzinaMilOn = check(PanelRetropassaggioMil, "CheckRetropassaggioBenzinaMilOn",
                                            QStringLiteral("Retropassaggio a benzina con MIL ON "), 12, 8, 374);
    CheckRetropassaggioSelettivoBenzinaMilOn =
        check(PanelRetropassaggioMil, "CheckRetropassaggioSelettivoBenzinaMilOn",
              QStringLiteral("Retropassaggio selettivo a benzina con MIL ON "), 12, 42, 374);
    ButtonBafErrorsHandling = pushButton(PanelRetropassaggioMil, "ButtonBafErrorsHandling",
                                         QStringLiteral("Gestione errori"), 418, 38, 150, 30);
    // Stays off until showMilChoice or one of the two box handlers finds the selective return
    // switched on.
    ButtonBafErrorsHandling->setEnabled(false);
    LabelTempoBenzinaCutOffDefBaf = label(PanelRetropassaggioMil, "LabelTempoBenzinaCutOffDefBaf",
                                          QStringLiteral("Tempo benzina in uscita da cut off"), 418, 8, 250);
    // ConnectHandlers sets this field's limits again, to 0 and 15. The field works in seconds
    // while parameter 247 holds a thousand times that.
    EditTempoBenzinaCutOffDefBaf =
        edit(PanelRetropassaggioMil, "EditTempoBenzinaCutOffDefBaf", 674, 7, 56, 1, 0, 65, QStringLiteral("s"));

    // Right column: changeover and sequence, split fuel.
    const int rx = 414, rw = 392;
    // Its bottom edge, 8 + 304 = 312, lines up with that of the high-rpm panel, 126 + 186.
    PanelGasBenzina = panel(this, "PanelGasBenzina", rx, 8, rw, 304);
    CheckIstantaneo = check(PanelGasBenzina, "CheckIstantaneo",
                            QStringLiteral("Passaggio benzina gas in modo sequenziale"), 12, 8, 368);
    CheckGoToPetrolWhenTGasMin = check(PanelGasBenzina, "CheckGoToPetrolWhenTGasMin",
                                       QStringLiteral("Funz. temporaneo a benzina per tempo gas minimo"), 12, 36, 372);
    QFont narrow = f;
    narrow.setPixelSize(13);
    CheckGoToPetrolWhenTGasMin->setFont(narrow);
    CheckModificaSequenza = check(PanelGasBenzina, "CheckModificaSequenza",
                                  QStringLiteral("Sequenza di iniezione anticipata"), 12, 64, 368);
    LabelSequenzaBenzina =
        heading(PanelGasBenzina, "LabelSequenzaBenzina", QStringLiteral("Sequenza iniezione benzina"), 12, 98, 368);
    // The pictures have the sizes of the sequence grid's cells, 64 px wide for its first column
    // and 38 px for the others, all 32 px high. A change of cell size has to be made in both
    // places.
    ImageFixedLargeSeq = picture(PanelGasBenzina, "ImageFixedLargeSeq", 0, 0, 64, 32);
    ImageFixedSeq = picture(PanelGasBenzina, "ImageFixedSeq", 0, 0, 38, 32);
    ImageCellSeq = picture(PanelGasBenzina, "ImageCellSeq", 0, 0, 38, 32);
    ImageGraySeq = picture(PanelGasBenzina, "ImageGraySeq", 0, 0, 38, 32);
    GridSequenza = place(AddGrid("GridSequenza", 9, 3, 1, 1, 0, 0, 368, 96, true), PanelGasBenzina, 12, 126);
    GridSequenza->SetColWidth(0, 64);
    GridSequenza->SetDefaultColWidth(38);
    // Set once more after the default width, so column 0 ends at 64 whatever the default does to
    // widths already given.
    GridSequenza->SetColWidth(0, 64);
    GridSequenza->SetDefaultRowHeight(32);
    // The whole grid fits without scrolling: 64 + 8 * 38 = 368 px wide and 3 rows * 32 = 96 px
    // high.
    GridSequenza->SetClientSize(64 + 8 * 38, 96);
    // Starts empty and hidden; FillSequenceCombo supplies its gas masks.
    ComboSequenza = combo(PanelGasBenzina, "ComboSequenza", {}, 0, 0, 30, 24);
    ComboSequenza->setVisible(false);

    PanelSplitFuel = panel(this, "PanelSplitFuel", fx, 404, fw, 104);
    CheckSplitFuel = check(PanelSplitFuel, "CheckSplitFuel", QStringLiteral("Split fuel"), 12, 8, 160);
    LabelRpmForSplitFuel =
        label(PanelSplitFuel, "LabelRpmForSplitFuel", QStringLiteral("Giri per split fuel"), 418, 8, 170);
    EditRpmForSplitFuel = place(AddBoundEdit("EditRpmForSplitFuel", 0, 0, 62), PanelSplitFuel, 596, 7);
    // The row captions before the grid's ten columns.
    ImageRifSplitFuel = picture(PanelSplitFuel, "ImageRifSplitFuel", 12, 40, 124, 26);
    ImageCoeffSplitFuel = picture(PanelSplitFuel, "ImageCoeffSplitFuel", 12, 66, 124, 26);
    LabelRifSplitFuel = label(PanelSplitFuel, "LabelRifSplitFuel", QStringLiteral("Rif. (bar)"), 16, 40, 120, 26);
    LabelCoeffSplitFuel = label(PanelSplitFuel, "LabelCoeffSplitFuel", QStringLiteral("Coeff."), 16, 66, 120, 26);
    // 798 - 150 = 648 px from x 138 ends at 786, which leaves 12 px to the panel's edge. The
    // height of 52 is two rows of 26, level with the captions at 40 and 66.
    DrawGridSplitFuel =
        place(AddGrid("DrawGridSplitFuel", 10, 2, 0, 0, 0, 0, fw - 150, 52, false), PanelSplitFuel, 138, 40);
    // UpdateSplitFuelControls decides about these, and about the grid, once the ECU's flags and
    // parameters can be asked.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelRpmForSplitFuel, EditRpmForSplitFuel, ImageRifSplitFuel,
                                                       ImageCoeffSplitFuel, LabelRifSplitFuel, LabelCoeffSplitFuel})
        w->setVisible(false);
}
