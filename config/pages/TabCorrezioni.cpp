/*
 * Builds the page of correction tables and injector offsets and ties its widgets to the data
 * module. The constructor lays out the panels, creates the four grids and ends with wireGrids,
 * which gives each grid its painter and its edit command. The grids are handed no values: the two
 * draw methods fetch a cell from the data module when it is painted, so TabShow fills the edits
 * and then only invalidates the grids. ConnectHandlers adds the Enter key to the two offset edits.
 */
#include "TabCorrezioni.h"

#include <QPainter>

#include "ConfigS.h"
#include "MeasureUnit.h"
#include "NumericEdit.h"
#include "PageFill.h"
#include "TabIniezione.h"
#include "PageGridFamily.h"
#include "PageKit.h"
#include "QevDrawGrid.h"
#include "Translator.h"
#include "iodata.h"

TTabCorrezioni::TTabCorrezioni(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Correzioni, "TabCorrezioni", "CORREZIONI", parent)
{
    using namespace pagekit;
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    // The correction curves across the page: fifteen pressure points need
    // the page's width to show each value whole; the temperature tables
    // below them.
    PanelImageCorrezioni = panel(this, "PanelImageCorrezioni", 8, 8, 798, 274);
    QWidget *pc = PanelImageCorrezioni;
    LabelCorrezioniPressione =
        heading(pc, "LabelCorrezioniPressione", QStringLiteral("Correzioni pressione gas (bar)"), 12, 10, 774);
    DrawGridPressDiff = place(AddGrid("DrawGridPressDiff", 15, 2, 0, 0, 0, 0, 774, 52, true), pc, 12, 36);
    LabelRiferimentiRid =
        heading(pc, "LabelRiferimentiRid", QStringLiteral("Correzioni temperatura riduttore (\u00B0C)"), 12, 98, 774);
    DrawGridTempRid = place(AddGrid("DrawGridTempRid", 9, 2, 0, 0, 0, 0, 638, 52, true), pc, 12, 124);
    // A plain widget around the gas-temperature heading and grid, so that TabShow can hide both
    // with one call.
    PanelCorrezioniTemperaturaGas = new QWidget(pc);
    PanelCorrezioniTemperaturaGas->setObjectName(QStringLiteral("PanelCorrezioniTemperaturaGas"));
    PanelCorrezioniTemperaturaGas->setGeometry(0, 184, 798, 82);
    LabelRiferimentiGas = heading(PanelCorrezioniTemperaturaGas, "LabelRiferimentiGas",
                                  QStringLiteral("Correzioni temperatura gas (\u00B0C)"), 12, 0, 774);
    DrawGridTempGas =
        place(AddGrid("DrawGridTempGas", 9, 2, 0, 0, 0, 0, 638, 52, true), PanelCorrezioniTemperaturaGas, 12, 26);

    // Shown and arranged by the layout: petrol times on the left, gas times
    // on the right, the injectors' opening and closing times under them.
    PanelOffset = panel(this, "PanelOffset", 8, 290, 798, 144);
    // The l and e columns hold the addresses of the member pointers, so the loop both creates the
    // widgets and fills the members. With bound false the edit is made by pagekit's edit, with its
    // numbers and unit written out in the loop.
    const struct {
        const char *label, *caption, *edit;
        QLabel **l;
        TNumericEdit **e;
        bool bound;
        int x, y;
    } rows[] = {{"LabelExtraIniettate", "Extra iniettate benzina", "EditTempoBenzExtra", &LabelExtraIniettate,
                 &EditTempoBenzExtra, true, 12, 10},
                {"LabelTempoMortoBenz", "Offset iniettori benzina", "EditTempoMortoBenz", &LabelTempoMortoBenz,
                 &EditTempoMortoBenz, false, 12, 42},
                {"LabelExtraIniettate2", "Extra iniettate gas", "EditTempoGasExtra", &LabelExtraIniettate2,
                 &EditTempoGasExtra, true, 412, 10},
                {"LabelTempoMortoGas", "Offset iniettori gas", "EditTempoMortoGas", &LabelTempoMortoGas,
                 &EditTempoMortoGas, false, 412, 42}};
    for (const auto &r : rows) {
        *r.l = label(PanelOffset, r.label, QString::fromUtf8(r.caption), r.x, r.y, 200);
        *r.e = r.bound ? place(AddBoundEdit(r.edit, 0, 0, 56), PanelOffset, r.x + 208, r.y - 1)
                       : edit(PanelOffset, r.edit, r.x + 208, r.y - 1, 56, 0.02, 0, 5, QStringLiteral("ms"));
    }
    // Has to follow the loop, which sets the pointer. The gas offset keeps the maximum it was
    // created with.
    EditTempoMortoBenz->SetMaxValue(1.5);
    PanelOffset->setVisible(false);

    PanelPressioni = panel(this, "PanelPressioni", 8, 444, 798, 98);
    LabelCorrezioniPressioneColl = heading(PanelPressioni, "LabelCorrezioniPressioneColl",
                                           QStringLiteral("Correzioni pressione collettore (bar)"), 12, 10, 774);
    DrawGridPressColl = place(AddGrid("DrawGridPressColl", 15, 2, 0, 0, 0, 0, 774, 52, true), PanelPressioni, 12, 36);
    PanelPressioni->setVisible(false);
    wireGrids();
}

void TTabCorrezioni::wireGrids()
{
    // Needs the four grid pointers, hence the call at the end of the constructor. A draw method
    // serves two grids and tells them apart by its grid argument; the edit command differs for
    // each grid.
    const struct {
        QevDrawGrid *grid;
        void (TTabCorrezioni::*draw)(QevDrawGrid *, int, int, const QRect &, unsigned, QPainter &);
        void (TFormConfig::*edit)();
    } grids[] = {
        {DrawGridTempGas, &TTabCorrezioni::DrawTemperatureCell, &TFormConfig::EditGasTempCells},
        {DrawGridTempRid, &TTabCorrezioni::DrawTemperatureCell, &TFormConfig::EditReducerTempCells},
        {DrawGridPressDiff, &TTabCorrezioni::DrawPressureCell, &TFormConfig::EditPressDiffCells},
        {DrawGridPressColl, &TTabCorrezioni::DrawPressureCell, &TFormConfig::EditPressCollCells},
    };
    QFont small = font();
    small.setPixelSize(12);
    for (const auto &g : grids) {
        g.grid->SetBorderSingle(false);
        g.grid->setFont(small);
        // The member pointer is copied into the capture because g refers to the local table, which
        // is gone once this method returns. The same goes for edit in the two handlers below.
        g.grid->OnDrawCell = [this, draw = g.draw](QevDrawGrid *grid, int c, int r, const QRect &rect, unsigned st,
                                                   QPainter &p) { (this->*draw)(grid, c, r, rect, st, p); };
        // Enter or a double click on any cell edits the selection.
        g.grid->OnKeyPress = [this, edit = g.edit](QevDrawGrid *, int &ch) {
            if (ch == 13)
                (Form().*edit)();
        };
        g.grid->OnMouseDown = [this, edit = g.edit](QevDrawGrid *grid, Qt::MouseButton b, Qt::KeyboardModifiers,
                                                    const QPoint &pos, bool doubleClick) {
            int c = -1, r = -1;
            // The cell found is not used further; MouseToCell only filters out double clicks that
            // hit no cell.
            if (doubleClick && b == Qt::LeftButton && grid->MouseToCell(pos, &c, &r))
                (Form().*edit)();
        };
    }
}

void TTabCorrezioni::DrawTemperatureCell(QevDrawGrid *grid, int col, int row, const QRect &rect, unsigned state,
                                         QPainter &canvas)
{
    TFormConfig &f = Form();
    const TStreamDati &dm = f.DataModule();
    const bool gas = grid == DrawGridTempGas;
    // Columns run against the table index: column 0 shows element 8, column 7 element 1 and column
    // 8 element 0. The same b serves both rows, so a reference and its coefficient stay in one
    // column.
    const int b = 8 - col;
    QString text;
    bool header = false;
    if (row == 0) {
        const int live = gas ? f.OperatingPointCells.GasTempCol.live : f.OperatingPointCells.ReducerTempCol.live;
        header = col != live;
        // For element 0 the axis shows a translated text instead of a temperature, or nothing when
        // Translator() returns null.
        if (col == 8) {
            text = dm.Translator() ? dm.Translator()->GetString(314) : QString();
        } else {
            double t = gas ? dm.GetGasTempRef(b) : dm.GetReducerTempRef(b);
            // The reference is converted for display alone: 20 °C is shown as 68.
            if (dm.TemperatureUnitUser() == muFahrenheit)
                t = ConvertMeasureUnit(muCelsius, muFahrenheit, t, 0);
            text = pagegrid::Integer(t);
        }
    } else {
        // Coefficients are percentages around 100 and shown as the difference: 105 appears as 5,
        // 97 as -3.
        text = pagegrid::Integer((gas ? dm.GetGasTempCoeff(b) : dm.GetReducerTempCoeff(b)) - 100.0);
    }
    pagegrid::Paint(grid, canvas, rect, state, header, pagekit::colour(f.InterfaceColour), text);
}

void TTabCorrezioni::DrawPressureCell(QevDrawGrid *grid, int col, int row, const QRect &rect, unsigned state,
                                      QPainter &canvas)
{
    TFormConfig &f = Form();
    const TStreamDati &dm = f.DataModule();
    const bool diff = grid == DrawGridPressDiff;
    QString text;
    bool header = false;
    if (row == 0) {
        const int live = diff ? f.OperatingPointCells.PressDiffCol.live : f.OperatingPointCells.PressCollCol.live;
        header = col != live;
        // Here the column is the table index itself, not reversed as in the temperature tables.
        // The reference is in bar and may be turned into psi; the coefficient in row 1 is shown as
        // it is.
        double bar = diff ? dm.GetPressDiffRif(col) : dm.GetPressCollRif(col);
        if (dm.PressureUnitUser() == muPsi)
            bar = ConvertMeasureUnit(muBar, muPsi, bar, 0.01);
        text = pagegrid::Fixed(bar, 2, 3);
    } else {
        text = pagegrid::Fixed(diff ? dm.GetPressDiffCoeff(col) : dm.GetPressCollCoeff(col), 2, 3);
    }
    pagegrid::Paint(grid, canvas, rect, state, header, pagekit::colour(f.InterfaceColour), text);
}

void TTabCorrezioni::ConnectHandlers()
{
    for (TNumericEdit *e : {EditTempoMortoBenz, EditTempoMortoGas})
        e->OnKeyPress = [this, e](QObject *, QChar &key) { EditTempoMortoBenzKeyPress(e, key); };
}

void TTabCorrezioni::EditTempoMortoBenzKeyPress(TNumericEdit *sender, QChar key)
{
    // The sender decides the number passed on: 3 for the petrol offset, 4 for the gas one.
    if (key == QChar(13))
        pagefill::InjectorTimeKeyPress(Form().DataModule(), sender, sender == EditTempoMortoBenz ? 3 : 4);
}

void TTabCorrezioni::TabShow()
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    // The braces fill the first four members by position, so their order must match the struct.
    // The three edits of the injection page are added by name if that page exists, and otherwise
    // keep the struct's defaults.
    pagefill::TInjectorTimeEdits e{EditTempoMortoBenz, EditTempoMortoGas, EditTempoBenzExtra, EditTempoGasExtra};
    if (TTabIniezione *inj = f.TabIniezione) {
        e.EditAperturaInj = inj->EditAperturaInj;
        e.EditChiusuraInj = inj->EditChiusuraInj;
        e.EditTMaxExtraInjBenz = inj->EditTMaxExtraInjBenz;
    }
    pagefill::ShowInjectorTimes(dm, e, this);
    PanelCorrezioniTemperaturaGas->setVisible(dm.GetEcuModelCode() != 93);
    for (QevDrawGrid *g : {DrawGridPressDiff, DrawGridTempRid, DrawGridTempGas, DrawGridPressColl})
        g->InvalidateGrid();
}
