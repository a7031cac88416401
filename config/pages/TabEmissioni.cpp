/*
 * Lays out the emissions page in two columns and connects it to the data module. The constructor
 * builds the panels and ends with wireGrids, which gives each grid a painter, an Enter command and
 * a double-click method; ConnectHandlers wires the check boxes and the edits that write on Enter.
 * TabShow fills edits and boxes from the data module, while the grids read their cells when
 * painted. The handlers write a change first and show the stored value again if it was refused.
 * FillingControls keeps the check-box handlers from writing while the page loads.
 */
#include "TabEmissioni.h"

#include <QPainter>

#include <cmath>

#include "ConfigS.h"
#include "EditionFeatures.h"
#include "NumericEdit.h"
#include "PageFill.h"
#include "PageGridFamily.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevCheckBox.h"
#include "Shape.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

// A caption in white on the interface colour (the cut-off and O2 unit labels).
void onColour(QLabel *l)
{
    // A QLabel does not fill its background by default, so without this the Window colour below
    // would not show. The shapes get the same kShapeColour, so a label lying on one blends in with
    // it.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, pagekit::colour(pagekit::kShapeColour));
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
}

}  // namespace

TTabEmissioni::TTabEmissioni(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Emissioni, "TabEmissioni", "EMISSIONI", parent)
{
    using namespace pagekit;
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
    QFont small = f;
    small.setPixelSize(10);

    // Left column: the stack of four panels (the delay map joins it by
    // layout); all four fit the page below the tab row.
    const int lx = 8, lw = 530, gap = 6;
    PanelMappaEmissioni = panel(this, "PanelMappaEmissioni", lx, 8, lw, 191);
    LabelEmissioni = heading(PanelMappaEmissioni, "LabelEmissioni", QStringLiteral("Mappa emissioni"), 12, 6, 300);
    // The map's caption on the title's line, at the panel's right.
    LabEmissioni = label(PanelMappaEmissioni, "LabEmissioni", QStringLiteral("MAP (bar)"), 312, 6, 206, 22,
                         Qt::AlignRight | Qt::AlignVCenter);
    DrawGridEmissioni =
        place(AddGrid("DrawGridEmissioni", 13, 5, 1, 1, 0, 0, 442, 105, true), PanelMappaEmissioni, 12, 30);
    // Placed flush under the map: 30 + 105 = 135, and the next table at 135 + 24 = 159. The three
    // grids share 13 columns, their x and the width of 442, so the one-row tables continue the
    // map's rpm columns.
    DrawGridDifMaxLevel =
        place(AddGrid("DrawGridDifMaxLevel", 13, 1, 1, 0, 0, 0, 442, 24, false), PanelMappaEmissioni, 12, 135);
    DrawGridAnticipo =
        place(AddGrid("DrawGridAnticipo", 13, 1, 1, 0, 0, 0, 442, 24, false), PanelMappaEmissioni, 12, 159);
    // Covers the top left cell of the map, which the painter leaves empty. It has to be created
    // after the grid, as Qt stacks later siblings above earlier ones.
    PanelLabelEmissioni = panel(PanelMappaEmissioni, "PanelLabelEmissioni", 12, 30, 34, 22);
    PanelLabelEmissioni->SetCaption(QStringLiteral("MAP"));
    PanelLabelEmissioni->setFont(small);

    // 8 + 191 + 6 = 205, just under the map panel. The delay map and the parameter panel are both
    // created at this height and would overlap, so the delay map starts hidden.
    const int paramTop = 8 + 191 + gap;
    PanelMappaDelay = panel(this, "PanelMappaDelay", lx, paramTop, lw, 118);
    DrawGridDelay = place(AddGrid("DrawGridDelay", 13, 5, 1, 1, 0, 0, 442, 100, true), PanelMappaDelay, 12, 8);
    PanelLabelDelay = panel(PanelMappaDelay, "PanelLabelDelay", 12, 8, 34, 21);
    PanelLabelDelay->SetCaption(QStringLiteral("T.inj"));
    PanelLabelDelay->setFont(small);
    PanelMappaDelay->setVisible(false);

    PanelParamEmissioni = panel(this, "PanelParamEmissioni", lx, paramTop, lw, 176);
    QWidget *pp = PanelParamEmissioni;
    // Makes one caption and edit pair and stores both through the reference parameters, which is
    // how the members get set. The edit starts 160 to the right of its caption: a caption at 272
    // has its edit at 432, ending at 486 inside the panel's 530.
    auto field = [this, pp](const char *labelName, const char *caption, const char *editName, int x, int y, QLabel *&l,
                            TNumericEdit *&e) {
        // The caption's room ends a few pixels before the field's back shape.
        l = label(pp, labelName, QString::fromUtf8(caption), x, y, 152);
        e = place(AddBoundEdit(editName, 0, 0, 54), pp, x + 160, y - 1);
    };
    field("LabelLivEmulAlto", "Livello emul. alto", "EditLivEmulAlto", 12, 8, LabelLivEmulAlto, EditLivEmulAlto);
    field("LabelLivEmulBasso", "Livello emul. basso", "EditLivEmulBasso", 272, 8, LabelLivEmulBasso, EditLivEmulBasso);
    field("LabelLivEmulStabilizzato", "Livello stabilizzato", "EditLivEmulStabilizzato", 12, 36,
          LabelLivEmulStabilizzato, EditLivEmulStabilizzato);
    field("LabelLivEmulCutoff", "Livello in cut-off", "EditLivEmulCutoff", 272, 36, LabelLivEmulCutoff,
          EditLivEmulCutoff);
    field("LabelRitardoGiriEmulazione", "Ritardo emulazione", "EditRitardoGiriEmulazione", 12, 64,
          LabelRitardoGiriEmulazione, EditRitardoGiriEmulazione);
    field("LabelSmagrRientroCutoff", "Smagr. rientro cut-off", "EditSmagrRientroCutoff", 272, 64,
          LabelSmagrRientroCutoff, EditSmagrRientroCutoff);
    field("LabelNumeroIniettateSmagr", "Iniettate smagrite", "EditNumeroIniettateSmagr", 12, 92,
          LabelNumeroIniettateSmagr, EditNumeroIniettateSmagr);
    LabelGiriTempoCutoff = heading(pp, "LabelGiriTempoCutoff", QStringLiteral("Attivazione gas in cutoff"), 12, 118, 400);
    // Created before the captions and edits that lie on it; made later, it would be stacked above
    // them and cover them.
    ShapeCutoff = shape(pp, "ShapeCutoff", 10, 141, 508, 30, stRoundRect);
    ShapeCutoff->SetBrushColor(colour(kShapeColour));
    LabelGiriCutoff = label(pp, "LabelGiriCutoff", QStringLiteral("Giri"), 18, 145, 120);
    onColour(LabelGiriCutoff);
    EditGiriCutoff = place(AddBoundEdit("EditGiriCutoff", 0, 0, 62), pp, 150, 144);
    EditGiriCutoff->SetMaxValue(4000);
    LabelTempoCutoff = label(pp, "LabelTempoCutoff", QStringLiteral("Tempo (ms)"), 276, 145, 120);
    onColour(LabelTempoCutoff);
    EditTempoCutoff = place(AddBoundEdit("EditTempoCutoff", 0, 0, 62), pp, 408, 144);
    EditTempoCutoff->SetMaxValue(6);
    // Shown by the edition that has them.
    for (QWidget *w : std::initializer_list<QWidget *>{
             LabelSmagrRientroCutoff, EditSmagrRientroCutoff, LabelNumeroIniettateSmagr, EditNumeroIniettateSmagr,
             LabelGiriTempoCutoff, ShapeCutoff, LabelGiriCutoff, EditGiriCutoff, LabelTempoCutoff, EditTempoCutoff})
        w->setVisible(false);

    PanelObdLambda = panel(this, "PanelObdLambda", lx, paramTop + 176 + gap, lw, 62);
    LabelOxigen = heading(PanelObdLambda, "LabelOxigen", QStringLiteral("Sonde O2 post-catalizzatore"), 12, 6, 400);
    LabelLivelloAnteriore = label(PanelObdLambda, "LabelLivelloAnteriore", QStringLiteral("Anteriore"), 12, 32, 90);
    ImageOxigen0 = picture(PanelObdLambda, "ImageOxigen0", 106, 34, 18, 18, true);
    LabOxigen0 = label(PanelObdLambda, "LabOxigen0", QStringLiteral("n.d."), 128, 32, 60);
    LabelLivelloPosteriore = label(PanelObdLambda, "LabelLivelloPosteriore", QStringLiteral("Posteriore"), 220, 32, 90);
    ImageOxigen1 = picture(PanelObdLambda, "ImageOxigen1", 314, 34, 18, 18, true);
    LabOxigen1 = label(PanelObdLambda, "LabOxigen1", QStringLiteral("n.d."), 336, 32, 60);
    LabelUnitOxigen = label(PanelObdLambda, "LabelUnitOxigen", QStringLiteral("V"), 410, 32, 22, 22, Qt::AlignCenter);
    onColour(LabelUnitOxigen);

    // Right column.
    const int rx = 546, rw = 260;
    // The column starts at 546, 8 after the left one ends (8 + 530 = 538). Its panels are placed
    // by fixed numbers with gaps of 8, for instance 8 + 80 + 8 = 96, so changing a height means
    // moving the panels below it.
    PanelExtraEmissioni = panel(this, "PanelExtraEmissioni", rx, 8, rw, 80);
    LabelLambdaMax = label(PanelExtraEmissioni, "LabelLambdaMax", QStringLiteral("Lambda max"), 12, 12, 140);
    LabLambdaMax = label(PanelExtraEmissioni, "LabLambdaMax", QStringLiteral("n.d."), 158, 12, 80);
    LabelLambdaOffset = label(PanelExtraEmissioni, "LabelLambdaOffset", QStringLiteral("Offset lambda"), 12, 44, 140);
    EditLambdaOffset = place(AddBoundEdit("EditLambdaOffset", 0, 0, 56), PanelExtraEmissioni, 158, 43);
    PanelExtraEmissioni->setVisible(false);

    // The panel's caption is a note of up to four lines above its check box,
    // whose caption takes two lines.
    PanelEmulazioneEmissioni = panel(this, "PanelEmulazioneEmissioni", rx, 96, rw, 138);
    LabelNotaEmiss =
        note(PanelEmulazioneEmissioni, "LabelNotaEmiss", QStringLiteral("Emulazione lambda"), 12, 8, 236, 72);
    QFont bold = LabelNotaEmiss->font();
    bold.setBold(true);
    LabelNotaEmiss->setFont(bold);
    CheckEmulazioneAttiva = check(PanelEmulazioneEmissioni, "CheckEmulazioneAttiva",
                                  QStringLiteral("Emulation always active\nin gas mode"), 12, 84, 236, 44);

    PanelSmagrimentoMin = panel(this, "PanelSmagrimentoMin", rx, 242, rw, 74);
    CheckSmagrimentoMin =
        check(PanelSmagrimentoMin, "CheckSmagrimentoMin", QStringLiteral("Leaning entering into idle"), 12, 8, 240);
    ShapeSmagrimentoMin = shape(PanelSmagrimentoMin, "ShapeSmagrimentoMin", 28, 36, 120, 30, stRoundRect);
    ShapeSmagrimentoMin->SetBrushColor(colour(kShapeColour));
    // The minus, the number and the percent sign form one reading on the shape: a stored 6 shows
    // as - 6 %. These widgets start hidden and follow the check box in CheckSmagrimentoMinClick.
    LabelMeno = label(PanelSmagrimentoMin, "LabelMeno", QStringLiteral("-"), 34, 40, 12, 22, Qt::AlignCenter);
    onColour(LabelMeno);
    EditSmagrimentoMin = place(AddBoundEdit("EditSmagrimentoMin", 0, 0, 50), PanelSmagrimentoMin, 56, 39);
    LabSmagrimentoMin =
        label(PanelSmagrimentoMin, "LabSmagrimentoMin", QStringLiteral("%"), 116, 40, 24, 22, Qt::AlignCenter);
    onColour(LabSmagrimentoMin);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ShapeSmagrimentoMin, LabelMeno, EditSmagrimentoMin, LabSmagrimentoMin})
        w->setVisible(false);

    PanelIntervalloBenzina = panel(this, "PanelIntervalloBenzina", rx, 324, rw, 110);
    LabelIntervalloBenzina =
        heading(PanelIntervalloBenzina, "LabelIntervalloBenzina", QStringLiteral("Intervallo benzina"), 12, 6, 236);
    ShapeIntervalloBenzina = shape(PanelIntervalloBenzina, "ShapeIntervalloBenzina", 8, 32, 244, 32, stRoundRect);
    ShapeIntervalloBenzina->SetBrushColor(colour(kShapeColour));
    LabPetrolRangeStart =
        label(PanelIntervalloBenzina, "LabPetrolRangeStart", QStringLiteral("da"), 12, 37, 38, 22, Qt::AlignCenter);
    onColour(LabPetrolRangeStart);
    EditIntervalloBenzina0 = place(AddBoundEdit("EditIntervalloBenzina0", 0, 0, 56), PanelIntervalloBenzina, 56, 36);
    LabPetrolRangeStop =
        label(PanelIntervalloBenzina, "LabPetrolRangeStop", QStringLiteral("a"), 114, 37, 20, 22, Qt::AlignCenter);
    onColour(LabPetrolRangeStop);
    EditIntervalloBenzina1 = place(AddBoundEdit("EditIntervalloBenzina1", 0, 0, 56), PanelIntervalloBenzina, 140, 36);
    LabIntervalloBenzina =
        label(PanelIntervalloBenzina, "LabIntervalloBenzina", QStringLiteral("s"), 204, 37, 20, 22, Qt::AlignCenter);
    onColour(LabIntervalloBenzina);
    LabelTempIntervallo =
        label(PanelIntervalloBenzina, "LabelTempIntervallo", QStringLiteral("Temperatura"), 12, 76, 100);
    EditTempIntervallo = place(AddBoundEdit("EditTempIntervallo", 0, 0, 56), PanelIntervalloBenzina, 120, 75);

    PanelChangeOver = panel(this, "PanelChangeOver", rx, 442, rw, 104);
    LabelChangeOver = heading(PanelChangeOver, "LabelChangeOver", QStringLiteral("Simulazione commutazione"), 12, 6, 236);
    ShapeChangeOver = shape(PanelChangeOver, "ShapeChangeOver", 8, 32, 4, 62, stRectangle);
    ShapeChangeOver->SetBrushColor(colour(kShapeColour));
    LabelChangeOverSim = label(PanelChangeOver, "LabelChangeOverSim", QStringLiteral("Simulata"), 20, 38, 100);
    EditChangeOverSim = place(AddBoundEdit("EditChangeOverSim", 0, 0, 64), PanelChangeOver, 130, 37);
    LabelChangeOverReal = label(PanelChangeOver, "LabelChangeOverReal", QStringLiteral("Reale"), 20, 70, 100);
    EditChangeOverReal = place(AddBoundEdit("EditChangeOverReal", 0, 0, 64), PanelChangeOver, 130, 69);
    wireGrids();
}

void TTabEmissioni::wireGrids()
{
    // Each grid has its own painter here, so the painters need no grid argument. The edit column
    // is for Enter, which acts without looking at a cell; the double click has its own method
    // because it must tell axis cells from value cells.
    const struct {
        QevDrawGrid *grid;
        void (TTabEmissioni::*draw)(int, int, const QRect &, unsigned, QPainter &);
        void (TTabEmissioni::*dblClick)(int, int);
        void (TFormConfig::*edit)();
    } grids[] = {
        {DrawGridEmissioni, &TTabEmissioni::DrawGridEmissioniDrawCell, &TTabEmissioni::DrawGridEmissioniDblClick,
         &TFormConfig::EditEmissionsCells},
        {DrawGridDelay, &TTabEmissioni::DrawGridDelayDrawCell, &TTabEmissioni::DrawGridDelayDblClick,
         &TFormConfig::EditDelayMapCells},
        {DrawGridAnticipo, &TTabEmissioni::DrawGridAnticipoDrawCell, &TTabEmissioni::DrawGridAnticipoDblClick,
         &TFormConfig::EditEnrichDelayCells},
        {DrawGridDifMaxLevel, &TTabEmissioni::DrawGridDifMaxLevelDrawCell,
         &TTabEmissioni::DrawGridDifMaxLevelDblClick, &TFormConfig::EditDifMaxLevelCells},
    };
    // A smaller font than the page's: the axis texts fit the narrow cells.
    QFont small = font();
    small.setPixelSize(11);
    for (const auto &g : grids) {
        g.grid->SetBorderSingle(false);
        g.grid->setFont(small);
        // draw, edit and dbl are copied into the captures since g refers to a table that ends with
        // this method, while the handlers stay with the grids.
        g.grid->OnDrawCell = [this, draw = g.draw](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st,
                                                   QPainter &p) { (this->*draw)(c, r, rect, st, p); };
        // Enter edits the selection.
        g.grid->OnKeyPress = [this, edit = g.edit](QevDrawGrid *, int &ch) {
            if (ch == 13)
                (Form().*edit)();
        };
        g.grid->OnMouseDown = [this, dbl = g.dblClick](QevDrawGrid *grid, Qt::MouseButton b, Qt::KeyboardModifiers,
                                                       const QPoint &pos, bool doubleClick) {
            int c = -1, r = -1;
            // A double click that hits no cell is dropped here, so the double-click methods can
            // rely on a valid column and row.
            if (doubleClick && b == Qt::LeftButton && grid->MouseToCell(pos, &c, &r))
                (this->*dbl)(c, r);
        };
    }
}

namespace {

QColor skinOf(const TFormConfig &f)
{
    return pagekit::colour(f.InterfaceColour);
}

}  // namespace

void TTabEmissioni::DrawGridEmissioniDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas)
{
    const TStreamDati &dm = Form().DataModule();
    QString text;
    // The corner cell counts as a header too, but both axis tests exclude it, so its text stays
    // empty.
    const bool header = col == 0 || row == 0;
    if (row == 0 && col > 0)
        text = pagegrid::Integer(dm.GetRifGiri(col - 1));
    else if (col == 0 && row > 0)
        text = pagegrid::Fixed(dm.GetEmissionMapRowMap(row - 1), 3, 4);
    else if (!header) {
        // Row 1 is not part of the map: it shows the lambda reference values. The map proper
        // starts at row 2, so the cell in row 3, column 5 is element (1, 4). The side axis has no
        // such shift: rows 1 to 4 take its elements 0 to 3.
        const double v = row == 1 ? dm.GetLambdaRefValue(col - 1) : dm.GetEmissionMapCell(row - 2, col - 1);
        text = dm.GetLambdaTypeBit7() ? pagegrid::Integer(v) : pagegrid::Fixed(v, 2, 3);
    }
    pagegrid::Paint(DrawGridEmissioni, canvas, rect, state, header, skinOf(Form()), text);
}

void TTabEmissioni::DrawGridDelayDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas)
{
    const TStreamDati &dm = Form().DataModule();
    QString text;
    // The rpm axis is the one of the emissions map, the side axis holds times. The four rows below
    // the axis all belong to the delay table, so row 3, column 5 reads element (2, 4), not (1, 4)
    // as in the emissions map.
    const bool header = col == 0 || row == 0;
    if (row == 0 && col > 0)
        text = pagegrid::Integer(dm.GetRifGiri(col - 1));
    else if (col == 0 && row > 0)
        text = pagegrid::Fixed(dm.GetEmissionMapRowTime(row - 1), 3, 4);
    else if (!header)
        text = pagegrid::Integer(dm.GetDelayMapCell(row - 1, col - 1));
    pagegrid::Paint(DrawGridDelay, canvas, rect, state, header, skinOf(Form()), text);
}

void TTabEmissioni::DrawGridAnticipoDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas)
{
    // Column 0 is the row's caption, so table element 0 sits in column 1 and element 11 in column
    // 12. The grid has a single row, so row needs no test.
    const QString text = col == 0 ? QStringLiteral("Enrich.")
                                  : pagegrid::Integer(Form().DataModule().GetRitardoEmulazioneRicca(col - 1));
    pagegrid::Paint(DrawGridAnticipo, canvas, rect, state, col == 0, skinOf(Form()), text);
}

void TTabEmissioni::DrawGridDifMaxLevelDrawCell(int col, int row, const QRect &rect, unsigned state,
                                                QPainter &canvas)
{
    const QString text =
        col == 0 ? QStringLiteral("D.M.L.") : pagegrid::Fixed(Form().DataModule().GetDifMaxLevel(col - 1), 2, 3);
    pagegrid::Paint(DrawGridDifMaxLevel, canvas, rect, state, col == 0, skinOf(Form()), text);
}

void TTabEmissioni::DrawGridEmissioniDblClick(int col, int row)
{
    // Without this return the test below would take the corner for an axis cell and open the
    // breakpoint dialog.
    if (col == 0 && row == 0)
        return;
    if (col == 0 || row == 0)
        Form().EditEmissionsBreakpoints();
    else
        Form().EditEmissionsCells();
}

void TTabEmissioni::DrawGridDelayDblClick(int col, int row)
{
    if (col == 0 && row == 0)
        return;
    // Both maps open the same breakpoint dialog. They read their rpm axis from the same values, so
    // a new rpm breakpoint set from here shows in the emissions map as well.
    if (col == 0 || row == 0)
        Form().EditEmissionsBreakpoints();
    else
        Form().EditDelayMapCells();
}

void TTabEmissioni::DrawGridAnticipoDblClick(int col, int row)
{
    // The caption column has nothing to edit, so a double click there is ignored.
    if (col > 0)
        Form().EditEnrichDelayCells();
}

void TTabEmissioni::DrawGridDifMaxLevelDblClick(int col, int row)
{
    if (col > 0)
        Form().EditDifMaxLevelCells();
}

void TTabEmissioni::ConnectHandlers()
{
    pagefill::OnClick(CheckSmagrimentoMin, this, [this] { CheckSmagrimentoMinClick(); });
    pagefill::OnClick(CheckEmulazioneAttiva, this, [this] { CheckEmulazioneAttivaClick(); });
    for (TNumericEdit *e : {EditIntervalloBenzina0, EditIntervalloBenzina1})
        e->OnKeyPress = [this, e](QObject *, QChar &key) { EditIntervalloBenzinaKeyPress(e, key); };
    for (TNumericEdit *e : {EditGiriCutoff, EditTempoCutoff})
        e->OnKeyPress = [this, e](QObject *, QChar &key) { EditGiriCutoffKeyPress(e, key); };
}

namespace {

// The edition whose sub-customer code 17 shows the extra cut-off settings.
bool extraCutoffEdition(const TPersonalisation &pers)
{
    constexpr uint32_t kSubCustomerWithCutoff = 17;
    // Both conditions are needed: code 17 without the editions feature does not count, and the
    // code is not even read then.
    return pers.HasPersFeature(feature::kEditions) && pers.GetSubCliCode() == kSubCustomerWithCutoff;
}

}  // namespace

void TTabEmissioni::TabShow()
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    // 1.
    if (extraCutoffEdition(dm.Personalisation())) {
        for (QWidget *w : std::initializer_list<QWidget *>{PanelMappaEmissioni, PanelObdLambda, PanelEmulazioneEmissioni})
            w->setVisible(true);
        PanelParamEmissioni->move(PanelParamEmissioni->x(), PanelMappaEmissioni->y());
        for (QWidget *w : std::initializer_list<QWidget *>{
                 LabelNumeroIniettateSmagr, EditNumeroIniettateSmagr, LabelSmagrRientroCutoff, EditSmagrRientroCutoff,
                 LabelGiriTempoCutoff, LabelGiriCutoff, EditGiriCutoff, LabelTempoCutoff, EditTempoCutoff, ShapeCutoff})
            w->setVisible(true);
    }
    // 2. Lambda values held as 127 - raw have no emulation levels.
    const bool levels = !dm.GetLambdaTypeBit7();
    // With such values the high and low levels and the lambda offset are greyed out. The
    // stabilised and cut-off levels are enabled in both cases.
    for (QWidget *w : std::initializer_list<QWidget *>{EditLivEmulAlto, EditLivEmulBasso, EditLambdaOffset})
        w->setEnabled(levels);
    EditLivEmulStabilizzato->setEnabled(true);
    EditLivEmulCutoff->setEnabled(true);
    // 3.
    for (TNumericEdit *e : {EditLambdaOffset, EditLivEmulAlto, EditLivEmulBasso, EditLivEmulStabilizzato,
                            EditLivEmulCutoff, EditRitardoGiriEmulazione, EditSmagrRientroCutoff,
                            EditNumeroIniettateSmagr, EditTempIntervallo, EditChangeOverSim, EditChangeOverReal,
                            EditSmagrimentoMin})
        pagefill::ShowBound(e, dm);
    // These four are read through the same getters that their key handlers use after a write, so
    // loading and editing show a value in the same way.
    pagefill::Show(EditGiriCutoff, dm.GetCutoffSetting(0));
    pagefill::Show(EditTempoCutoff, dm.GetCutoffSetting(1));
    pagefill::Show(EditIntervalloBenzina0, dm.GetPetrolInterval(0));
    pagefill::Show(EditIntervalloBenzina1, dm.GetPetrolInterval(1));
    // 4. Loading writes nothing (a leaning of 3 % stays 3).
    pagefill::SetChecked(f, CheckSmagrimentoMin, dm.GetParamValue(180) != 0, [this] { CheckSmagrimentoMinClick(); });
    // No callback here, as this box has no dependent widgets to refresh; the leaning box above
    // passes its handler so that the percentage appears or disappears with it.
    pagefill::SetChecked(f, CheckEmulazioneAttiva, dm.GetGeneralFlag(7), nullptr);
    // 5.
    const bool enabled = dm.GetEcuModelCode() != 93;
    for (QWidget *p : std::initializer_list<QWidget *>{PanelMappaEmissioni, PanelMappaDelay, PanelEmulazioneEmissioni,
                                                       PanelObdLambda})
        f.SetPanelEnabled(p, enabled);
}

void TTabEmissioni::CheckSmagrimentoMinClick()
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    bool on = CheckSmagrimentoMin->isChecked();
    // While the page loads the write is skipped and the rest acts as a refresh. A tick by hand
    // writes 6 whatever was stored, and a result other than 1 means the value was not taken.
    // Example: stored 0, box ticked, write refused; on turns false, the box is cleared and the
    // percentage stays hidden.
    if (!f.State.FillingControls && dm.SetParamValue(180, on ? 6.0 : 0.0) != 1) {
        on = dm.GetParamValue(180) != 0;  // what the ECU holds
        ShowStored(CheckSmagrimentoMin, on);
    }
    // Read again after the write, so the edit shows the stored percentage cut to a whole number: 6
    // after an accepted tick, 3 for a stored 3.7.
    EditSmagrimentoMin->SetValue(std::trunc(dm.GetParamValue(180)));
    for (QWidget *w :
         std::initializer_list<QWidget *>{EditSmagrimentoMin, LabSmagrimentoMin, LabelMeno, ShapeSmagrimentoMin})
        w->setVisible(on);
}

void TTabEmissioni::CheckEmulazioneAttivaClick()
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    // The order of the two tests matters: while the page loads, the second is not evaluated and
    // nothing is written. After a refused write the box goes back to the stored flag; after an
    // accepted one it is already right.
    if (!f.State.FillingControls && !dm.SetGeneralFlag(7, CheckEmulazioneAttiva->isChecked()))
        ShowStored(CheckEmulazioneAttiva, dm.GetGeneralFlag(7));
}

void TTabEmissioni::EditIntervalloBenzinaKeyPress(TNumericEdit *sender, QChar key)
{
    if (key != QChar(13))
        return;
    TStreamDati &dm = Form().DataModule();
    // TabShow fills the two edits from elements 0 and 1, so DataIndex must give those same
    // numbers, or Enter would write one end of the interval over the other.
    const int i = sender->DataIndex();
    // Taken or not, the edit shows what the ECU holds.
    TWriteRow write(dm);
    // The value is cut toward zero: 12.9 is passed on as 12. Reading it back below replaces the
    // typed text with what is stored.
    write.Step([&] { return dm.SetPetrolInterval(i, int(std::trunc(sender->GetValue()))); });
    pagefill::Show(sender, dm.GetPetrolInterval(i));
}

void TTabEmissioni::EditGiriCutoffKeyPress(TNumericEdit *sender, QChar key)
{
    if (key != QChar(13))
        return;
    TStreamDati &dm = Form().DataModule();
    const int i = sender->DataIndex();
    TWriteRow write(dm);
    // i is 0 for the rpm and 1 for the time. Unlike the petrol interval, the value is passed on
    // with its decimals.
    write.Step([&] { return dm.SetCutoffSetting(i, sender->GetValue()); });
    pagefill::Show(sender, dm.GetCutoffSetting(i));
}
