/*
 * Builds the autocalibration page and paints its four grids. The constructor creates the widgets
 * with placeholder positions, ConnectHandlers attaches the callbacks, and TabShow then sizes the
 * grids and loads the parameter controls from the data module. The grids keep no values here: the
 * draw handlers fetch each cell from the data module when it is painted, so a changed map needs a
 * repaint and no copying. Control that reaches beyond the page, such as overlay layout, arrow
 * placement and page changes, goes through Form(). The commands run on the data module, report the
 * outcome in a message, and refresh the screen when they succeed.
 */
#include "TabAutocalibrazione.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "AutocalRules.h"
#include "ButtonImage.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "MapGridPaint.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "QevDrawGrid.h"
#include "Personalisation.h"
#include "TabKCoefficienti.h"
#include "Windows1252.h"
#include "iodata.h"

using namespace pagekit;

namespace {

// Equal to the width given to the scroll box in the constructor, so a view fills it as built
// without needing a horizontal scroll bar.
constexpr int kViewWidth = 786;
constexpr int kViewHeight = 515;
constexpr int kArrowSize = 16;

// The side the tip points to, towards the grid: Right is used on the left edge of the grid and
// Left on the right edge.
enum class ArrowDir { Down, Right, Left };

// The interpolation arrows: a filled triangle in the design red.
QPixmap arrowPicture(ArrowDir dir)
{
    QPixmap pm(kArrowSize, kArrowSize);
    // A new pixmap has undefined contents, so without this fill the corners around the triangle
    // would show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Without an outline pen the triangle is just its fill, in one colour up to the edge.
    p.setPen(Qt::NoPen);
    p.setBrush(shapeColour());
    const int s = kArrowSize;
    QPolygon tri;
    switch (dir) {
    case ArrowDir::Down:
        // With s = 16 the points are (0,0), (16,0) and (8,16): a flat top edge and the tip in the
        // middle of the bottom.
        tri << QPoint(0, 0) << QPoint(s, 0) << QPoint(s / 2, s);
        break;
    case ArrowDir::Right:
        tri << QPoint(0, 0) << QPoint(s, s / 2) << QPoint(0, s);
        break;
    case ArrowDir::Left:
        tri << QPoint(s, 0) << QPoint(0, s / 2) << QPoint(s, s);
        break;
    }
    p.drawPolygon(tri);
    return pm;
}

// Makes a label of exactly the picture's size. The parent owns it, so the pointer kept in the page
// must not be deleted separately.
QLabel *arrow(QWidget *parent, const char *name, ArrowDir dir, int left, int top)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(arrowPicture(dir));
    l->setGeometry(left, top, kArrowSize, kArrowSize);
    return l;
}

// A map caption above the axis column of a grid.
TPanelImage *mapCaption(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    TPanelImage *p = panel(parent, name, left, top, 110, 26);
    p->SetColor(QColor(0xE8, 0xE8, 0xE8));
    p->SetAlignment(Qt::AlignCenter);
    p->SetCaption(text);
    return p;
}

}  // namespace

// Assigns the widget fields that ConnectHandlers and TabShow later use without a null check, so it
// has to finish before either runs. The raw pointers do not own anything: Qt parents delete the
// widgets. Siblings are stacked in order of creation, which matters where panels share the same
// bounds.
TTabAutocalibrazione::TTabAutocalibrazione(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Autocalibrazione, "TabAutocalibrazione", "AUTOCALIBRAZIONE", parent)
{
    setFont(pageFont());
    // Created first at 0,0 and handed to placeEdit further down, once the count panel that holds
    // it exists.
    EditSogliaGiriPerInterpolS = AddBoundEdit("EditSogliaGiriPerInterpolS", 0, 0);

    // Menu of views (the phase panel takes its bounds and covers it).
    PanelMenuAutocalibrazione = panel(this, "PanelMenuAutocalibrazione", 10, 10, 480, 69);
    // Radio buttons with the same parent exclude one another, so these five form one group. The
    // two Modifica buttons have another parent and keep their own choice.
    RadioMappaK = radio(PanelMenuAutocalibrazione, "RadioMappaK", QStringLiteral("MappaK"), 10, 22, 90);
    RadioPetroMap = radio(PanelMenuAutocalibrazione, "RadioPetroMap", QStringLiteral("Tempi"), 100, 22, 80);
    RadioPetrolNum = radio(PanelMenuAutocalibrazione, "RadioPetrolNum", QStringLiteral("Num. acq."), 180, 22, 100);
    RadioDiffK = radio(PanelMenuAutocalibrazione, "RadioDiffK", QStringLiteral("Diff. k"), 280, 22, 80);
    RadioParametriAutocal =
        radio(PanelMenuAutocalibrazione, "RadioParametriAutocal", QStringLiteral("Parametri"), 360, 22, 110);
    // Has to agree with the end of the constructor, where the count view is the one left unhidden.
    RadioPetrolNum->setChecked(true);

    // Made after the menu with the same bounds, so it lies on top of it. TabShow copies the bounds
    // again after resizing the menu and raises this panel once more.
    PanelStatoAutocalibrazione = panel(this, "PanelStatoAutocalibrazione", 10, 10, 480, 69);
    PanelStatoAutocalibrazione->SetAlignment(Qt::AlignCenter);
    {
        QFont f = pageFont();
        f.setPixelSize(16);
        f.setBold(true);
        PanelStatoAutocalibrazione->setFont(f);
    }
    PanelStatoAutocalibrazione->SetFontColor(shapeColour());
    PanelStatoAutocalibrazione->SetCaption(QStringLiteral("Fase 0: calibrazione non iniziata"));

    // Adaptive-calibration buttons (shown when the ECU offers it).
    PanelPulsantiAdAutocal = panel(this, "PanelPulsantiAdAutocal", 498, 10, 184, 69);
    ButtonAdAutocalRestart = button(PanelPulsantiAdAutocal, "ButtonAdAutocalRestart", QStringLiteral("Restart"), 4, 3, 86, 30);
    ButtonAdAutocalReset = button(PanelPulsantiAdAutocal, "ButtonAdAutocalReset", QStringLiteral("Reset"), 94, 3, 86, 30);
    ButtonAdAutocalEnd = button(PanelPulsantiAdAutocal, "ButtonAdAutocalEnd", QStringLiteral("Forza fine"), 4, 36, 86, 30);
    ButtonAdAutoCalOverlay =
        button(PanelPulsantiAdAutocal, "ButtonAdAutoCalOverlay", QStringLiteral("Overlay"), 94, 36, 86, 30);
    ButtonAdAutocalEnd->setEnabled(false);
    PanelPulsantiAdAutocal->hide();
    // A child of the page and not of the adaptive panel, so it stays when that panel is hidden.
    // Both overlay buttons run the same handler.
    ButtonAutocalOverlay = button(this, "ButtonAutocalOverlay", QStringLiteral("Overlay"), 690, 20, 114, 48);

    // The views.
    PanelAutocalMain = panel(this, "PanelAutocalMain", 10, 88, 794, 498);
    ScrollBoxAutocal = new QScrollArea(PanelAutocalMain);
    ScrollBoxAutocal->setObjectName(QStringLiteral("ScrollBoxAutocal"));
    ScrollBoxAutocal->setFrameShape(QFrame::NoFrame);
    ScrollBoxAutocal->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own
    ScrollBoxAutocal->setGeometry(4, 4, 786, 490);
    ScrollBoxAutocal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *views = new QWidget;
    views->setObjectName(QStringLiteral("ScrollBoxAutocalContents"));
    views->resize(kViewWidth, 490);
    // The scroll area takes ownership of the contents widget. It does not resize its widget by
    // default, so the size set above is kept.
    ScrollBoxAutocal->setWidget(views);

    // The five views have the same place and size, one over another, so the four not in use must
    // be hidden for the chosen one to be seen.
    auto view = [views](const char *name) { return panel(views, name, 0, 0, kViewWidth, 490); };
    PanelPetrolNum = view("PanelPetrolNum");
    PanelPetrolMap = view("PanelPetrolMap");
    PanelMappaKAutocal = view("PanelMappaKAutocal");
    PanelMappaDiffK = view("PanelMappaDiffK");
    PanelParamAutocal = view("PanelParamAutocal");

    // Petrol maps: 13 x 19 cells of 52 x 23 under their caption.
    constexpr int gridLeft = 40, gridTop = 56;
    // Makes a grid with one axis row and one axis column around 18 x 12 data cells, the same
    // dimensions the copy menu writes out. setParent puts a widget at 0,0 of its new parent, so
    // the move has to follow it.
    auto petrolGrid = [this](const char *name, QWidget *parentPanel) {
        QevDrawGrid *g = AddGrid(name, 13, 19, 1, 1, 0, 0, 13 * 52, 19 * 22, true);
        g->setParent(parentPanel);
        g->move(gridLeft, gridTop);
        return g;
    };
    PanelLabelPetrolNum = mapCaption(PanelPetrolNum, "PanelLabelPetrolNum", QStringLiteral("MAP - RPM"), gridLeft, 8);
    DrawGridPetrolNum = petrolGrid("DrawGridPetrolNum", PanelPetrolNum);
    // Disabled explicitly, which Qt remembers: when TabShow enables the surrounding view panel,
    // the grid stays disabled.
    DrawGridPetrolNum->setEnabled(false);
    PanelLabelPetrolMap = mapCaption(PanelPetrolMap, "PanelLabelPetrolMap", QStringLiteral("MAP - RPM"), gridLeft, 8);
    DrawGridPetrolMap = petrolGrid("DrawGridPetrolMap", PanelPetrolMap);
    DrawGridPetrolMap->setEnabled(false);

    // Taken from the real width of the grid, so the right-hand arrows touch its edge. These are
    // starting positions; TabShow has them computed again once the grids have their final size.
    const int gridRight = gridLeft + DrawGridPetrolNum->width();
    // Centred on the boundary before column 6: 40 + 52 * 6 - 8 = 344, with the 16 pixel wide arrow
    // reaching from 344 to 360 and the boundary at 352. Its top is 56 - 16 = 40, so the tip
    // touches the top of the grid.
    FrecciaVert = arrow(PanelPetrolNum, "FrecciaVert", ArrowDir::Down, gridLeft + 52 * 6 - kArrowSize / 2,
                        gridTop - kArrowSize);
    // Starts at the top of row 6, 56 + 23 * 6 = 194; the second pair starts at row 12, 56 + 23 *
    // 12 = 332. The left and right arrows of a pair share the same top.
    FrecciaOrizzSx1 = arrow(PanelPetrolNum, "FrecciaOrizzSx1", ArrowDir::Right, gridLeft - kArrowSize, gridTop + 23 * 6);
    FrecciaOrizzSx2 =
        arrow(PanelPetrolNum, "FrecciaOrizzSx2", ArrowDir::Right, gridLeft - kArrowSize, gridTop + 23 * 12);
    FrecciaOrizzDx1 = arrow(PanelPetrolNum, "FrecciaOrizzDx1", ArrowDir::Left, gridRight, gridTop + 23 * 6);
    FrecciaOrizzDx2 = arrow(PanelPetrolNum, "FrecciaOrizzDx2", ArrowDir::Left, gridRight, gridTop + 23 * 12);

    ImageCell12Gray = new QLabel(PanelPetrolNum);
    ImageCell12Gray->setObjectName(QStringLiteral("ImageCell12Gray"));
    {
        QPixmap cell(52, 23);
        cell.fill(QColor(0xCC, 0xCC, 0xCC));
        ImageCell12Gray->setPixmap(cell);
    }
    ImageCell12Gray->setGeometry(0, 0, 52, 23);
    ImageCell12Gray->hide();

    // The zone overlay, laid out over the grid when it is shown.
    for (int i = 0; i < 6; ++i) {
        // Array index 0 gets the object name ending in 1 and index 5 the one ending in 6. The
        // names are kept in local variables because constData() points into them and must stay
        // valid during the calls below.
        const QByteArray outName = "PanelOverOut" + QByteArray::number(i + 1);
        const QByteArray inName = "PanelOverIn" + QByteArray::number(i + 1);
        const QByteArray labelName = "LabelOverlay" + QByteArray::number(i + 1);
        PanelOverOut[size_t(i)] = panel(PanelPetrolNum, outName.constData(), gridLeft, gridTop, 10, 10);
        // The inner panel is a child of the outer one and the label a child of the inner, so
        // hiding the outer panel hides the three together. The tiny sizes are placeholders until
        // LayoutOverlayPanels runs.
        PanelOverIn[size_t(i)] = panel(PanelOverOut[size_t(i)], inName.constData(), 4, 4, 2, 2);
        LabelOverlay[size_t(i)] = label(PanelOverIn[size_t(i)], labelName.constData(), QString(), 0, 0, 2, 2,
                                        Qt::AlignCenter);
        PanelOverOut[size_t(i)]->hide();
    }

    LabelSogliaGiriPerInterpolS =
        label(PanelPetrolNum, "LabelSogliaGiriPerInterpolS", QStringLiteral("Soglia giri"), 480, 8, 110);
    placeEdit(EditSogliaGiriPerInterpolS, PanelPetrolNum, 596, 8);
    LabelSogliaGiriPerInterpolS->hide();
    EditSogliaGiriPerInterpolS->hide();

    // K map and K differences: 13 x 13 cells of 52 x 34.
    auto kGrid = [this](const char *name, QWidget *parentPanel) {
        // Starts with 13 x 13 cells, axis included. TabShow lays the grid out again from the real
        // K map dimensions, so the number of cells must not be taken from here.
        QevDrawGrid *g = AddGrid(name, 13, 13, 1, 1, 0, 0, 13 * 52, 13 * 33, true);
        g->setParent(parentPanel);
        // The position is set after the change of parent, which would otherwise reset it to 0,0.
        g->move(gridLeft, 40);
        return g;
    };
    PanelLabelMappaKAutocal =
        mapCaption(PanelMappaKAutocal, "PanelLabelMappaKAutocal", QStringLiteral("T.inj - RPM"), gridLeft, 8);
    DrawGridKAutocal = kGrid("DrawGridKAutocal", PanelMappaKAutocal);
    PanelLabelMappaDiffK = mapCaption(PanelMappaDiffK, "PanelLabelMappaDiffK", QStringLiteral("T.inj - RPM"), gridLeft, 8);
    DrawGridDiffK = kGrid("DrawGridDiffK", PanelMappaDiffK);

    // Parameters.
    QWidget *pp = PanelParamAutocal;
    heading(pp, "LabelTitleParamAutocal", QStringLiteral("Parametri di autocalibrazione"), 20, 12, 400);
    constexpr int lx = 20, lw = 290, ex = 320, step = 38;
    int y = 44;
    struct EditRow {
        // A pointer to member lets one loop both create the edit and store it in the right field
        // of the page.
        TNumericEdit *TTabAutocalibrazione::*member;
        const char *name;
        const char *labelName;
        const char *caption;
        double maxValue;
    };
    const EditRow rows[] = {
        {&TTabAutocalibrazione::EditNumElemPerMedia, "EditNumElemPerMedia", "LabelNumElemPerMedia",
         "Numero di elementi per media", 16},
        {&TTabAutocalibrazione::EditTempoAttesaInizioAcq, "EditTempoAttesaInizioAcq", "LabelTempoAttesaInizioAcq",
         "Tempo attesa inizio acquisizione", 210},
        {&TTabAutocalibrazione::EditMaxDeltaTempoAcquisito, "EditMaxDeltaTempoAcquisito",
         "LabelMaxDeltaTempoAcquisito", "Max delta per tempo acquisito", 20},
        {&TTabAutocalibrazione::EditMaxCorrezioneSuK, "EditMaxCorrezioneSuK", "LabelMaxCorrezioneSuK",
         "Massima correzione sui k", 50},
        {&TTabAutocalibrazione::EditSogliaNumAcqValide, "EditSogliaNumAcqValide", "LabelSogliaNumAcqValide",
         "Soglia numero acquisizioni valide", 200},
        {&TTabAutocalibrazione::EditSogliaGiriPerInterpol, "EditSogliaGiriPerInterpol", "LabelSogliaGiriPerInterpol",
         "Soglia giri per interpolazione", 6000},
        {&TTabAutocalibrazione::EditSogliaMAPPerInterpol, "EditSogliaMAPPerInterpol", "LabelSogliaMAPPerInterpol",
         "Soglia MAP per interpolazione", 2000},
    };
    // Seven rows of 38 pixels starting at 44 leave y at 44 + 7 * 38 = 310. The check boxes follow
    // from 318 on, so adding a row moves them down by itself.
    for (const EditRow &r : rows) {
        label(pp, r.labelName, QString::fromUtf8(r.caption), lx, y, lw);
        this->*r.member = edit(pp, r.name, ex, y, 80, 1, 0, r.maxValue);
        y += step;
    }
    const int checksTop = y + 8;
    CheckCalibrazioneAutomaticaAv = check(pp, "CheckCalibrazioneAutomaticaAv",
                                          QStringLiteral("Abilita calibrazione automatica"), lx, checksTop, 360);
    CheckAbilitaModificaCelleAdiacenti =
        check(pp, "CheckAbilitaModificaCelleAdiacenti", QStringLiteral("Abilita modifica celle adiacenti"), lx,
              checksTop + 30, 360);
    CheckAbilitaInterpolMappa =
        check(pp, "CheckAbilitaInterpolMappa", QStringLiteral("Abilita interpolazione mappa acquisita"), lx,
              checksTop + 60, 360);
    CheckAbilitaAdattativitaConLambda =
        check(pp, "CheckAbilitaAdattativitaConLambda", QString::fromUtf8("Abilita adattatività sonda lambda"), lx,
              checksTop + 90, 360);

    // Zone thresholds, two columns of three.
    constexpr int zx = 470;
    heading(pp, "LabelTitleSoglieZone", QStringLiteral("Soglie delle zone"), zx, 12, 300);
    // The frame behind the six zone thresholds (the skin gives it the map
    // captions' frame).
    auto *zoneFrame = new TPanelImage(pp);
    // Placed at 464, 40 with 306 x 116 pixels, it reaches down to 156 and so takes in the three
    // rows that start at 44, 82 and 120. lower() puts it beneath its siblings; above them it would
    // cover the headings or the edits.
    zoneFrame->setObjectName(QStringLiteral("PanelLMH"));
    zoneFrame->setGeometry(zx - 6, 40, 2 * 150 + 6, 3 * step + 2);
    zoneFrame->lower();
    struct ZoneRow {
        TNumericEdit *TTabAutocalibrazione::*member;
        const char *name;
        const char *labelName;
        const char *caption;
        // Column and row in the 2 x 3 block, counted from 0, not pixels.
        int col, row;
    };
    const ZoneRow zones[] = {
        {&TTabAutocalibrazione::EditLL, "EditLL", "LabelLL", "LL", 0, 0},
        {&TTabAutocalibrazione::EditLH, "EditLH", "LabelLH", "LH", 1, 0},
        {&TTabAutocalibrazione::EditML, "EditML", "LabelML", "ML", 0, 1},
        {&TTabAutocalibrazione::EditMH, "EditMH", "LabelMH", "MH", 1, 1},
        {&TTabAutocalibrazione::EditHL, "EditHL", "LabelHL", "HL", 0, 2},
        {&TTabAutocalibrazione::EditHH, "EditHH", "LabelHH", "HH", 1, 2},
    };
    // The position comes from the table: HH with column 1 and row 2 gets x = 470 + 150 = 620 and y
    // = 44 + 2 * 38 = 120, with its edit 40 pixels further right at 660.
    for (const ZoneRow &z : zones) {
        const int x = zx + z.col * 150;
        const int zy = 44 + z.row * step;
        label(pp, z.labelName, QString::fromLatin1(z.caption), x, zy, 36);
        this->*z.member = edit(pp, z.name, x + 40, zy, 60, 1, 1, 15);
    }
    heading(pp, "LabelTitleModifica", QStringLiteral("Modifica"), zx, 44 + 3 * step + 8, 300);
    RadioModificaRiga = radio(pp, "RadioModificaRiga", QStringLiteral("Modifica riga"), zx, 44 + 4 * step, 200);
    RadioModificaIntorno =
        radio(pp, "RadioModificaIntorno", QStringLiteral("Modifica intorno"), zx, 44 + 4 * step + 30, 200);
    // One of the two has to be preset, since an exclusive group starts with nothing checked.
    RadioModificaIntorno->setChecked(true);

    // The count view is the one shown as designed.
    PanelPetrolMap->hide();
    PanelMappaKAutocal->hide();
    PanelMappaDiffK->hide();
    PanelParamAutocal->hide();
}

namespace {

// The axis texts of the four grids: engine speed cut to whole tens, pressure
// (bar) or injection time (ms) to three significant digits with two decimals.
QString rpmHeader(const TStreamDati &dm, int col)
{
    // Dividing first drops the last digit without rounding: 1234 becomes 123 and then 1230, and
    // 1239 gives 1230 too.
    return QString::number(dm.GetRifGiriK(col) / 10 * 10);
}
QString realHeader(double v)
{
    // Rounds twice. 12.345 becomes 12.3 at three significant digits and is shown as 12.30, while
    // 0.456 keeps its three digits and is then shown as 0.46. The inner round trip uses the C
    // locale on both sides; the user's decimal separator comes in with the last conversion.
    return QLocale().toString(QString::number(v, 'g', 3).toDouble(), 'f', 2);
}

QColor bgrColour(uint32_t c)
{
    return colour(c);
}

// The tile of a count cell in a zone not yet complete: the cell's colour
// inside a grey frame.
void paintIncompleteCell(QPainter &canvas, const QRect &rect, const QColor &fill)
{
    // The grey goes down first and the colour is drawn 3 pixels inside it: in a 52 x 23 cell the
    // coloured part is 46 x 17.
    canvas.fillRect(rect, QColor(0xCC, 0xCC, 0xCC));
    canvas.fillRect(rect.adjusted(3, 3, -3, -3), fill);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QColor(0xA0, 0xA0, 0xA0));
    // A one pixel outline is drawn one pixel beyond the right and bottom of the rectangle, so both
    // are pulled in by one to keep the line within the cell.
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
}

}  // namespace

// Call it once, after the constructor. Assigning OnDrawCell replaces the old callback, but connect
// adds a further connection: after a second call one click would run the overlay toggle twice and
// leave it as it was.
void TTabAutocalibrazione::ConnectHandlers()
{
    DrawGridPetrolNum->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        DrawGridPetrolNumDrawCell(c, r, rect, st, p);
    };
    DrawGridPetrolMap->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        DrawGridPetrolMapDrawCell(c, r, rect, st, p);
    };
    DrawGridKAutocal->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        DrawGridKAutocalDrawCell(c, r, rect, st, p);
    };
    DrawGridDiffK->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        DrawGridDiffKDrawCell(c, r, rect, st, p);
    };
    // The draw handlers read this font back from their grid, so a change of text size here reaches
    // the cells too.
    for (QevDrawGrid *g : {DrawGridPetrolNum, DrawGridPetrolMap, DrawGridKAutocal, DrawGridDiffK}) {
        g->SetBorderSingle(false);
        g->setFont(pageFont(kCompactTextPixels));
    }
    for (TButtonImage *b : {ButtonAutocalOverlay, ButtonAdAutoCalOverlay})
        connect(b, &QPushButton::clicked, this, &TTabAutocalibrazione::ButtonAutocalOverlayClick);
    connect(ButtonAdAutocalRestart, &QPushButton::clicked, this, &TTabAutocalibrazione::ButtonAdAutocalRestartClick);
    connect(ButtonAdAutocalEnd, &QPushButton::clicked, this, &TTabAutocalibrazione::ButtonAdAutocalEndClick);
    connect(ButtonAdAutocalReset, &QPushButton::clicked, this, &TTabAutocalibrazione::ButtonAdAutocalResetClick);
    // The key is passed on by reference, so the handler can change or swallow it before the edit
    // uses it.
    EditSogliaGiriPerInterpolS->OnKeyPress = [this](QObject *, QChar &k) { EditSogliaGiriPerInterpolSKeyPress(k); };

    connect(RadioMappaK, &QRadioButton::clicked, this, &TTabAutocalibrazione::RadioMappaKClick);
    connect(RadioPetroMap, &QRadioButton::clicked, this, &TTabAutocalibrazione::RadioPetroMapClick);
    connect(RadioPetrolNum, &QRadioButton::clicked, this, &TTabAutocalibrazione::RadioPetrolNumClick);
    connect(RadioDiffK, &QRadioButton::clicked, this, &TTabAutocalibrazione::RadioDiffKClick);
    connect(RadioParametriAutocal, &QRadioButton::clicked, this, &TTabAutocalibrazione::RadioParametriAutocalClick);
    for (QRadioButton *r : {RadioModificaRiga, RadioModificaIntorno})
        connect(r, &QRadioButton::clicked, this, &TTabAutocalibrazione::RadioModificaIntornoClick);
    CheckCalibrazioneAutomaticaAv->OnClick = [this](QObject *) { CheckCalibrazioneAutomaticaAvClick(); };
    CheckAbilitaInterpolMappa->OnClick = [this](QObject *) { CheckAbilitaInterpolMappaClick(); };
    CheckAbilitaModificaCelleAdiacenti->OnClick = [this](QObject *) { CheckAbilitaModificaCelleAdiacentiClick(); };
    CheckAbilitaAdattativitaConLambda->OnClick = [this](QObject *) { CheckAbilitaAdattativitaConLambdaClick(); };

    // The copy menu. The petrol grids show values only (disabled), so a
    // right click over them reaches the view panel that holds them.
    TFormConfig &f = Form();
    // The form's menu and action can be null, in which case the page works without the copy menu.
    if (f.MenuCopiaMappaAutocal)
        connect(f.MenuCopiaMappaAutocal, &QAction::triggered, this, &TTabAutocalibrazione::MenuCopiaMappaAutocalClick);
    if (f.PopupMenuMappeAutocal) {
        for (QWidget *view : {static_cast<QWidget *>(PanelPetrolNum), static_cast<QWidget *>(PanelPetrolMap)}) {
            view->setContextMenuPolicy(Qt::CustomContextMenu);
            // The request gives the position in the view's own coordinates, while popup() expects
            // screen coordinates. The view is captured by value because the loop variable is gone
            // when the menu is asked for.
            connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &p) {
                Form().PopupMenuMappeAutocal->popup(view->mapToGlobal(p));
            });
        }
    }
}

// Reads its values from the data module again at each call and overwrites what the parameter
// controls hold. The order counts: grids before arrows and working point, and the menu's size
// before the phase panel that copies it.
void TTabAutocalibrazione::TabShow()
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    // The grids take their size first, so that the arrows and the working
    // point are placed on the cells as they are shown.
    f.LayoutMapGrid(DrawGridPetrolNum, PanelLabelPetrolNum, 13, 19);
    f.LayoutMapGrid(DrawGridPetrolMap, PanelLabelPetrolMap, 13, 19);
    // One column and one row are added for the axes. The petrol grids use fixed dimensions, but
    // the K map's come from the data.
    f.LayoutMapGridWithAxis(DrawGridKAutocal, PanelLabelMappaKAutocal, dm.GetKMapColCount() + 1,
                            dm.GetKMapRowCount() + 1);
    f.LayoutMapGridWithAxis(DrawGridDiffK, PanelLabelMappaDiffK, dm.GetKMapColCount() + 1, dm.GetKMapRowCount() + 1);
    f.ComputeInterpolationArrows();
    // isHidden() tells whether the view itself was hidden. isVisible() would also be false while a
    // parent is not on screen yet, and the wrong working point would then be updated.
    if (!PanelMappaKAutocal->isHidden())
        f.UpdateKMapWorkingPoint();
    else
        f.UpdatePetrolMapWorkingPoint();
    // The views take the screen's enabled state; no vertical scroll bar.
    if (QWidget *views = ScrollBoxAutocal->widget())
        for (QWidget *w : views->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            w->setEnabled(f.isEnabled());
    ScrollBoxAutocal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The menu and the panels below it for an ECU with or without the
    // advanced calibration; the phase panel covers the menu.
    const bool advanced = dm.HasAdvancedCalibration();
    // The position is kept and just the size changes. The 480 wide menu ends at 490, left of the
    // adaptive buttons that start at 498; the 532 wide one would run into them and goes with that
    // panel hidden.
    const QRect menu = PanelMenuAutocalibrazione->geometry();
    PanelMenuAutocalibrazione->setGeometry(menu.x(), menu.y(), f.ScaledDesignPixels(advanced ? 480 : 532),
                                           f.ScaledDesignPixels(advanced ? 69 : 47));
    // Without the advanced calibration the menu is lower, so the views move up by 20 design
    // pixels, from 74 to 54.
    PanelAutocalMain->move(PanelAutocalMain->x(), f.ScaledDesignPixels(advanced ? 74 : 54));
    PanelPulsantiAdAutocal->setVisible(advanced);
    // Must follow the resizing of the menu; earlier it would copy the old bounds and leave part of
    // the menu uncovered.
    PanelStatoAutocalibrazione->setGeometry(PanelMenuAutocalibrazione->geometry());
    PanelStatoAutocalibrazione->raise();
    // The parameter panel, whole values.
    const struct {
        TNumericEdit *edit;
        // Parameter number and element index passed to GetParamElement. Both rpm threshold edits
        // name 218, 1, so they show the same value after this runs. The six zone edits take
        // elements 0 to 5 of 233 in the order LL, LH, ML, MH, HL, HH.
        int param, element;
    } edits[] = {{EditNumElemPerMedia, 217, 1},        {EditTempoAttesaInizioAcq, 218, 0},
                 {EditMaxDeltaTempoAcquisito, 217, 4}, {EditMaxCorrezioneSuK, 217, 5},
                 {EditSogliaNumAcqValide, 217, 6},     {EditSogliaGiriPerInterpol, 218, 1},
                 {EditSogliaGiriPerInterpolS, 218, 1}, {EditSogliaMAPPerInterpol, 218, 2},
                 {EditLL, 233, 0},                     {EditLH, 233, 1},
                 {EditML, 233, 2},                     {EditMH, 233, 3},
                 {EditHL, 233, 4},                     {EditHH, 233, 5}};
    // The conversion to int drops a fraction and does not round.
    for (const auto &e : edits)
        e.edit->SetIntValue(int(dm.GetParamElement(e.param, e.element)));
    // The earlier value is put back at the end instead of false, so a caller that is itself
    // filling controls keeps its flag.
    const bool loading = f.State.FillingControls;
    // Marks the check box changes below as coming from the program, so that code testing the flag
    // can tell them from a user's click.
    f.State.FillingControls = true;
    CheckCalibrazioneAutomaticaAv->setChecked(dm.GetAutocalStatusBit(1));
    CheckAbilitaModificaCelleAdiacenti->setChecked(dm.GetAutocalStatusBit(2));
    CheckAbilitaInterpolMappa->setChecked(dm.GetAutocalStatusBit(4));
    CheckAbilitaAdattativitaConLambda->setChecked(dm.GetAutocalStatusBit(5));
    f.State.FillingControls = loading;
}

// ---- painting ------------------------------------------------------------------

void TTabAutocalibrazione::DrawGridPetrolNumDrawCell(int col, int row, const QRect &rect, unsigned, QPainter &canvas)
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    canvas.setFont(DrawGridPetrolNum->font());
    // Row 0 and column 0 are the axes; the corner, where both are 0, matches neither branch and
    // stays blank. Past this block both indexes are at least 1, and data indexes are one less:
    // grid row 5, column 3 is count 4, 2.
    if (col == 0 || row == 0) {
        QString text;
        if (row == 0 && col > 0)
            text = rpmHeader(dm, col - 1);
        else if (col == 0 && row > 0)
            text = realHeader(dm.GetPetrolMapRowRef(row - 1));
        mapgrid::PaintFixedCell(canvas, rect, colour(f.InterfaceColour), text);
        return;
    }
    // The colour depends on the connection, the cell's count and element 6 of parameter 217, the
    // value shown in EditSogliaNumAcqValide. The count itself is not written: both paint calls
    // below leave the cell without text.
    const bool connected = pagehandlers::EcuConnected(dm);
    const QColor fill = bgrColour(autocal::CountCellColour(connected, dm.GetPetrolAcqCount(row - 1, col - 1),
                                                           int(dm.GetParamElement(217, 6))));
    // IsZoneComplete takes grid indexes, row first and with the axes counted, unlike the data
    // calls, which need one subtracted.
    if (DrawGridPetrolNum->ColCount() > 7 && !f.IsZoneComplete(row, col))
        paintIncompleteCell(canvas, rect, fill);
    else
        mapgrid::PaintValueCell(canvas, rect, fill, false, QString());
}

void TTabAutocalibrazione::DrawGridPetrolMapDrawCell(int col, int row, const QRect &rect, unsigned state,
                                                     QPainter &canvas)
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    canvas.setFont(DrawGridPetrolMap->font());
    if (col == 0 || row == 0) {
        QString text;
        if (row == 0 && col > 0)
            text = rpmHeader(dm, col - 1);
        else if (col == 0 && row > 0)
            text = realHeader(dm.GetPetrolMapRowRef(row - 1));
        mapgrid::PaintFixedCell(canvas, rect, colour(f.InterfaceColour), text);
        return;
    }
    // One flag for the whole map, so the cells share the same background whatever their own values
    // are.
    const QColor fill = dm.PetrolMapFileDiffers() ? bgrColour(autocal::kCellHalf) : QColor(Qt::white);
    // Either state bit is enough, but the grid must also hold the keyboard focus for a cell to be
    // drawn as selected.
    const bool selected =
        (state & (gdSelected | gdFocused)) && QApplication::focusWidget() == DrawGridPetrolMap;
    mapgrid::PaintValueCell(canvas, rect, fill, selected, QString());
}

void TTabAutocalibrazione::DrawGridKAutocalDrawCell(int col, int row, const QRect &rect, unsigned, QPainter &canvas)
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    canvas.setFont(DrawGridKAutocal->font());
    // As in the petrol grids, the corner stays blank, but here the row axis is an injection time
    // from GetRifTempiK and not a pressure.
    if (col == 0 || row == 0) {
        QString text;
        if (row == 0 && col > 0)
            text = rpmHeader(dm, col - 1);
        else if (col == 0 && row > 0)
            text = realHeader(dm.GetRifTempiK(row - 1));
        mapgrid::PaintFixedCell(canvas, rect, colour(f.InterfaceColour), text);
        return;
    }
    // A row the ECU has finished computing is green.
    const bool done = int(dm.GetParamElement(234, row - 1)) == 1;
    // The flag belongs to the row, element row - 1 of parameter 234, so the cells of a row turn
    // green together. A value other than 1 leaves them white.
    mapgrid::PaintValueCell(canvas, rect, done ? bgrColour(autocal::kCellDone) : QColor(Qt::white), false,
                            QString::number(dm.GetKMapCell(row - 1, col - 1)));
}

void TTabAutocalibrazione::DrawGridDiffKDrawCell(int col, int row, const QRect &rect, unsigned, QPainter &canvas)
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    canvas.setFont(DrawGridDiffK->font());
    if (col == 0 || row == 0) {
        QString text;
        if (row == 0 && col > 0)
            text = rpmHeader(dm, col - 1);
        else if (col == 0 && row > 0)
            text = realHeader(dm.GetRifTempiK(row - 1));
        mapgrid::PaintFixedCell(canvas, rect, colour(f.InterfaceColour), text);
        return;
    }
    // Chooses the source of the numbers and the background together, so the colour tells which
    // differences are shown: the file's or the current ones. The flag covers the whole map, and
    // the two sources do not mix within one painting.
    const bool fromFile = dm.KDiffMapFileDiffers();
    const int v = fromFile ? dm.GetKDiffFileCell(row - 1, col - 1) : dm.GetKDiffCell(row - 1, col - 1);
    mapgrid::PaintValueCell(canvas, rect, fromFile ? bgrColour(autocal::kCellHalf) : QColor(Qt::white), false,
                            QString::number(v));
}

// ---- overlay, commands, threshold, copy -------------------------------------------

void TTabAutocalibrazione::ButtonAutocalOverlayClick()
{
    TFormConfig &f = Form();
    // The first outer panel stands for the six: its hidden state decides whether the click shows
    // or hides the overlay, so no separate flag has to be kept in step.
    if (!PanelOverOut[0]->isHidden()) {
        f.ShowOverlayPanels(false);
        return;
    }
    // Placed and filled before being shown, so the panels do not appear with their placeholder
    // size or with old texts.
    f.LayoutOverlayPanels();
    f.FillOverlayPanels();
    f.ShowOverlayPanels(true);
}

namespace {

// Command 36 and its answer: a positive one reloads the calibration tables
// and says so (960), a negative one only says so (959).
bool runAdaptiveCommand(TFormConfig &f, bool (TStreamDati::*command)())
{
    // The caller passes the command as a pointer to member, so the three buttons share the same
    // messages. The result is returned after the message box call, and callers refresh or change
    // page just on true.
    TStreamDati &dm = f.DataModule();
    const bool done = dm.RunAdaptiveCommand(command);
    // The application name is held as Windows-1252 bytes and has to be converted, or accented
    // letters in the caption would come out wrong.
    const QString caption = qev::fromWindows1252(dm.Personalisation().GetAppName());
    f.Dialogs().messageBox(f.MessageText(done ? 960 : 959), caption, qev::MsgIcon::Information);
    return done;
}

}  // namespace

void TTabAutocalibrazione::ButtonAdAutocalRestartClick()
{
    // A repaint is enough, since the draw handler fetches the counts again. After a refusal the
    // grid is left alone.
    if (runAdaptiveCommand(Form(), &TStreamDati::RestartAutocalibration))
        DrawGridPetrolNum->update();
}

void TTabAutocalibrazione::ButtonAdAutocalEndClick()
{
    TFormConfig &f = Form();
    if (!runAdaptiveCommand(f, &TStreamDati::EndAutocalibration))
        return;
    // The button leading to this page is hidden before the change to the map page. A refused
    // command has already returned, leaving the user here with the button still in place.
    f.ButtonAutocalibrazione->hide();
    f.ButtonPageClick(f.ButtonMappa);
}

void TTabAutocalibrazione::ButtonAdAutocalResetClick()
{
    TFormConfig &f = Form();
    // A reset goes further than the repaint after a restart: the form opens the autocalibration
    // again.
    if (runAdaptiveCommand(f, &TStreamDati::ResetAutocalibration))
        f.OpenAutocalibration();
}

void TTabAutocalibrazione::EditSogliaGiriPerInterpolSKeyPress(QChar &key)
{
    // Noted before the standard handler runs, because that handler gets the key by reference and
    // may change it.
    const bool enter = key.unicode() == 13;
    Form().EditStandardKeyPress(EditSogliaGiriPerInterpolS, key);
    // Comes after the standard handler, so that the arrows are computed from the threshold just
    // entered and not from the previous one. Other keys leave the arrows where they are.
    if (enter)
        Form().ComputeInterpolationArrows();
}

void TTabAutocalibrazione::MenuCopiaMappaAutocalClick()
{
    const TStreamDati &dm = Form().DataModule();
    QString text;
    // The counts are the fallback: they are copied whenever the focus is anywhere but on the
    // petrol times grid, or nowhere. Both tables are 18 rows by 12 columns, indexed from 0 without
    // the axes. The times are written with the fewest digits that read back to the same number, so
    // 0.1 stays 0.1.
    if (QApplication::focusWidget() == DrawGridPetrolMap)
        text = autocal::TableText(18, 12, [&dm](int r, int c) { return QString::number(dm.GetPetrolMapCell(r, c), 'g', QLocale::FloatingPointShortest); });
    else
        text = autocal::TableText(18, 12, [&dm](int r, int c) { return QString::number(dm.GetPetrolAcqCount(r, c)); });
    QApplication::clipboard()->setText(text);
}
