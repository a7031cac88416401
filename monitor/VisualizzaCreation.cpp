// Creation of the live-view window: the panels, their pictures and the
// controls of both modes, and what the ECU's model and the personalisation
// decide about them before the window is first shown.
#include "visualizza.h"

#include <QAction>
#include <QCheckBox>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <cmath>

#include "ButtonImage.h"
#include "NumberFormat.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevRegistryData.h"
#include "ScreenKit.h"
#include "ScreenWindow.h"
#include "StatusPictures.h"
#include "iodata.h"

namespace {

using namespace screenkit;

// Takes the size in pixels, not points, so text keeps its proportion to the pixel rectangles used
// throughout the layout, whatever the screen's DPI.
QFont tahoma(int px, bool bold = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The rpm dial: a 0..7000 scale, a mark every 500 rpm and a number every 1000.
QPixmap dialPicture(const QColor &accent)
{
    // The size equals the rectangle build() gives ImageGiri, 314 by 332, so the dial is shown
    // there unscaled. The centre (157, 159) and radius 150 recur below as plain numbers and have
    // to change together.
    QPixmap pm(314, 332);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 3));
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QPointF(157, 159), 150, 150);
    // The step is 250 rpm, which gives three mark lengths, all ending at radius 140: 22 px at
    // whole thousands, 14 px at the 500s and 8 px at the 250s between them.
    for (int rpm = 0; rpm <= visualizza::kDialRpmMax; rpm += 250) {
        // The angle is in radians. With x = 157 - r*sin(a) and y = 159 + r*cos(a), angle 0 points
        // straight down and a growing angle turns clockwise: a quarter turn lands at (157 - r,
        // 159), on the left.
        const double a = visualizza::NeedleAngle(rpm);
        const bool major = rpm % 1000 == 0, half = rpm % 500 == 0;
        const double r1 = 140, r0 = major ? 118 : half ? 126 : 132;
        // Marks from 6000 rpm up take the accent colour, the 250 and 500 steps included.
        p.setPen(QPen(rpm >= 6000 ? accent : QColor(40, 40, 40), major ? 3 : 1.5));
        p.drawLine(QPointF(157 - r0 * std::sin(a), 159 + r0 * std::cos(a)),
                   QPointF(157 - r1 * std::sin(a), 159 + r1 * std::cos(a)));
        if (major) {
            p.setFont(tahoma(18, true));
            // Centre of the number, at radius 102, so it stays inside the long marks, whose inner
            // end is at 118. The 30 by 22 box is shifted by half its size to sit around that
            // point.
            const QPointF c(157 - 102 * std::sin(a), 159 + 102 * std::cos(a));
            p.drawText(QRectF(c.x() - 15, c.y() - 11, 30, 22), Qt::AlignCenter, QString::number(rpm / 1000));
        }
    }
    return pm;
}

// A thermometer: a tube with its bulb; `fahrenheit` marks the scale in F.
QPixmap thermometerPicture(bool fahrenheit)
{
    QPixmap pm(60, 260);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 120, 120), 2));
    p.setBrush(Qt::white);
    // The tube ends at y 228 and the bulb starts at 220. The bulb is drawn second, so its white
    // fill covers the tube's rounded lower end and the two read as one vessel.
    p.drawRoundedRect(QRectF(20, 6, 20, 222), 10, 10);
    p.drawEllipse(QRectF(14, 220, 32, 32));
    p.setFont(tahoma(9));
    // Multiplying before dividing keeps the end marks exact in integers: i = 4 gives 230 - 728 / 4
    // = 48. Dividing first would give 45 per step and put the top mark at 50, off the full
    // column's top.
    for (int i = 0; i <= 4; ++i) {
        // 0..100 C over the column's full height (182 px above 230).
        // The lowest mark stands beside the bulb: its tick and its number
        // keep clear of the bulb's outline.
        const int y = 230 - i * 182 / 4;
        p.drawLine(QPointF(47, y), QPointF(53, y));
        const int c = i * 25;
        // The marks are multiples of 25, so c * 9 / 5 divides evenly and nothing is lost to
        // integer division: 25 C becomes 45 + 32 = 77 F, and 100 C becomes 212 F.
        const int shown = fahrenheit ? int(c * 9 / 5 + 32) : c;
        // The first number gets a box only 13 px wide because the bulb's left edge is at 14. The
        // other numbers stand beside the narrower tube, which starts at 20, so they can use 19.
        p.drawText(QRectF(0, y - 7, i == 0 ? 13 : 19, 14), Qt::AlignRight | Qt::AlignVCenter, QString::number(shown));
    }
    return pm;
}

QPixmap fieldPicture(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(190, 190, 190), 1));
    p.setBrush(QColor(245, 245, 245));
    // The half-pixel inset centres the 1 px pen on the outermost pixels. On whole coordinates,
    // antialiasing would spread the border over two pixels and clip its outer half.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    return pm;
}

// The auto-calibration's title picture: a small dial whose needle sits on a
// target mark, over a progress bar.
QPixmap autocalibrationPicture(const QColor &accent)
{
    QPixmap pm(90, 95);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QRectF(10, 4, 70, 70));
    p.setPen(QPen(accent, 4, Qt::SolidLine, Qt::FlatCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // target runs from 30 to 90 degrees. The needle drawn next points at about 52 degrees, inside
    // it.
    p.drawArc(QRectF(18, 12, 54, 54), 30 * 16, 60 * 16);
    p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(45, 39), QPointF(60, 20));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(45, 39), 4, 4);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 80, 74, 11), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    // A fixed drawing, not a live value: 46 px of the 70 px left inside the track show the bar
    // about two thirds full.
    p.drawRoundedRect(QRectF(10, 82, 46, 7), 2, 2);
    return pm;
}

QPixmap lambdaPicture()
{
    QPixmap pm(196, 27);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(Qt::white);
    // With a 1 px pen and no antialiasing, drawRect reaches one pixel beyond the given width and
    // height, so 195 by 26 exactly frames the 196 by 27 picture.
    p.drawRect(QRect(0, 0, 195, 26));
    return pm;
}

QPixmap nozzleBarPicture()
{
    // No fill is needed before painting, unlike in the other pictures: the gradient covers every
    // pixel of the new pixmap, whose content is undefined until then.
    QPixmap pm(309, 24);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 309, 0);
    g.setColorAt(0, QColor(220, 40, 40));
    g.setColorAt(0.5, QColor(40, 180, 60));
    g.setColorAt(1, QColor(220, 40, 40));
    p.fillRect(pm.rect(), g);
    return pm;
}

QPixmap fuelPicture(const QColor &colour, const QString &word)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The pump's body, with a white window in its upper part and the hose on its right. The word
    // goes in white on the body below the window, in a box 26 px wide, so only a short one fits.
    p.drawRoundedRect(QRectF(6, 4, 26, 40), 4, 4);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 9, 18, 12));
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 12), QPointF(40, 18));
    p.drawLine(QPointF(40, 18), QPointF(40, 36));
    p.setPen(Qt::white);
    p.setFont(tahoma(8, true));
    p.drawText(QRectF(6, 24, 26, 16), Qt::AlignCenter, word);
    return pm;
}

QPixmap badgePicture(const QColor &colour, const QString &symbol) { return statuspictures::badge(colour, symbol); }

// A filled rectangle (the design's shapes: bars, columns, marker).
QLabel *shape(QWidget *parent, const char *name, const QRect &r, const QColor &c)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    // A child widget does not paint its palette's Window colour by default. Without this flag the
    // shape would be invisible against its parent.
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, c);
    l->setPalette(pal);
    return l;
}

}  // namespace

// ---- creation ---------------------------------------------------------------------

TFormVisualizza::TFormVisualizza(TStreamDati &dm, int mode, qev::IDialogService *dialogs, QWidget *owner)
    : QWidget(owner, Qt::Window), ViewMode(mode), m_dm(dm), m_dialogs(dialogs)
{
    // The steps below depend on their order: the skin colour is set before build() uses it,
    // build() creates the widgets that all later steps dereference, and zoom is applied before any
    // geometry is read back. Qt::Window keeps this a top-level window even when it has an owner.
    setObjectName(QStringLiteral("FormVisualizza"));
    setWindowTitle(QStringLiteral("Visualizzazione parametri vettura"));
    resize(1024, 745);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(236, 236, 236));
    setPalette(pal);
    setFont(tahoma(12));
    const TPersonalisation &pers = m_dm.Personalisation();
    const int model = m_dm.GetEcuModelCode();

    // 1.
    ApplySkin();
    // Needs InterfaceColour from ApplySkin(), and fills the widget pointers used from here on.
    build();
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Sets a tick every 50 ms, at most 20 a second. The constructor itself does not call start().
    Timer->setInterval(50);
    connect(Timer, &QTimer::timeout, this, &TFormVisualizza::TimerTimer);
    m_dm.RegisterLinkTimer(Timer);  // held while a transfer talks to the ECU
    ScopeActionList = new QObject(this);
    ScopeActionList->setObjectName(QStringLiteral("ScopeActionList"));
    ActionAddMarker = new QAction(ScopeActionList);
    ActionAddMarker->setObjectName(QStringLiteral("ActionAddMarker"));
    ActionAddMarker->setShortcut(Qt::Key_F12);
    // Being a child of ScopeActionList gives the action an owner but no shortcut context. Adding
    // it to the window is what makes F12 work while this window is active.
    addAction(ActionAddMarker);
    connect(ActionAddMarker, &QAction::triggered, this, &TFormVisualizza::ActionAddMarkerExecute);
    // 2.
    ApplyZoom();
    // 3.
    PumpLayout = model == 99 || (pers.IsPersFeatureEnabled(pers.GetPersCodeMask800000()) && pers.GetSubCliCode() == 35);
    // This feature takes precedence over the pump layout. Model 99 with the feature enabled has
    // PumpLayout true, yet loses the nozzle panel without gaining the PWM row, which build() left
    // hidden. With neither condition the nozzle panel stays.
    if (pers.IsPersFeatureEnabled(pers.GetPersCodeMask8000())) {
        PanelDimUgelli->setVisible(false);
    } else if (PumpLayout) {
        // The PWM row appears in place of the nozzle sizing, so the two are not shown together.
        PanelDimUgelli->setVisible(false);
        for (QWidget *w : {LabelPWM, LabPWM, ImagePWM, LabelUnitaPWM})
            w->setVisible(true);
    }
    // 5.
    if (!m_dm.GetGeneralFlag(13))
        for (QWidget *w : {LabelMap, LabMap, ImageMap, LabelUnitaMap})
            w->setVisible(false);
    // 6.
    TranslateTexts();
    CalibrationRpm = int(m_dm.GetParamValue(150));
    // 7.
    LambdaInverted = m_dm.GetLambdaTypeBit0();
    // Passing through float rounds the value to single precision before it is stored as a double:
    // 0.1 would be kept as about 0.1000000015.
    LambdaThreshold = double(float(m_dm.GetParamValue(5)));
    // Read from the widget after ApplyZoom(), so it follows the size actually in use. At the
    // designed size this is 196 * 85 / 100 = 166 px, rounded down.
    FullBarWidth = ImageLambda->width() * 85 / 100;
    // At the designed size 260 * 70 / 100 = 182 px, the height build() gives the columns and the
    // distance between the 0 and 100 marks of the thermometer picture.
    FullThermometerHeight = ImageTRid->height() * 70 / 100;
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge. A
    // column at y 88 with height 182 has bottom() 269 and its edge at 270, the line it has to rise
    // from.
    m_ridBottom = ShapeTRid->geometry().bottom() + 1;
    m_gasBottom = ShapeTGas->geometry().bottom() + 1;
    // Mode 1 swaps the title picture, both being laid out on the same spot, and shows the start
    // button. The advanced calibration panel also depends on the state read from the data module.
    // In other modes these controls stay as build() hid them.
    if (ViewMode == 1) {
        ImageVisualizza->setVisible(false);
        ImageAutotaratura->setVisible(true);
        ButtonAvvia->setVisible(true);
        PanelCalibrazioneAvanzata->setVisible(m_dm.ReadAutocalState());
    }
    // 8.
    LambdaScale = visualizza::LambdaScale(int(m_dm.GetParamValue(4)));
    // Both probes show the same limits, since there is one LambdaScale for the window.
    for (QLabel *l : {LabelLambdaMin, LabelLambda2Min})
        l->setText(qev::floatToStr(LambdaScale.min));
    for (QLabel *l : {LabelLambdaMax, LabelLambda2Max})
        l->setText(qev::floatToStr(LambdaScale.max));
    // 9. The second bank.
    const bool smallModel = model == 50 || model == 79 || model == 88;
    const bool twoBanks = m_dm.HasSecondLambdaProbe();
    // Models 50, 79 and 88 do not show the second lambda bar even if a second probe is reported.
    // Elsewhere, either a second probe or LambdaKindsPresent() is enough.
    ImageLambda2->setVisible(!smallModel && (twoBanks || m_dm.LambdaKindsPresent()));
    // The injection fields follow twoBanks alone. Model 79 with a second probe therefore has two
    // injection columns but one lambda bar.
    for (QWidget *w : {LabTIniez2, LabTIniezBenz2, ImageTInjGas, ImageTInjBenz})
        w->setVisible(twoBanks);
    // build() puts the values of both banks on the right-hand field, at x 240. With two banks the
    // first moves to the left-hand field, 160 + 2 = 162 at the designed size; with one it takes
    // the right-hand place. Live positions are used because the zoom may have moved the fields.
    if (twoBanks) {
        LabTIniez->move(ImageTInjGas->x() + 2, LabTIniez->y());
        LabTIniezBenz->move(ImageTInjBenz->x() + 2, LabTIniezBenz->y());
    } else {
        LabTIniez->move(LabTIniez2->x(), LabTIniez->y());
        LabTIniezBenz->move(LabTIniezBenz2->x(), LabTIniezBenz->y());
    }
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
    // everything here, because the window has not been shown yet, and the second probe's labels
    // would vanish.
    for (QWidget *w : {LabelLambda2, LabLambda2, ShapeLambda2, LabelLambda2Min, LabelLambda2Max})
        w->setVisible(!ImageLambda2->isHidden());
    // 4. The place in the work area, at the zoom shown.
    screenwindow::PlaceInWorkArea(this);
    // 10.
    m_dm.SetPollDescriptor(1);
    m_dm.SetTimerIOEnabled(false);
}

// Nothing is freed by hand: Timer, ScopeActionList and the widgets created with this window or its
// panels as parent are deleted by Qt with it, and the marker action goes with ScopeActionList.
TFormVisualizza::~TFormVisualizza() = default;

// Has to run before build(), which works the colour into pixmaps and palettes. Changing
// InterfaceColour afterwards does not recolour what was already made.
void TFormVisualizza::ApplySkin()
{
    // The default edition has no interface colour: the designed look.
    InterfaceColour = 2498529;
}

// Has to run after build(), which lays everything out at 100 percent. Without registry data the
// zoom is taken as 100.
void TFormVisualizza::ApplyZoom()
{
    const int zoom =
        screenwindow::ClampZoom(m_dm.QevRegistryData() ? m_dm.QevRegistryData()->GetInteger(QStringLiteral("Zoom")) : 100);
    // At 100 the designed layout is already right and is left untouched. The constructor places
    // the window in the work area at the end in either case.
    if (zoom != 100) {
        screenwindow::ApplyZoomAndPlace(this, zoom);
    }
}

// Creates the widgets at their designed coordinates, for a window of 1024 by 745. Siblings created
// later lie in front of earlier ones, so each field picture has to be made before the value that
// stands on it. Hidden rows keep their place, since positions are fixed and no Qt layout closes
// the gaps.
void TFormVisualizza::build()
{
    const QColor accent = bgr(InterfaceColour);
    // Changes a copy of the label's own palette, so only the text colour differs from an ordinary
    // label.
    auto unitLabel = [&](QWidget *parent, const char *name, const QRect &r) {
        QLabel *l = label(parent, name, QString(), r);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, accent);
        l->setPalette(p);
        return l;
    };
    // Returns the label it was given, so it can wrap a creation call and the result can still be
    // assigned to its member.
    auto title = [](QLabel *l) {
        l->setFont(tahoma(12, true));
        return l;
    };

    ImageVisualizza = picture(this, "ImageVisualizza", dialPicture(accent).scaled(90, 95, Qt::KeepAspectRatio,
                                                                                    Qt::SmoothTransformation),
                              QRect(12, 8, 90, 95));
    ImageAutotaratura = picture(this, "ImageAutotaratura", autocalibrationPicture(accent), QRect(12, 8, 90, 95));
    // Shares its rectangle with ImageVisualizza, so one of the two has to be hidden. The
    // constructor swaps them in mode 1.
    ImageAutotaratura->setVisible(false);

    // Thermometers.
    PanelTemp = panel(this, "PanelTemp", QRect(12, 110, 189, 347));
    LabelTRid = title(label(PanelTemp, "LabelTRid", QString(), QRect(4, 4, 88, 34), Qt::AlignCenter));
    LabelTRid->setWordWrap(true);
    LabelTGas = title(label(PanelTemp, "LabelTGas", QString(), QRect(97, 4, 88, 34), Qt::AlignCenter));
    LabelTGas->setWordWrap(true);
    ImageTRid = picture(PanelTemp, "ImageTRid", thermometerPicture(false), QRect(18, 40, 60, 260));
    ImageTGas = picture(PanelTemp, "ImageTGas", thermometerPicture(false), QRect(111, 40, 60, 260));
    ImageTRidFahrenheit = picture(PanelTemp, "ImageTRidFahrenheit", thermometerPicture(true), QRect(18, 40, 60, 260));
    ImageTGasFahrenheit = picture(PanelTemp, "ImageTGasFahrenheit", thermometerPicture(true), QRect(111, 40, 60, 260));
    // The Fahrenheit pictures lie exactly over the Celsius ones and differ only in their numbers.
    // Showing a pair therefore changes the scale without moving the columns.
    ImageTRidFahrenheit->setVisible(false);
    ImageTGasFahrenheit->setVisible(false);
    // The columns rise from the bulb (bottom at 270, inside the tubes).
    ShapeTRid = shape(PanelTemp, "ShapeTRid", QRect(43, 88, 14, 182), accent);
    // Both columns start at full height. The pictures stand at y 40 with their marks at 48 and
    // 230, which gives 88 to 270 in the panel. Being created after all four pictures, the columns
    // are drawn in front of either scale.
    ShapeTGas = shape(PanelTemp, "ShapeTGas", QRect(136, 88, 14, 182), accent);
    LabTRid = title(label(PanelTemp, "LabTRid", QStringLiteral("0"), QRect(4, 308, 88, 24), Qt::AlignCenter));
    LabTGas = title(label(PanelTemp, "LabTGas", QStringLiteral("0"), QRect(97, 308, 88, 24), Qt::AlignCenter));

    // Dial.
    PanelGiri = panel(this, "PanelGiri", QRect(217, 110, 410, 347));
    // Kept in a member as well as in the label, so a plain dial is still at hand if the label's
    // picture is replaced.
    m_dial = dialPicture(accent);
    ImageGiri = picture(PanelGiri, "ImageGiri", m_dial, QRect(48, 8, 314, 332));
    LabelScalaGiri = label(PanelGiri, "LabelScalaGiri", QStringLiteral("x1000 rpm"), QRect(165, 230, 80, 18),
                           Qt::AlignCenter);
    LabelGiri = title(label(PanelGiri, "LabelGiri", QStringLiteral("0"), QRect(155, 250, 100, 26), Qt::AlignCenter));
    LabelGiri->setFont(tahoma(20, true));

    // Values.
    PanelData = panel(this, "PanelData", QRect(642, 110, 353, 212));
    // One pixmap serves all value fields of this panel and of the trims. QPixmap shares its data
    // implicitly, so each label does not hold its own copy of the image.
    const QPixmap field = fieldPicture(72, 24);
    // One row of the panel: the object names of its widgets, then the addresses of the members
    // that receive them. A null name goes with a null address and means the row lacks that widget,
    // so the two must be set or left out together.
    struct TRow {
        const char *title, *value, *value2, *image, *image2, *unit;
        QLabel **t, **v, **v2, **i, **i2, **u;
    };
    // Table order is the order on screen. Only the two injection rows have a second value and a
    // left-hand field. All rows have the right-hand field, image2, where the value starts out.
    const TRow rows[] = {
        {"LabelTIniez", "LabTIniez", "LabTIniez2", "ImageTInjGas", "ImageTInjGas2", "LabelUnitaTIniez", &LabelTIniez,
         &LabTIniez, &LabTIniez2, &ImageTInjGas, &ImageTInjGas2, &LabelUnitaTIniez},
        {"LabelTIniezBenz", "LabTIniezBenz", "LabTIniezBenz2", "ImageTInjBenz", "ImageTInjBenz2",
         "LabelUnitaTIniezBenz", &LabelTIniezBenz, &LabTIniezBenz, &LabTIniezBenz2, &ImageTInjBenz, &ImageTInjBenz2,
         &LabelUnitaTIniezBenz},
        {"LabelPressione", "LabPressione", nullptr, nullptr, "ImagePressGas", "LabelUnitaPressione", &LabelPressione,
         &LabPressione, nullptr, nullptr, &ImagePressGas, &LabelUnitaPressione},
        {"LabelMap", "LabMap", nullptr, nullptr, "ImageMap", "LabelUnitaMap", &LabelMap, &LabMap, nullptr, nullptr,
         &ImageMap, &LabelUnitaMap},
        {"LabelVBatt", "LabVBatt", nullptr, nullptr, "ImageVBatt", "LabelUnitaVBatt", &LabelVBatt, &LabVBatt, nullptr,
         nullptr, &ImageVBatt, &LabelUnitaVBatt},
        {"LabelPWM", "LabPWM", nullptr, nullptr, "ImagePWM", "LabelUnitaPWM", &LabelPWM, &LabPWM, nullptr, nullptr,
         &ImagePWM, &LabelUnitaPWM},
    };
    // Rows are 33 px apart, so the six start at 10, 43, 76, 109, 142 and 175. The last ends at
    // 199, inside the panel's 212; a seventh would start at 208 and be cut off.
    int y = 10;
    for (const TRow &r : rows) {
        *r.t = label(PanelData, r.title, QString(), QRect(10, y, 150, 24));
        // The name is tested before the address is dereferenced, because rows with a single field
        // carry null for both.
        if (r.image)
            *r.i = picture(PanelData, r.image, field, QRect(160, y, 72, 24));
        *r.i2 = picture(PanelData, r.image2, field, QRect(238, y, 72, 24));
        *r.v = title(label(PanelData, r.value, QStringLiteral("0"), QRect(240, y, 66, 24),
                           Qt::AlignRight | Qt::AlignVCenter));
        // Placed exactly over the first value. The constructor then separates the two or hides
        // this one, depending on the number of banks.
        if (r.value2)
            *r.v2 = title(label(PanelData, r.value2, QStringLiteral("0"), QRect(240, y, 66, 24),
                                Qt::AlignRight | Qt::AlignVCenter));
        *r.u = unitLabel(PanelData, r.unit, QRect(314, y, 36, 24));
        y += 33;
    }
    // Hidden until the constructor finds the pump layout. As this is the last row, its absence
    // leaves no gap, whereas hiding the MAP row leaves its place empty.
    for (QWidget *w : {LabelPWM, LabPWM, ImagePWM, LabelUnitaPWM})
        w->setVisible(false);
    LabelPWM->setText(QStringLiteral("PWM pompa"));
    LabelUnitaPWM->setText(QStringLiteral("%"));

    // Nozzle sizing.
    PanelDimUgelli = panel(this, "PanelDimUgelli", QRect(642, 328, 353, 129));
    LabelDimensionamento =
        title(label(PanelDimUgelli, "LabelDimensionamento", QString(), QRect(10, 6, 333, 22), Qt::AlignCenter));
    ImageBarUgelli = picture(PanelDimUgelli, "ImageBarUgelli", nozzleBarPicture(), QRect(22, 44, 309, 24));
    // The marker starts at the bar's left end, on the LabelGrandi side, and stands out 6 px above
    // and below it: 38 to 74 against 44 to 68.
    ShapePosUgelli = shape(PanelDimUgelli, "ShapePosUgelli", QRect(22, 38, 6, 36), QColor(30, 30, 30));
    LabelGrandi = unitLabel(PanelDimUgelli, "LabelGrandi", QRect(12, 80, 110, 36));
    LabelGrandi->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelCorretti = label(PanelDimUgelli, "LabelCorretti", QString(), QRect(126, 80, 100, 36), Qt::AlignHCenter | Qt::AlignTop);
    LabelPiccoli = unitLabel(PanelDimUgelli, "LabelPiccoli", QRect(231, 80, 110, 36));
    LabelPiccoli->setAlignment(Qt::AlignRight | Qt::AlignTop);
    for (QLabel *l : {LabelGrandi, LabelCorretti, LabelPiccoli})
        l->setWordWrap(true);

    // OBD and trims.
    PanelCorrettori = panel(this, "PanelCorrettori", QRect(12, 469, 463, 140));
    LabelStatusObd = title(label(PanelCorrettori, "LabelStatusObd", QString(), QRect(10, 8, 120, 22)));
    ImageObdOk = picture(PanelCorrettori, "ImageObdOk", badgePicture(QColor(0, 160, 60), QStringLiteral("✓")),
                         QRect(136, 10, 18, 18));
    ImageObdKo = picture(PanelCorrettori, "ImageObdKo", badgePicture(QColor(150, 150, 150), QStringLiteral("×")),
                         QRect(136, 10, 18, 18));
    ImageObdInfo = picture(PanelCorrettori, "ImageObdInfo", badgePicture(QColor(230, 160, 0), QStringLiteral("i")),
                           QRect(136, 10, 18, 18));
    ImageObdError = picture(PanelCorrettori, "ImageObdError", badgePicture(accent, QStringLiteral("!")),
                            QRect(136, 10, 18, 18));
    // The four badges share one spot. Hiding these three leaves the grey cross as the state shown
    // at the start.
    for (QLabel *l : {ImageObdOk, ImageObdInfo, ImageObdError})
        l->setVisible(false);
    LabelOpenLoop = title(label(PanelCorrettori, "LabelOpenLoop", QStringLiteral("OPEN LOOP"), QRect(170, 8, 120, 22)));
    LabelOpenLoop->setVisible(false);
    // Same scheme as the rows above, but each trim has both fields and both values, so no entry
    // may be null. Both values start on the right-hand field, with number 0 in front because it is
    // created last.
    const struct {
        const char *title, *v0, *v1, *i0, *i1;
        QLabel **t, **l0, **l1, **p0, **p1;
    } trims[] = {
        {"LabelCorrSlow", "LabCorrSlow0", "LabCorrSlow1", "ImageCorrSlow0", "ImageCorrSlow1", &LabelCorrSlow,
         &LabCorrSlow0, &LabCorrSlow1, &ImageCorrSlow0, &ImageCorrSlow1},
        {"LabelCorrFast", "LabCorrFast0", "LabCorrFast1", "ImageCorrFast0", "ImageCorrFast1", &LabelCorrFast,
         &LabCorrFast0, &LabCorrFast1, &ImageCorrFast0, &ImageCorrFast1},
        {"LabelOxigen", "LabOxigen0", "LabOxigen1", "ImageOxigen0", "ImageOxigen1", &LabelOxigen, &LabOxigen0,
         &LabOxigen1, &ImageOxigen0, &ImageOxigen1},
    };
    // Rows fall at 40, 72 and 104. The unit label after the loop uses 104 directly to stand beside
    // the third row, so it has to follow if the start or the step changes.
    y = 40;
    for (const auto &t : trims) {
        *t.t = label(PanelCorrettori, t.title, QString(), QRect(10, y, 190, 24));
        *t.p0 = picture(PanelCorrettori, t.i0, field, QRect(210, y, 72, 24));
        *t.p1 = picture(PanelCorrettori, t.i1, field, QRect(290, y, 72, 24));
        *t.l1 = title(label(PanelCorrettori, t.v1, QStringLiteral("n.d."), QRect(292, y, 66, 24),
                            Qt::AlignRight | Qt::AlignVCenter));
        *t.l0 = title(label(PanelCorrettori, t.v0, QStringLiteral("n.d."), QRect(292, y, 66, 24),
                            Qt::AlignRight | Qt::AlignVCenter));
        y += 32;
    }
    LabelUnitOxigen = unitLabel(PanelCorrettori, "LabelUnitOxigen", QRect(370, 104, 40, 24));

    // Fuel.
    PanelFuel = panel(this, "PanelFuel", QRect(490, 469, 137, 140));
    ImageGasFuel = picture<TVisualizzaImage>(PanelFuel, "ImageGasFuel",
                                             fuelPicture(QColor(0, 90, 200), QStringLiteral("GAS")), QRect(44, 32, 48, 48));
    ImagePetrolFuel = picture<TVisualizzaImage>(
        PanelFuel, "ImagePetrolFuel", fuelPicture(QColor(0, 140, 60), QStringLiteral("BENZ")), QRect(44, 32, 48, 48));
    ImageGasFuel->setVisible(false);
    // The two pictures lie on the same spot, with petrol showing first. Both lead to the same
    // slot, so a click works whichever fuel is displayed.
    for (TVisualizzaImage *i : {ImageGasFuel, ImagePetrolFuel}) {
        i->setCursor(Qt::PointingHandCursor);
        connect(i, &TVisualizzaImage::clicked, this, &TFormVisualizza::ButtonSwitchClick);
    }
    LabelCutoff = title(label(PanelFuel, "LabelCutoff", QStringLiteral("CUTOFF"), QRect(0, 2, 137, 26), Qt::AlignCenter));
    LabelCutoff->setVisible(false);
    ImageError = picture(PanelFuel, "ImageError", badgePicture(accent, QStringLiteral("!")), QRect(112, 6, 18, 18));
    ImageError->setVisible(false);
    // The four bars are 15 px wide at a pitch of 19, giving x 30, 49, 68 and 87. The reserve mark
    // takes the first bar's place in the accent colour, so it is an alternative to that bar. All
    // five start hidden.
    const QPixmap quarter = quarterPicture(QColor(0, 150, 60));
    ImageUnQuarto = picture(PanelFuel, "ImageUnQuarto", quarter, QRect(30, 100, 15, 20));
    ImageDueQuarti = picture(PanelFuel, "ImageDueQuarti", quarter, QRect(49, 100, 15, 20));
    ImageTreQuarti = picture(PanelFuel, "ImageTreQuarti", quarter, QRect(68, 100, 15, 20));
    ImageQuattroQuarti = picture(PanelFuel, "ImageQuattroQuarti", quarter, QRect(87, 100, 15, 20));
    ImageRiserva = picture(PanelFuel, "ImageRiserva", quarterPicture(accent), QRect(30, 100, 15, 20));
    for (QLabel *l : {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti, ImageRiserva})
        l->setVisible(false);

    // Lambda.
    PanelLambda = panel(this, "PanelLambda", QRect(641, 469, 354, 140));
    // Builds one probe's group from its top edge and stores the widgets through the addresses
    // passed in. The bar starts with width 0, inset 2 px from the left and 3 px from the top of
    // its frame. A group is 63 px high: tops at 4 and 72 end at 67 and 135, within the panel's
    // 140.
    auto probe = [&](int top, const char *t, const char *img, const char *bar, const char *value, const char *mn,
                     const char *mx, QLabel **lt, QLabel **li, QLabel **lb, QLabel **lv, QLabel **lmin,
                     QLabel **lmax) {
        *lt = title(label(PanelLambda, t, QString(), QRect(10, top, 180, 20)));
        *li = picture(PanelLambda, img, lambdaPicture(), QRect(10, top + 22, 196, 27));
        *lb = shape(PanelLambda, bar, QRect(12, top + 25, 0, 21), bgr(visualizza::kLambdaGrey));
        *lv = title(label(PanelLambda, value, QStringLiteral("0"), QRect(214, top + 22, 130, 27)));
        *lmin = label(PanelLambda, mn, QString(), QRect(10, top + 49, 50, 14));
        *lmax = label(PanelLambda, mx, QString(), QRect(156, top + 49, 50, 14), Qt::AlignRight | Qt::AlignVCenter);
        (*lmin)->setFont(tahoma(10));
        (*lmax)->setFont(tahoma(10));
    };
    probe(4, "LabelLambda", "ImageLambda", "ShapeLambda", "LabLambda", "LabelLambdaMin", "LabelLambdaMax",
          &LabelLambda, &ImageLambda, &ShapeLambda, &LabLambda, &LabelLambdaMin, &LabelLambdaMax);
    probe(72, "LabelLambda2", "ImageLambda2", "ShapeLambda2", "LabLambda2", "LabelLambda2Min", "LabelLambda2Max",
          &LabelLambda2, &ImageLambda2, &ShapeLambda2, &LabLambda2, &LabelLambda2Min, &LabelLambda2Max);

    // Buttons and the auto-calibration's controls (shown in mode 1).
    auto button = [this](const char *name, const QString &caption, const QRect &r, const QColor &c) {
        // The selected and focused states use the same picture, so the button looks alike in both.
        // The pictures are made at the button's own size, and the strong focus policy lets it be
        // reached by Tab as well as by click.
        auto *b = new TButtonImage(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        b->setCursor(Qt::PointingHandCursor);
        b->SetPictureNotSelected(buttonPicture(r.size(), c, false));
        b->SetPictureSelected(buttonPicture(r.size(), c, true));
        b->SetPictureFocused(buttonPicture(r.size(), c, true));
        b->SetCaptionCenter(true);
        b->SetCaption(caption);
        b->setFont(tahoma(14, true));
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    ButtonOscilloscopio = button("ButtonOscilloscopio", QString(), QRect(746, 46, 249, 51), accent);
    // Hidden and without a caption here, but already connected, so showing it is enough to make it
    // work.
    ButtonOscilloscopio->setVisible(false);
    connect(ButtonOscilloscopio, &QAbstractButton::clicked, this, &TFormVisualizza::ButtonOscilloscopioClick);
    ButtonExit = button("ButtonExit", QStringLiteral("Esci"), QRect(747, 618, 249, 61), accent);
    connect(ButtonExit, &QAbstractButton::clicked, this, &TFormVisualizza::ButtonExitClick);
    ButtonAvvia = button("ButtonAvvia", QStringLiteral("Avvia calibrazione"), QRect(490, 618, 249, 61), accent);
    // The constructor shows it in mode 1.
    ButtonAvvia->setVisible(false);
    connect(ButtonAvvia, &QAbstractButton::clicked, this, &TFormVisualizza::ButtonAvviaClick);
    // The message panel ends short of the chart button.
    PanelMessage = panel(this, "PanelMessage", QRect(148, 5, 590, 97));
    LabelOperazione = title(label(PanelMessage, "LabelOperazione", QString(), QRect(10, 4, 570, 50), Qt::AlignCenter));
    LabelOperazione->setWordWrap(true);
    LabelNota = label(PanelMessage, "LabelNota",
                      QStringLiteral("NB: La centralina si comporta come se avessimo connesso ora la batteria."),
                      QRect(10, 52, 570, 42), Qt::AlignCenter);
    LabelNota->setWordWrap(true);
    LabelNota->setVisible(false);
    PanelProgressBar = panel(this, "PanelProgressBar", QRect(12, 618, 463, 61));
    ProgressBar = new QProgressBar(PanelProgressBar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(16, 18, 431, 25);
    // The range makes the bar's value a percentage.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    // Takes practically the same place as PanelProgressBar, one pixel higher, and lies in front of
    // it if both are shown. The two are meant to alternate.
    PanelCalibrazioneAvanzata = panel(this, "PanelCalibrazioneAvanzata", QRect(12, 617, 463, 61));
    CheckCalibrazioneAvanzata = new QCheckBox(QStringLiteral("Calibrazione avanzata"), PanelCalibrazioneAvanzata);
    CheckCalibrazioneAvanzata->setObjectName(QStringLiteral("CheckCalibrazioneAvanzata"));
    CheckCalibrazioneAvanzata->setGeometry(16, 18, 431, 25);
    CheckCalibrazioneAvanzata->setFont(tahoma(14, true));
    connect(CheckCalibrazioneAvanzata, &QCheckBox::toggled, this, &TFormVisualizza::CheckCalibrazioneAvanzataClick);
    // The casts give the braced list a single element type, which the range-for needs in order to
    // deduce it. All three panels start hidden.
    for (QWidget *w : {static_cast<QWidget *>(PanelMessage), static_cast<QWidget *>(PanelProgressBar),
                       static_cast<QWidget *>(PanelCalibrazioneAvanzata)})
        w->setVisible(false);
}
