/*
 * Builds and runs the chart window in code: the controls, the series, the actions and menus, then
 * the user's zoom, the edition's pictures and the translated texts. The window owns no drawing of
 * its own; it passes ranges, titles and series to m_chart and receives mouse events back through
 * callbacks. The constructor's order matters, since each step works on objects made by the one
 * before. A window registers itself as the program's chart when it is built and withdraws when it
 * closes, and it refuses to close while the timer runs or a recording is on.
 */
#include "GraficoScope.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ButtonImage.h"
#include "Dialogs.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "PersPicture.h"
#include "Personalisation.h"
#include "QevRegistryData.h"
#include "RangeBalloon.h"
#include "ScaleControls.h"
#include "ScreenWindow.h"
#include "Shape.h"
#include "SkinFrame.h"
#include "TabOrder.h"
#include "Translator.h"
#include "WidgetDialogs.h"
#include "WinQColor.h"
#include "iodata.h"

Q_LOGGING_CATEGORY(lcScope, "qev.scope")

namespace {

using qev::winColor;

// One line series. Its row number is also its index in the chart, SeriesTitles, SeriesFactors and
// SeriesUnits, so rows can't be reordered without changing those. The design title is shown only
// until TranslateCaptions puts the text numbered titleText in its place.
struct TSeriesDesign {
    const char *name;
    // Blue is in the high byte and red in the low one, so 0x0000FF is red; winColor turns it into
    // a QColor.
    uint32_t colour;  // Windows colour
    bool dashed;
    const char *designTitle;
    int titleText;
    // Turns a plotted value back into the real one: series 0 is drawn in thousands, so a plotted
    // 2.5 stands for 2500 rpm.
    double factor;
};

// Series 0..17 (line series) as designed; the cursor factor of the level is
// 10 (its plotted tenth back to the level).
const TSeriesDesign kLineSeries[TFormGraficoScope::LineSeriesCount] = {
    {"Series1", 6787015, false, "GIRI x 1000", 281, 1000},
    {"Series5", 16744576, false, "LAMBDA", 282, 1},
    {"Series6", 65408, false, "Tempo inj GAS", 283, 1},
    {"Series7", 0x0000FF, false, "Tempo inj BENZ", 284, 1},
    {"Series9", 0xFFFF00, false, "Pressione GAS", 286, 1},
    {"Series3", 0x00FFFF, false, "Pressione MAP", 916, 1},
    {"Series11", 0x4080FF, false, "T RID x 10", 287, 10},
    {"Series2", 16744448, false, "T GAS x 10", 289, 10},
    {"Series18", 0xFF00FF, false, "Livello", 917, 10},
    {"Series4", 0x808080, true, "Corr.Slow", 918, 1},
    {"Series8", 8388863, true, "Corr.Fast", 919, 1},
    {"Series10", 0xFF0000, true, "Ox.Sens", 920, 1},
    {"Series12", 0x800080, false, "LAMBDA 2", 290, 1},
    {"Series13", 0xC0C0C0, false, "Tempo inj GAS 2", 291, 1},
    {"Series14", 0x808000, false, "Tempo inj BENZ 2", 292, 1},
    {"Series15", 4227200, true, "Corr.Slow 2", 921, 1},
    {"Series16", 16744703, true, "Corr.Fast 2", 922, 1},
    {"Series17", 8404992, true, "Ox.Sens 2", 923, 1},
};

// One bar series; its name also serves as its title in the chart.
struct TBarDesign {
    const char *name;
    uint32_t colour;
};
// The rows come in pairs of one colour, Pos and Neg. BuildSeries adds them in this order after the
// line series, so moving a row changes the order in which the chart receives them.
const TBarDesign kBarSeries[8] = {
    {"SeriesMarkersPos", 0x000080},     {"SeriesMarkersNeg", 0x000080},
    {"SeriesCursorePos", 4227327},      {"SeriesCursoreNeg", 4227327},
    {"SeriesAutoMarkersPos", 3835211},  {"SeriesAutoMarkersNeg", 3835211},
    {"SeriesEcuMarkersPos", 12615680},  {"SeriesEcuMarkersNeg", 12615680},
};

// A button plate of ours: a dark rounded face, lighter when selected.
QPixmap ButtonPlate(const QSize &size, const QColor &top, const QColor &bottom)
{
    QPixmap p(size);
    // A new pixmap has undefined content; the fill makes the area outside the rounded corners
    // transparent.
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    painter.setBrush(g);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it is drawn sharp and
    // stays within the pixmap on all four sides.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 5, 5);
    return p;
}

// The glyphs of the small buttons, drawn over their plates.
QPixmap GlyphPlate(const QSize &size, const QColor &top, const QColor &bottom, char glyph)
{
    // ButtonPlate's painter has ended by the time it returns, which Qt requires before a second
    // painter may open on the pixmap.
    QPixmap p = ButtonPlate(size, top, bottom);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    // The glyphs are placed from the centre with fixed pixel offsets, so they keep their size
    // whatever the size of the button.
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    switch (glyph) {
    case '+':
    case '-':
        // A magnifying glass: the lens sits two pixels up and left of the centre to leave room for
        // the handle, and the plus only adds the upright stroke to the minus.
        painter.drawEllipse(c + QPointF(-2, -2), 8, 8);
        painter.drawLine(c + QPointF(4, 4), c + QPointF(10, 10));
        painter.drawLine(c + QPointF(-6, -2), c + QPointF(2, -2));
        if (glyph == '+')
            painter.drawLine(c + QPointF(-2, -6), c + QPointF(-2, 2));
        break;
    case '<':
    case '>': {
        // One drawing serves both directions: s mirrors the x offsets, so the bar lies at +8 for
        // '>' and at -8 for '<', with the arrow's tip towards it.
        const double s = glyph == '<' ? -1 : 1;
        painter.drawLine(c + QPointF(-7 * s, -8), c + QPointF(5 * s, 0));
        painter.drawLine(c + QPointF(5 * s, 0), c + QPointF(-7 * s, 8));
        painter.setPen(QPen(QColor(128, 0, 0), 3));
        painter.drawLine(c + QPointF(8 * s, -10), c + QPointF(8 * s, 10));
        break;
    }
    case 'x':
        // The same colour as the cursor's bars in kBarSeries, so the button shows the line it
        // takes away; change the two together.
        painter.setPen(QPen(winColor(4227327), 3));
        painter.drawLine(c + QPointF(0, -11), c + QPointF(0, 11));
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(c + QPointF(-8, -6), c + QPointF(8, 6));
        painter.drawLine(c + QPointF(-8, 6), c + QPointF(8, -6));
        break;
    // Any other character leaves the plate without a glyph.
    default:
        break;
    }
    return p;
}

}  // namespace

// ---------------------------------------------------------------- construction

TFormGraficoScope::TFormGraficoScope(TStreamDati &dm, qev::IDialogService *dialogs, QWidget *owner,
                                     const QString &folder, const QString &fileName)
    : QWidget(nullptr, Qt::Window), m_dm(dm), m_owner(owner), m_ownDialogs(dialogs ? nullptr : new qev::WidgetDialogs()),
      m_dialogs(dialogs ? dialogs : m_ownDialogs.get()),
      m_file(QDir(folder).filePath(QStringLiteral("Acquisition")))
{
    setObjectName(QStringLiteral("FormGraficoScope"));
    // Closing also deletes the window, so it must be created with new, and a pointer to it must
    // not be used once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Grafico"));
    resize(ClientWidth, ClientHeight);
    // 1. The form as designed.
    BuildComponents();
    // Needs the chart view that BuildComponents made. The menus, built next, must exist before
    // FormResize asks the menu bar for its height.
    BuildSeries();
    BuildActionsAndMenu();
    // Called directly because Qt holds back the resize event of a hidden window until it is shown,
    // while the zoom below already needs a finished layout.
    FormResize();
    // 2, 3. Zoom and place, look, texts, marker state.
    ApplyRegistryZoom();
    ApplySkin();
    TranslateCaptions();
    // 4. State; one acquisition folder, made here when missing.
    AcquisitionFolder = m_file.Folder();
    // Makes missing parent folders too, and does nothing when the folder is there.
    QDir().mkpath(AcquisitionFolder);
    // setChecked does not emit clicked, so this doesn't run CheckAutoMarkerClick and write the
    // setting back.
    CheckAutoMarker->setChecked(m_dm.ScopeAutoMarkerEnabled());
    // 7. Cursor factors and units.
    for (int i = 0; i < LineSeriesCount; ++i)
        SeriesFactors[size_t(i)] = kLineSeries[i].factor;
    // Only psi and Fahrenheit are tested for; any other setting is labelled bar or °C.
    const QString pressure = m_dm.PressureUnitUser() == muPsi ? QStringLiteral("psi") : QStringLiteral("bar");
    const QString temperature = m_dm.TemperatureUnitUser() == muFahrenheit ? QStringLiteral("°F") : QStringLiteral("°C");
    // In the order of kLineSeries, with an empty string for a series without a unit, such as
    // LAMBDA or the level.
    SeriesUnits = {QStringLiteral("rpm"), QString(), QStringLiteral("ms"), QStringLiteral("ms"), pressure, pressure,
                   temperature, temperature, QString(), QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("V"),
                   QString(), QStringLiteral("ms"), QStringLiteral("ms"), QStringLiteral("%"), QStringLiteral("%"),
                   QStringLiteral("V")};
    // 9. Axes.
    m_chart->SetValueRange(EditMinRange->GetValue(), EditMaxRange->GetValue());
    m_chart->SetTimeRange(0, ResolutionSeconds);
    ResetMarkerState();
    // 10, 11.
    LoadTraceSettings();
    // The file is loaded when series, titles, factors and axes are all in place. Without one the
    // chart starts empty and there is nothing to save yet.
    if (!fileName.isEmpty())
        LoadAcquisitionFile(fileName);
    else
        ButtonSaveFile->setEnabled(false);
    // 5. The program's chart (the main window shows its notification-area
    // icon while one exists).
    SetScopeChart(this);
}

TFormGraficoScope::~TFormGraficoScope()
{
    // Withdraws only its own registration, as another chart may have taken the place meanwhile.
    // FormClose does the same; this covers a window destroyed without being closed.
    if (ScopeChart() == this)
        SetScopeChart(nullptr);
    m_file.DeleteTempFile();
}

TFormGraficoScope *TFormGraficoScope::OpenLiveChart(TStreamDati &dm, qev::IDialogService *dialogs, QWidget *owner,
                                                    const QString &folder)
{
    // A visible chart is returned as it is, and the arguments of this call are then ignored. The
    // result is null when the registered chart is of another class, so callers must check it.
    if (IScopeChart *current = ScopeChart(); current && current->IsChartVisible())
        return dynamic_cast<TFormGraficoScope *>(current);
    // The empty file name makes it a live chart. Nobody has to delete it: closing the window does.
    auto *chart = new TFormGraficoScope(dm, dialogs, owner, folder, QString());
    chart->show();
    return chart;
}

TButtonImage *TFormGraficoScope::NewButton(QWidget *parent, const char *name, const QString &caption, const QRect &r)
{
    auto *b = new TButtonImage(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    b->SetCaption(caption);
    b->SetCaptionCenter(true);
    b->setFocusPolicy(Qt::StrongFocus);
    QPalette bp = b->palette();
    bp.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(bp);
    // A button without a caption gets a glyph, chosen by its object name. A new glyph button
    // therefore needs its name in the list below, or it shows the 'x' of ButtonRimuoviCursore.
    const bool small = caption.isEmpty();
    const QColor t(70, 70, 70), m(30, 30, 30), s1(110, 110, 110), s2(60, 60, 60);
    if (small) {
        const char glyph = QByteArray(name) == "ButtonZoomIn"      ? '+'
                           : QByteArray(name) == "ButtonZoomOut"   ? '-'
                           : QByteArray(name) == "ButtonPrevMarker" ? '<'
                           : QByteArray(name) == "ButtonNextMarker" ? '>'
                                                                    : 'x';
        b->SetPictureNotSelected(GlyphPlate(r.size(), t, m, glyph));
        // Selected and focused use the same lighter plate, so keyboard focus looks like selection
        // until ApplySkin brings other pictures.
        b->SetPictureSelected(GlyphPlate(r.size(), s1, s2, glyph));
        b->SetPictureFocused(GlyphPlate(r.size(), s1, s2, glyph));
    } else {
        b->SetPictureNotSelected(ButtonPlate(r.size(), t, m));
        b->SetPictureSelected(ButtonPlate(r.size(), s1, s2));
        b->SetPictureFocused(ButtonPlate(r.size(), s1, s2));
    }
    return b;
}

void TFormGraficoScope::BuildComponents()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(40, 40, 40));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // Without this a child widget paints no background; here it makes sure the window's palette
    // colour is filled in before the controls are drawn.
    setAutoFillBackground(true);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Keeps the menu bar inside the window on platforms with a global one, because FormResize
    // reserves its height above the chart.
    MainMenu->setNativeMenuBar(false);
    MainMenu->setStyleSheet(QStringLiteral("QMenuBar { background: #e8e8e8; color: black; }"
                                           "QMenuBar::item:disabled { color: #909090; }"));

    PanelChart = new TPanelImage(this);
    PanelChart->setObjectName(QStringLiteral("PanelChart"));
    PanelChart->SetColor(Qt::black);
    m_chart = CreateScopeChartView(PanelChart);
    ChartDrt = m_chart->Widget();
    ChartDrt->setObjectName(QStringLiteral("ChartDrt"));

    PanelBottom = new QWidget(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelControlli = new QWidget(PanelBottom);
    PanelControlli->setObjectName(QStringLiteral("PanelControlli"));
    // The design size, 990 x 138. FormResize derives the height of the bottom panel from the 138
    // and recentres this panel, so the 9 here holds only until the first layout.
    PanelControlli->setGeometry(9, 4, 990, 138);

    QWidget *c = PanelControlli;
    ButtonRunStop = NewButton(c, "ButtonRunStop", QStringLiteral("Avvia"), QRect(0, 4, 100, 40));
    ButtonSaveFile = NewButton(c, "ButtonSaveFile", QStringLiteral("Salva"), QRect(106, 4, 100, 40));
    ButtonLoadFile = NewButton(c, "ButtonLoadFile", QStringLiteral("Carica"), QRect(212, 4, 100, 40));
    ButtonZoomIn = NewButton(c, "ButtonZoomIn", QString(), QRect(340, 4, 44, 40));
    ButtonZoomOut = NewButton(c, "ButtonZoomOut", QString(), QRect(388, 4, 44, 40));
    ButtonPrevMarker = NewButton(c, "ButtonPrevMarker", QString(), QRect(446, 4, 44, 40));
    ButtonNextMarker = NewButton(c, "ButtonNextMarker", QString(), QRect(494, 4, 44, 40));
    ButtonRimuoviCursore = NewButton(c, "ButtonRimuoviCursore", QString(), QRect(552, 4, 44, 40));
    ButtonPrint = NewButton(c, "ButtonPrint", QStringLiteral("Stampa"), QRect(624, 4, 100, 40));
    ButtonEsporta = NewButton(c, "ButtonEsporta", QStringLiteral("Esporta"), QRect(730, 4, 100, 40));
    ButtonEsci = NewButton(c, "ButtonEsci", QStringLiteral("Esci"), QRect(890, 4, 100, 40));
    // There is no marker to go to and no cursor to remove at the start.
    for (TButtonImage *b : {ButtonPrevMarker, ButtonNextMarker, ButtonRimuoviCursore})
        b->setEnabled(false);

    PanelParametriOscilloscopio = new TPanelImage(c);
    PanelParametriOscilloscopio->setObjectName(QStringLiteral("PanelParametriOscilloscopio"));
    PanelParametriOscilloscopio->setGeometry(0, 54, 990, 80);
    PanelParametriOscilloscopio->SetColor(QColor(55, 55, 55));
    QWidget *p = PanelParametriOscilloscopio;
    auto label = [p](const char *name, const QString &text, const QRect &r) {
        auto *l = new QLabel(text, p);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(lp);
        return l;
    };
    auto edit = [p](const char *name, const QString &text, double precision, const QRect &r) {
        auto *e = new TNumericEdit(p);
        e->setObjectName(QString::fromLatin1(name));
        e->SetSkinStyle(asShape);
        e->SetPrecision(precision);
        e->SetBounds(r.x(), r.y(), r.width(), r.height());
        e->setText(text);
        e->SetValue(text.toDouble());
        return e;
    };
    auto check = [p](const char *name, const QString &text, const QRect &r) {
        auto *b = new QCheckBox(text, p);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        QPalette bp = b->palette();
        bp.setColor(QPalette::WindowText, Qt::white);
        b->setPalette(bp);
        return b;
    };
    LabelMinRange = label("LabelMinRange", QStringLiteral("Min"), QRect(16, 26, 44, 24));
    EditMinRange = edit("EditMinRange", QStringLiteral("0"), 0.01, QRect(62, 26, 70, 24));
    EditMinRange->SetMinValue(-100);
    LabelMaxRange = label("LabelMaxRange", QStringLiteral("Max"), QRect(148, 26, 44, 24));
    EditMaxRange = edit("EditMaxRange", QStringLiteral("15"), 0.01, QRect(194, 26, 70, 24));
    EditMaxRange->SetMaxValue(100);
    LabelResolution = label("LabelResolution", QStringLiteral("Risoluzione"), QRect(282, 26, 100, 24));
    EditResolution = edit("EditResolution", QStringLiteral("30"), 1, QRect(386, 26, 56, 24));
    EditResolution->SetMaxValue(600);
    // The field accepts fractions of a second, but EditResolutionKeyPress rounds to whole seconds
    // and uses at least 1.
    EditResolution->SetMinValue(0.1);
    EditResolution->SetUseUnitLabel(true);
    EditResolution->Frame()->SetUnitText(QStringLiteral("s"));
    LabelUnitaRisoluzioneQIRL = label("LabelUnitaRisoluzioneQIRL", QStringLiteral(" s"), QRect(470, 26, 24, 24));
    LabelUnitaRisoluzioneQIRL->hide();
    // Behind the edit's own unit label: the two never show the unit twice.
    if (QLabel *unit = EditResolution->UnitLabel()) {
        // " s" drawn where the unit label draws "s".
        const int space = LabelUnitaRisoluzioneQIRL->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        // Moves the left edge back by one space and keeps the right edge: a unit label at x 100,
        // 10 wide, with a space of 4 gives x 96 and width 14.
        LabelUnitaRisoluzioneQIRL->setGeometry(unit->geometry().translated(-space, 0).adjusted(0, 0, space, 0));
        LabelUnitaRisoluzioneQIRL->stackUnder(unit);
    }
    CheckAutoRange = check("CheckAutoRange", QStringLiteral("Auto range"), QRect(520, 26, 130, 24));
    CheckLegend = check("CheckLegend", QStringLiteral("Legenda"), QRect(660, 26, 120, 24));
    CheckLegend->setChecked(true);
    CheckAutoMarker = check("CheckAutoMarker", QStringLiteral("Auto marker"), QRect(790, 26, 160, 24));
    // Lies on the same row as the range fields and check boxes, so it must stay hidden while those
    // are in use.
    ProgressBar = new QProgressBar(p);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(16, 26, 860, 24);
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
    LabelProgress = label("LabelProgress", QStringLiteral("0%"), QRect(890, 26, 60, 24));
    LabelProgress->hide();
    ShapeQIRL = new TShape(p);
    ShapeQIRL->setObjectName(QStringLiteral("ShapeQIRL"));
    ShapeQIRL->setGeometry(8, 8, 974, 64);
    ShapeQIRL->hide();
    BalloonHint = new TRangeBalloon(this);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Milliseconds, so up to 50 ticks a second. The timer isn't started here, and while it is
    // active FormCloseQuery keeps the window open.
    Timer->setInterval(20);
    connect(Timer, &QTimer::timeout, this, &TFormGraficoScope::TimerTimer);
    m_dm.RegisterLinkTimer(Timer);  // held while a transfer talks to the ECU

    connect(ButtonRunStop, &QPushButton::clicked, this, &TFormGraficoScope::ButtonRunStopClick);
    connect(ButtonSaveFile, &QPushButton::clicked, this, &TFormGraficoScope::ImageSaveFile0Click);
    connect(ButtonLoadFile, &QPushButton::clicked, this, &TFormGraficoScope::ButtonLoadFileClick);
    connect(ButtonPrint, &QPushButton::clicked, this, &TFormGraficoScope::ButtonPrintClick);
    connect(ButtonEsporta, &QPushButton::clicked, this, &TFormGraficoScope::ButtonEsportaClick);
    connect(ButtonEsci, &QPushButton::clicked, this, &TFormGraficoScope::ButtonEsciClick);
    // The check boxes use clicked rather than toggled, so a setChecked from code does not run
    // these handlers.
    connect(CheckLegend, &QCheckBox::clicked, this, &TFormGraficoScope::CheckLegendClick);
    connect(CheckAutoRange, &QCheckBox::clicked, this, &TFormGraficoScope::CheckAutoRangeClick);
    connect(CheckAutoMarker, &QCheckBox::clicked, this, &TFormGraficoScope::CheckAutoMarkerClick);
    EditMinRange->OnKeyPress = [this](QObject *, QChar &key) {
        // 13 is the Return key; a typed range reaches the axis only then, not with each digit.
        if (key == QChar(13))
            EditRangeKeyPress();
    };
    // The handler can be shared because it captures only the window and reads both fields
    // whichever one had the key.
    EditMaxRange->OnKeyPress = EditMinRange->OnKeyPress;
    EditResolution->OnKeyPress = [this](QObject *, QChar &key) {
        if (key == QChar(13))
            EditResolutionKeyPress();
    };
    for (TNumericEdit *e : {EditMinRange, EditMaxRange}) {
        // The field is captured by value because the loop variable is gone when the event comes.
        e->OnEnter = [this, e](QObject *) { EditMaxRangeEnter(e); };
        e->OnExit = [this, e](QObject *) { EditMaxRangeExit(e); };
    }
    // The three fields form a ring: minimum, maximum, resolution and back to the minimum.
    EditMinRange->SetNextControl(EditMaxRange);
    EditMaxRange->SetNextControl(EditResolution);
    EditResolution->SetNextControl(EditMinRange);

    // The cursor is dragged in three steps: a click on the axis places it and sets CursorDragging,
    // moves carry it along while that is set, and the release clears it. Moves without the click
    // before them do nothing.
    m_chart->OnMouseZoom = [this] { ChartDrtZoom(); };
    m_chart->OnAxisClick = [this](int x) {
        CursorDragging = true;
        PlaceCursor(x);
    };
    m_chart->OnMouseMove = [this](int x) {
        if (CursorDragging)
            PlaceCursor(x);
    };
    m_chart->OnMouseRelease = [this] { CursorDragging = false; };
}

void TFormGraficoScope::BuildSeries()
{
    // The chart numbers its series in the order they are added, so the line series must come first
    // for index i to mean row i of kLineSeries.
    for (const TSeriesDesign &s : kLineSeries)
        m_chart->AddLineSeries(QString::fromLatin1(s.designTitle), winColor(s.colour), s.dashed);
    for (const TBarDesign &b : kBarSeries)
        m_chart->AddBarSeries(QString::fromLatin1(b.name), winColor(b.colour));
    // Filled from the chart so that the list has an entry for each line series before any
    // translation.
    for (int i = 0; i < LineSeriesCount; ++i)
        SeriesTitles.append(m_chart->Title(i));
}

void TFormGraficoScope::BuildActionsAndMenu()
{
    // A plain parent object that groups the actions under one name and deletes them with the
    // window.
    ScopeActionList = new QObject(this);
    ScopeActionList->setObjectName(QStringLiteral("ScopeActionList"));
    auto action = [this](const char *name, const char *caption, void (TFormGraficoScope::*slot)()) {
        auto *a = new QAction(QString::fromLatin1(caption), ScopeActionList);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only once its action belongs to a widget; parenting it to
        // ScopeActionList is not enough.
        addAction(a);
        // A null slot makes an action that can be found by name but runs nothing.
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    ActionAddMarker = action("ActionAddMarker", "AddMarker", &TFormGraficoScope::ActionAddMarkerExecute);
    ActionAddMarker->setShortcut(QKeySequence(Qt::Key_F12));
    ActionZoomIn = action("ActionZoomIn", "ActionZoomIn", &TFormGraficoScope::ActionZoomInExecute);
    ActionZoomIn->setShortcut(QKeySequence(Qt::Key_F2));
    ActionZoomOut = action("ActionZoomOut", "ActionZoomOut", &TFormGraficoScope::ActionZoomOutExecute);
    ActionZoomOut->setShortcut(QKeySequence(Qt::Key_F3));
    ActionUndoZoom = action("ActionUndoZoom", "ActionUndoZoom", &TFormGraficoScope::ActionUndoZoomExecute);
    ActionNextMarker = action("ActionNextMarker", "ActionNextMarker", &TFormGraficoScope::ActionNextMarkerExecute);
    ActionPreviousMarker =
        action("ActionPreviousMarker", "ActionPreviousMarker", &TFormGraficoScope::ActionPreviousMarkerExecute);
    ActionRimuoviCursore =
        action("ActionRimuoviCursore", "ActionRimuoviCursore", &TFormGraficoScope::ActionRimuoviCursoreExecute);
    ActionApriHelp = action("ActionApriHelp", "ActionApriHelp", &TFormGraficoScope::ActionApriHelpExecute);
    ActionTestEcuMarker = action("ActionTestEcuMarker", "ActionTestEcuMarker", nullptr);

    // These buttons trigger the actions instead of calling the methods, so button, menu and key
    // take one path, and disabling the action stops all of them.
    connect(ButtonZoomIn, &QPushButton::clicked, ActionZoomIn, &QAction::trigger);
    connect(ButtonZoomOut, &QPushButton::clicked, ActionZoomOut, &QAction::trigger);
    connect(ButtonNextMarker, &QPushButton::clicked, ActionNextMarker, &QAction::trigger);
    connect(ButtonPrevMarker, &QPushButton::clicked, ActionPreviousMarker, &QAction::trigger);
    connect(ButtonRimuoviCursore, &QPushButton::clicked, ActionRimuoviCursore, &QAction::trigger);

    // Menu items carry their own captions and trigger the actions.
    auto item = [](QMenu *menu, const char *name, const char *caption, QAction *target, const QKeySequence &key) {
        auto *a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        // Set so that the menu shows the key beside the caption. With a window-wide context on
        // both, Qt would find F2 ambiguous and trigger neither action.
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);  // the action holds the window's shortcut
        if (target)
            QObject::connect(a, &QAction::triggered, target, &QAction::trigger);
        return a;
    };
    MenuZoom = MainMenu->addMenu(QStringLiteral("Zoom"));
    MenuZoom->setObjectName(QStringLiteral("MenuZoom"));
    MenuZoomIn = item(MenuZoom, "MenuZoomIn", "Aumenta zoom", ActionZoomIn, QKeySequence(Qt::Key_F2));
    MenuZoomOut = item(MenuZoom, "MenuZoomOut", "Diminuisci zoom", ActionZoomOut, QKeySequence(Qt::Key_F3));
    MenuUndoZoom = item(MenuZoom, "MenuUndoZoom", "Ripristina zoom originale", ActionUndoZoom, QKeySequence());
    MenuMarker = MainMenu->addMenu(QStringLiteral("Marker"));
    MenuMarker->setObjectName(QStringLiteral("MenuMarker"));
    MenuPreviousMarker = item(MenuMarker, "MenuPreviousMarker", "Marker precedente", ActionPreviousMarker, {});
    MenuMarkerSuccessivo = item(MenuMarker, "MenuMarkerSuccessivo", "Marker successivo", ActionNextMarker, {});
    MenuRimuoviMarker = item(MenuMarker, "MenuRimuoviMarker", "Rimuovi marker", nullptr, {});
    MenuRimuoviMarker->setVisible(false);
    MenuRimuoviMarker->setEnabled(false);
    MenuMarker->setEnabled(false);
    // The menu's own action is its title in the bar, which takes the disabled colour from the
    // style sheet above.
    MenuMarker->menuAction()->setEnabled(false);
    MenuRimuoviCursore = MainMenu->addAction(QStringLiteral("Rimuovi Cursore"));
    MenuRimuoviCursore->setObjectName(QStringLiteral("MenuRimuoviCursore"));
    connect(MenuRimuoviCursore, &QAction::triggered, ActionRimuoviCursore, &QAction::trigger);
    MenuRimuoviCursore->setEnabled(false);
    MenuHelp = MainMenu->addAction(QStringLiteral("?"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    connect(MenuHelp, &QAction::triggered, ActionApriHelp, &QAction::trigger);
}

QString TFormGraficoScope::Text(int id) const
{
    // Without a translator the captions become empty strings; there is no fallback to the design
    // texts.
    return m_dm.Translator() ? m_dm.Translator()->GetString(id) : QString();
}

// The icon travels as a plain number and is cast unchecked, so it must be a value of qev::MsgIcon.
// The result is whatever button code the dialog service returns.
int TFormGraficoScope::ShowMessage(const QString &text, const QString &caption, int icon, int buttons,
                                   int defaultButton)
{
    return m_dialogs->messageBoxWithDefault(text, caption, qev::MsgIcon(icon), buttons, defaultButton);
}

// Sets the texts of the window again from the translator. It can be called at any time, also
// during a recording or with a cursor placed, since it restores what those two show.
void TFormGraficoScope::TranslateCaptions()
{
    setWindowTitle(Text(275));
    StartCaption = Text(905);
    StopCaption = Text(906);
    // A change of texts during a recording must leave the button offering to stop.
    ButtonRunStop->SetCaption(m_recording ? StopCaption : StartCaption);
    ButtonSaveFile->SetCaption(Text(908));
    ButtonLoadFile->SetCaption(Text(907));
    ButtonPrint->SetCaption(Text(909));
    ButtonEsci->SetCaption(Text(233));
    ButtonEsporta->SetCaption(Text(926));
    ButtonZoomIn->setToolTip(Text(927));
    ButtonZoomOut->setToolTip(Text(928));
    ButtonRimuoviCursore->setToolTip(Text(929));
    ButtonPrevMarker->setToolTip(Text(931));
    ButtonNextMarker->setToolTip(Text(930));
    LabelMinRange->setText(Text(910));
    LabelMaxRange->setText(Text(911));
    LabelResolution->setText(Text(912));
    CheckLegend->setText(Text(913));
    CheckAutoRange->setText(Text(914));
    CheckAutoMarker->setText(Text(937));
    const TPersonalisation &pers = m_dm.Personalisation();
    // Both the feature and the sub-client code 35 are needed; only series 6 then differs, with
    // text 209 instead of 287.
    const bool edition35 = pers.IsPersFeatureEnabled(pers.GetPersCodeMask800000()) && pers.GetSubCliCode() == 35;
    // The list is appended to below; without the clear it would hold 36 titles, and the old ones
    // would still be found at the indexes in use.
    SeriesTitles.clear();
    for (int i = 0; i < LineSeriesCount; ++i) {
        const int id = i == 6 && edition35 ? 209 : kLineSeries[i].titleText;
        SeriesTitles.append(Text(id));
    }
    // A placed cursor keeps its values in the titles.
    for (int i = 0; i < LineSeriesCount; ++i)
        m_chart->SetTitle(i, SeriesTitles.at(i));
    // The titles were just reset to bare names, so the cursor is placed again to write its values.
    // A negative CursorTime means no cursor, and PlaceCursor takes a pixel, hence the conversion
    // from time.
    if (CursorTime >= 0 && m_chart->PointCount(SeriesCursorePosIndex) > 0)
        PlaceCursor(m_chart->TimeToPixel(CursorTime));
    MenuZoom->setTitle(Text(934));
    MenuUndoZoom->setText(Text(932));
    MenuZoomIn->setText(Text(927));
    MenuZoomOut->setText(Text(928));
    MenuRimuoviCursore->setText(Text(929));
    MenuMarker->setTitle(Text(933));
    MenuPreviousMarker->setText(Text(931));
    MenuMarkerSuccessivo->setText(Text(930));
    m_messageBadFile = Text(280);
    m_messageNotVersion4 = Text(925);
    EditResolution->Frame()->SetUnitText(Text(114));
    LabelUnitaRisoluzioneQIRL->setText(QStringLiteral(" ") + Text(114));
    m_chart->Replot();
}

// Replaces the drawn plates and frames with the edition's pictures and tints the number fields. It
// works on widgets that exist already and leaves alone whatever the edition has no picture for.
void TFormGraficoScope::ApplySkin()
{
    const TPersonalisation &pers = m_dm.Personalisation();
    InterfaceColour = pers.GetDefInterColor();
    // An interface colour of 0 means an edition without a look of its own: the plates drawn by
    // NewButton stay, and no picture is asked for.
    if (InterfaceColour == 0)
        return;
    auto png = [&pers](int id) { return PersPicture(pers, pers::kResPng, id); };
    // Picture numbers for each button in its three states. Selected and focused share one, except
    // for ButtonRunStop, which has 180 for the focus.
    const struct {
        TButtonImage *button;
        int notSelected, selected, focused;
    } buttons[] = {{ButtonLoadFile, 168, 169, 169}, {ButtonSaveFile, 183, 184, 184}, {ButtonRunStop, 181, 182, 180},
                   {ButtonZoomIn, 187, 188, 188},   {ButtonZoomOut, 189, 190, 190},  {ButtonRimuoviCursore, 178, 179, 179},
                   {ButtonPrevMarker, 176, 177, 177}, {ButtonNextMarker, 174, 175, 175}, {ButtonPrint, 185, 186, 186},
                   {ButtonEsporta, 172, 173, 173},  {ButtonEsci, 170, 171, 171}};
    for (const auto &b : buttons) {
        // A picture the edition lacks keeps ours.
        if (const QPixmap p = png(b.notSelected); !p.isNull())
            b.button->SetPictureNotSelected(p);
        if (const QPixmap p = png(b.selected); !p.isNull())
            b.button->SetPictureSelected(p);
        if (const QPixmap p = png(b.focused); !p.isNull())
            b.button->SetPictureFocused(p);
    }
    using P = TPanelImage;
    // The order in which the pictures are numbered: entry i takes 20 + i for the settings panel
    // and 191 + i for the chart panel, so BottomLeft is 20 and 191 and TopRight is 27 and 198.
    const P::TPiece order[] = {P::BottomLeft, P::BottomCenter, P::BottomRight, P::CenterLeft,
                               P::CenterRight, P::TopLeft,     P::TopCenter,   P::TopRight};
    for (int i = 0; i < 8; ++i) {
        if (const QPixmap p = png(20 + i); !p.isNull())
            PanelParametriOscilloscopio->SetPicture(order[i], p);
        if (const QPixmap p = png(191 + i); !p.isNull())
            PanelChart->SetPicture(order[i], p);
    }
    const QColor colour = winColor(InterfaceColour);
    for (TNumericEdit *e : {EditMinRange, EditMaxRange, EditResolution}) {
        // A field may have no shape or no unit label, so each is tested before it is coloured.
        if (TShape *shape = e->BackShape()) {
            shape->SetBrushColor(colour);
            shape->SetPenColor(colour);
        }
        if (QLabel *unit = e->UnitLabel()) {
            QPalette up = unit->palette();
            up.setColor(QPalette::WindowText, colour);
            unit->setPalette(up);
        }
    }
}

// Applies the stored zoom, reduced if need be to fit the work area, and then places the window. It
// must follow FormResize in the constructor, as it scales the geometry that was laid out there.
void TFormGraficoScope::ApplyRegistryZoom()
{
    // The stored zoom as every screen applies it, within the work area.
    const int zoom =
        qev::FitZoom(screenwindow::StoredZoom(m_dm.QevRegistryData()), size(), qev::WorkAreaRoom(this));
    if (zoom != 100) {
        ChangeScale(this, zoom, 100);
        // The window grows by the same percentage as its contents, in whole pixels: a width of
        // 1000 at 125 becomes 1250.
        resize(width() * zoom / 100, height() * zoom / 100);
    }
    // Used when there is no screen to ask. It fails the strict comparison below, so the window is
    // then maximized.
    QRect area(0, 0, 1024, 745);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // Centred only on a screen larger than both 1024 x 745 and the window itself: 1920 available
    // for a width of 1000 leaves 460 on the left. On anything smaller the window is maximized.
    if (area.width() > 1024 && area.height() > 745 && area.width() > width() && area.height() > height())
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    else
        setWindowState(windowState() | Qt::WindowMaximized);
}

// ---------------------------------------------------------------- layout and window events

void TFormGraficoScope::FormResize()
{
    // A resize can arrive before BuildComponents has made the panels.
    if (!PanelBottom)
        return;
    const int menuHeight = MainMenu->sizeHint().height();
    MainMenu->setGeometry(0, 0, width(), menuHeight);
    // Keeps the design's ratio of 146 to 138 after a zoom: controls 207 high give a panel of 219.
    // The multiplication comes first so that the whole-number division loses less than a pixel.
    const int bottomHeight = 146 * std::max(1, PanelControlli->height()) / 138;
    PanelBottom->setGeometry(0, height() - bottomHeight, width(), bottomHeight);
    const int chartLeft = 8, chartTop = menuHeight + 4;
    // The chart takes what the menu and the bottom panel leave, so both heights must be settled
    // first.
    PanelChart->setGeometry(chartLeft, chartTop, PanelBottom->width() - 2 * chartLeft,
                            PanelBottom->y() - chartTop - 4);
    ChartDrt->setGeometry(10, 10, PanelChart->width() - 20, PanelChart->height() - 30);
    // Only x changes. A window 1024 wide has a chart panel of 1008, which puts controls 990 wide
    // at 19.
    PanelControlli->move((PanelChart->width() - PanelControlli->width()) / 2 + 10, PanelControlli->y());
}

void TFormGraficoScope::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    FormResize();
}

void TFormGraficoScope::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Runs at each show, so the place chosen in ApplyRegistryZoom gives way to that of the main
    // window.
    FormShow();
    // A spontaneous event comes from the window system, for example on a restore; the focus then
    // stays where the user left it.
    if (!e->spontaneous()) {
        // The keyboard starts on the first control, in this window: the
        // window system leaves the keys with the window that opened it.
        qev::FocusFirstControl(this);
        activateWindow();
    }
}

void TFormGraficoScope::FormShow()
{
    // Window state and place from the main window (when it has one).
    if (QWidget *main = m_owner ? m_owner->window() : nullptr; main && main != this) {
        // The owner may be a child widget, so its top-level window is the one followed. Its
        // geometry is copied only when this window isn't maximized, which would otherwise be
        // undone.
        if (main->isMaximized())
            setWindowState(windowState() | Qt::WindowMaximized);
        else if (!isMaximized())
            setGeometry(main->geometry());
    }
}

void TFormGraficoScope::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
}

void TFormGraficoScope::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Goes through closeEvent like any other close, so Escape does nothing during a recording.
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TFormGraficoScope::FormCloseQuery()
{
    // Both must be idle, as closing deletes the window and the temporary acquisition file.
    return !Timer->isActive() && !m_recording;
}

void TFormGraficoScope::closeEvent(QCloseEvent *e)
{
    if (!FormCloseQuery()) {
        // Ignoring the event keeps the window open, and so prevents the deletion that
        // WA_DeleteOnClose would bring.
        e->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(e);
}

void TFormGraficoScope::FormClose()
{
    // Makes the clean-up run once, even if a second close event arrives before the window is
    // deleted.
    if (m_closed)
        return;
    m_closed = true;
    m_file.DeleteTempFile();
    ClearMarkerLists();
    // Done at the close and not left to the destructor, because Qt deletes a closed window only
    // later and the program would meanwhile still find it as its chart.
    if (ScopeChart() == this)
        SetScopeChart(nullptr);
}

void TFormGraficoScope::ButtonEsciClick()
{
    close();
}

void TFormGraficoScope::CloseChart()
{
    // Must come first: close() is refused while a recording is on, so the window would otherwise
    // stay open.
    StopRecording();
    close();
}

void TFormGraficoScope::ToggleMinimized()
{
    if (isMinimized())
        showNormal();
    else
        showMinimized();
}

// ---------------------------------------------------------------- settings panel

void TFormGraficoScope::CheckLegendClick()
{
    m_chart->SetLegendVisible(CheckLegend->isChecked());
}

void TFormGraficoScope::SetValueAxisFromEdits()
{
    m_chart->SetValueRange(EditMinRange->GetValue(), EditMaxRange->GetValue());
    m_chart->Replot();
}

void TFormGraficoScope::CheckAutoRangeClick()
{
    m_chart->SetValueAutomatic(CheckAutoRange->isChecked());
    // Switching the automatic range off brings back the typed limits, including any that were
    // entered while it was on.
    if (!CheckAutoRange->isChecked())
        SetValueAxisFromEdits();
    m_chart->Replot();
}

void TFormGraficoScope::CheckAutoMarkerClick()
{
    m_dm.SetScopeAutoMarkerEnabled(CheckAutoMarker->isChecked());
}

void TFormGraficoScope::EditRangeKeyPress()
{
    // With the automatic range on, the typed limits stay in the fields and CheckAutoRangeClick
    // applies them later.
    if (!CheckAutoRange->isChecked())
        SetValueAxisFromEdits();
}

void TFormGraficoScope::EditMaxRangeEnter(TNumericEdit *edit)
{
    BalloonHint->ShowFor(edit, qev::RangeTitle(edit->GetLimit(2), edit->GetLimit(1)));
}

void TFormGraficoScope::EditMaxRangeExit(TNumericEdit *edit) { BalloonHint->HideFor(edit); }

void TFormGraficoScope::EditResolutionKeyPress()
{
    // Whole seconds, at least 1: 12.6 gives 13, and 0.1 rounds to 0 and is raised to 1, so the
    // time axis never has zero length.
    ResolutionSeconds = std::max(1, int(std::lround(EditResolution->GetValue())));
    // The left edge stays where the view is: a view that starts at 40 s shows 40 to 70 with a
    // resolution of 30.
    m_chart->SetTimeRange(m_chart->TimeMin(), m_chart->TimeMin() + ResolutionSeconds);
    m_chart->Replot();
}
