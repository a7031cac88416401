/*
 * Builds and runs the diagnosis window: the list of set faults, the injector panels, the operating
 * times and the fuel display. The constructor creates the controls; showing the window starts the
 * timers and, the first time, runs FormActivate, which sets texts and visibility and switches the
 * shared link poll to the live packet. After that Timer drives RefreshDiagnosis, which reads the
 * fault bytes again and touches the rows of changed bytes. The m_busy flag keeps the timer and the
 * click handlers out of each other's way, and FormClose stops the timers and hands the poll back.
 */
#include "Diagnosi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QTreeWidget>
#include <QWindowStateChangeEvent>

#include "ButtonImage.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "EscapePreview.h"
#include "FuelSwitch.h"
#include "LiveTickRules.h"
#include "PanelImage.h"
#include "PictureClick.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevRegistryData.h"
#include "ScopeChart.h"
#include "ScreenWindow.h"
#include "Translator.h"
#include "ScreenKit.h"
#include "TabOrder.h"
#include "WinColor.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

using namespace screenkit;

// The screen colour of the designed look (0x00BBGGRR).
constexpr uint32_t kScreenColour = 0x261FE1;

// ---- pictures of the design, drawn here

// An indicator of the ON/OFF and OK/X columns: empty (white) or filled.
QPixmap indicatorPicture(const QColor &fill)
{
    QPixmap pm(60, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(QColor(Qt::white));
    // The half-pixel offsets put the one-pixel pen on pixel centres, so the border stays sharp and
    // inside the 60 by 18 pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, 59, 17), 4, 4);
    // A default QColor() is invalid and leaves out the dot; that is how buildInjectorPanels gets
    // its white, empty indicator.
    if (fill.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(22, 2, 14, 14));
    }
    return pm;
}

// The background of a position's name or time.
QPixmap fieldPicture(const QColor &colour, int w = 60, int h = 18)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    return pm;
}

// A fuel pump with its fuel's word: gas blue, petrol green.
QPixmap fuelPicture(const QColor &colour, const QString &word, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is laid out on a grid of 48 units and scaled to the size asked for: the calls
    // here pass 48, so s is 1; 96 would double every length.
    const double s = size / 48.0;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(6 * s, 4 * s, 26 * s, 40 * s), 4 * s, 4 * s);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10 * s, 9 * s, 18 * s, 12 * s));
    p.setPen(QPen(colour, 3 * s, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath hose;
    hose.moveTo(32 * s, 12 * s);
    hose.lineTo(40 * s, 18 * s);
    hose.lineTo(40 * s, 36 * s);
    hose.lineTo(36 * s, 40 * s);
    p.drawPath(hose);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Tahoma"));
    // The word keeps at least 7 pixels of height: size 48 gives 8, while size 24 would give 4 and
    // is raised to 7.
    f.setPixelSize(qMax(7, int(8 * s)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(6 * s, 24 * s, 26 * s, 16 * s), Qt::AlignCenter, word);
    return pm;
}

// Draws the emblem at the window's left edge from back to front: a light disc, the outline of an
// engine block, and an exclamation mark made of a 6 by 16 bar above a dot. The outline is drawn
// without a brush, so the disc shows through it.
QPixmap diagnosisPicture()
{
    QPixmap pm(128, 128);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red = bgr(kScreenColour);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 245, 245));
    p.drawEllipse(QRectF(4, 4, 120, 120));
    p.setPen(QPen(red, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath engine;  // an engine block
    engine.moveTo(30, 52);
    engine.lineTo(46, 52);
    engine.lineTo(46, 44);
    engine.lineTo(74, 44);
    engine.lineTo(74, 52);
    engine.lineTo(90, 52);
    engine.lineTo(90, 62);
    engine.lineTo(98, 62);
    engine.lineTo(98, 82);
    engine.lineTo(90, 82);
    engine.lineTo(90, 90);
    engine.lineTo(40, 90);
    engine.lineTo(30, 80);
    engine.closeSubpath();
    p.drawPath(engine);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRect(QRectF(58, 58, 6, 16));
    p.drawEllipse(QRectF(58, 78, 6, 6));
    return pm;
}

// The picture of a button: a rounded bar in the screen colour.
QPixmap buttonPicture(const QSize &size, bool selected)
{
    // The qualifier is needed: this two-parameter function hides the screenkit one of the same
    // name, so an unqualified call with three arguments would not compile.
    return screenkit::buttonPicture(size, bgr(kScreenColour), selected);
}

// One of the screen's picture buttons, with its caption centred.
TButtonImage *actionButton(QWidget *parent, const char *name, const QString &caption, const QRect &r)
{
    auto *b = new TButtonImage(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    b->setCursor(Qt::PointingHandCursor);
    b->SetPictureNotSelected(buttonPicture(r.size(), false));
    b->SetPictureSelected(buttonPicture(r.size(), true));
    // Focus uses the same picture as selection, so a button reached with the keyboard stands out
    // in the same way.
    b->SetPictureFocused(buttonPicture(r.size(), true));
    b->SetCaptionCenter(true);
    b->SetCaption(caption);
    b->setFocusPolicy(Qt::StrongFocus);
    QFont bf(QStringLiteral("Tahoma"));
    bf.setPixelSize(14);
    bf.setBold(true);
    b->setFont(bf);
    return b;
}

QFont titleFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    f.setBold(true);
    return f;
}

}  // namespace

TDiagnosiImage::TDiagnosiImage(QWidget *parent) : QLabel(parent)
{
    // QLabel has no click signal of its own. The handler installed here supplies one, so that the
    // fuel pictures and the ON/OFF pictures can be connected like buttons.
    TPictureClick::Install(this, [this] { emit clicked(); });
}

// ---- creation ------------------------------------------------------------------

TFormDiagnosi::TFormDiagnosi(TStreamDati &dm, QWidget *owner, qev::IDialogService *dialogs)
    : QWidget(owner, Qt::Window), m_dm(dm), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FormDiagnosi"));
    setWindowTitle(QStringLiteral("Diagnosi centralina"));
    resize(1024, 745);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(236, 236, 236));
    setPalette(pal);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    setFont(f);

    buildControls();
    buildInjectorPanels();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Neither timer is started here; FormShow starts both, so a window that was built but not yet
    // shown does no polling through them.
    Timer->setInterval(3000);
    connect(Timer, &QTimer::timeout, this, &TFormDiagnosi::TimerTimer);
    m_dm.RegisterLinkTimer(Timer);  // held while a transfer talks to the ECU
    TimerTempi = new QTimer(this);
    TimerTempi->setObjectName(QStringLiteral("TimerTempi"));
    TimerTempi->setInterval(50);
    connect(TimerTempi, &QTimer::timeout, this, &TFormDiagnosi::TimerTempiTimer);
    m_dm.RegisterLinkTimer(TimerTempi);

    ScopeActionList = new QObject(this);
    ScopeActionList->setObjectName(QStringLiteral("ScopeActionList"));
    ActionAddMarker = new QAction(ScopeActionList);
    ActionAddMarker->setObjectName(QStringLiteral("ActionAddMarker"));
    ActionAddMarker->setShortcut(Qt::Key_F12);
    ActionAddMarker->setShortcutContext(Qt::WindowShortcut);
    // A shortcut reacts only when its action belongs to a widget. ScopeActionList is a plain
    // QObject that merely owns the action, so the window has to take it as well, or F12 would do
    // nothing.
    addAction(ActionAddMarker);
    connect(ActionAddMarker, &QAction::triggered, this, &TFormDiagnosi::ActionAddMarkerExecute);

    // Runs after the controls have been built; without registry data the zoom falls back to 100.
    screenwindow::ApplyZoomAndPlace(
        this, m_dm.QevRegistryData() ? m_dm.QevRegistryData()->GetInteger(QStringLiteral("Zoom")) : 100);
    FaultBytes.fill(0);
    PreviousFaultBytes.fill(255);
}

// The children are destroyed in ~QWidget, after this class's own part is gone but while
// connections to this object still stand. A row signal at that moment would run listTabStop on a
// half-destroyed window, so the model is disconnected first.
TFormDiagnosi::~TFormDiagnosi()
{
    // The list's rows go with the window's children: no Tab-stop update then.
    ListDiagnosi->model()->disconnect(this);
}

// The order of these calls also sets the default Tab order, because Qt chains widgets in the order
// of their creation.
void TFormDiagnosi::buildControls()
{
    ImageDiagnosi = picture(this, QStringLiteral("ImageDiagnosi"), diagnosisPicture(), QRect(15, 100, 128, 128));
    buildFaultList();
    buildButtons();
    buildEnablePanel();
    buildTimesPanel();
    buildFuelPanel();
}

void TFormDiagnosi::buildFaultList()
{
    PanelDiagnosi = panel(this, "PanelDiagnosi", QRect(158, 16, 832, 311));
    ListDiagnosi = new QTreeWidget(PanelDiagnosi);
    ListDiagnosi->setObjectName(QStringLiteral("ListDiagnosi"));
    ListDiagnosi->setGeometry(2, 12, 827, 289);
    ListDiagnosi->setColumnCount(3);
    ListDiagnosi->setRootIsDecorated(false);
    ListDiagnosi->setItemsExpandable(false);
    ListDiagnosi->setUniformRowHeights(true);
    // Rows must stay where they were inserted: RefreshDiagnosis puts a newly set fault on top, and
    // sorting would move it.
    ListDiagnosi->setSortingEnabled(false);
    ListDiagnosi->setSelectionMode(QAbstractItemView::SingleSelection);
    ListDiagnosi->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListDiagnosi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListDiagnosi->setFrameShape(QFrame::NoFrame);
    ListDiagnosi->header()->setSectionsClickable(false);
    ListDiagnosi->header()->setSectionsMovable(false);
    ListDiagnosi->header()->setStretchLastSection(false);
    ListDiagnosi->setHeaderLabels({QStringLiteral("Errore"), QStringLiteral("Stato"), QStringLiteral("Azione")});
    // A Tab stop only while it lists faults: an empty list would take the
    // focus without showing it. Emptied while it has the focus, the focus
    // goes on to the next control.
    const auto listTabStop = [this] {
        const bool rows = ListDiagnosi->topLevelItemCount() > 0;
        ListDiagnosi->setFocusPolicy(rows ? Qt::StrongFocus : Qt::NoFocus);
        if (!rows && ListDiagnosi->hasFocus())
            qev::FocusFirstControl(this);
    };
    // Called once by hand, since the empty list has not sent any model signal yet; without this
    // call it would start out as a Tab stop.
    listTabStop();
    QAbstractItemModel *rows = ListDiagnosi->model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, listTabStop);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, listTabStop);
    connect(rows, &QAbstractItemModel::modelReset, this, listTabStop);

    ComboAzione = new QComboBox(this);
    ComboAzione->setObjectName(QStringLiteral("ComboAzione"));
    ComboAzione->addItems(
        {QStringLiteral("NESSUNA"), QStringLiteral("PASSAGGIO BENZ"), QStringLiteral("FORZATO BENZ")});
    ComboAzione->setGeometry(600, 16, 145, 21);
    ComboAzione->setVisible(false);
}

void TFormDiagnosi::buildButtons()
{
    ButtonAzzeraErrori =
        actionButton(this, "ButtonAzzeraErrori", QStringLiteral("Azzera errori"), QRect(12, 330, 232, 57));
    ButtonAzzeraTempi =
        actionButton(this, "ButtonAzzeraTempi", QStringLiteral("Azzera tempi"), QRect(12, 386, 232, 57));
    // Stays hidden until setUpOperatingTimes has read parameter 60 and decided that the times are
    // shown.
    ButtonAzzeraTempi->setVisible(false);
    ButtonExit = actionButton(this, "ButtonExit", QStringLiteral("Esci"), QRect(741, 638, 249, 61));
    connect(ButtonAzzeraErrori, &QAbstractButton::clicked, this, &TFormDiagnosi::ButtonAzzeraErroriClick);
    connect(ButtonAzzeraTempi, &QAbstractButton::clicked, this, &TFormDiagnosi::ButtonAzzeraTempiClick);
    connect(ButtonExit, &QAbstractButton::clicked, this, &TFormDiagnosi::ButtonExitClick);
    // The exit button is the screen's cancel button: Escape clicks it,
    // whatever has the focus.
    qev::InstallEscapePreview(this, [this] {
        // Escape takes the same path as a mouse click, through close() to FormClose, and does
        // nothing while the button could not be clicked either.
        if (ButtonExit->isVisible() && ButtonExit->isEnabled())
            ButtonExit->click();
    });
}

void TFormDiagnosi::buildEnablePanel()
{
    PanelAbilita = panel(this, "PanelAbilita", QRect(20, 624, 336, 75));
    PanelAbilita->setVisible(false);
    CheckDiagnosi = new QCheckBox(QStringLiteral("Abilita diagnosi"), PanelAbilita);
    CheckDiagnosi->setObjectName(QStringLiteral("CheckDiagnosi"));
    CheckDiagnosi->setGeometry(12, 10, 316, 24);
    CheckDiagnosis = new QCheckBox(QStringLiteral("Abilita diagnosi allo start-up"), PanelAbilita);
    CheckDiagnosis->setObjectName(QStringLiteral("CheckDiagnosis"));
    CheckDiagnosis->setGeometry(12, 40, 316, 24);
    // The handlers that write follow the user's click (Enter sends one), never
    // a change made by the program.
    connect(CheckDiagnosi, &QAbstractButton::clicked, this, &TFormDiagnosi::CheckDiagnosiClick);
    connect(CheckDiagnosis, &QAbstractButton::clicked, this, &TFormDiagnosi::CheckDiagnosisClick);
    // The filter lets CheckDiagnosiKeyPress see a key before the box does; eventFilter decides
    // there whether the box still gets it.
    CheckDiagnosi->installEventFilter(this);
    CheckDiagnosis->installEventFilter(this);
}

void TFormDiagnosi::buildTimesPanel()
{
    const QColor red = bgr(kScreenColour);
    PanelTempi = panel(this, "PanelTempi", QRect(20, 456, 336, 162));
    PanelTempi->setVisible(false);
    LabelTempi = label(PanelTempi, "LabelTempi", QStringLiteral("TEMPI DI FUNZIONAMENTO"), QRect(8, 8, 320, 22),
                       Qt::AlignCenter);
    LabelTempi->setFont(titleFont());
    QFont timeFont(QStringLiteral("Tahoma"));
    timeFont.setPixelSize(18);
    timeFont.setBold(true);
    // Builds one line of the panel, gas or petrol, with its upper edge at top. The four labels are
    // made in local variables and stored in the members of the fuel in question at the end, so
    // both lines share one layout.
    auto timeRow = [&](int top, bool gas) {
        QLabel *fuel = picture(PanelTempi, gas ? QStringLiteral("ImageGasFuel") : QStringLiteral("ImagePetrolFuel"),
                               gas ? fuelPicture(QColor(0, 90, 200), QStringLiteral("GAS"), 48)
                                   : fuelPicture(QColor(0, 140, 60), QStringLiteral("BENZ"), 48),
                               QRect(30, top, 48, 48));
        // Must be created before the value label: later siblings lie on top, so in the other order
        // this background would cover the digits.
        QLabel *back = picture(PanelTempi, gas ? QStringLiteral("ImageTempoGas") : QStringLiteral("ImageTempoBenzina"),
                               fieldPicture(QColor(245, 245, 245), 130, 32), QRect(100, top + 8, 130, 32));
        QLabel *value = label(PanelTempi, gas ? "LabelTGas" : "LabelTBenz", QStringLiteral("0:00"),
                              QRect(104, top + 8, 122, 32), Qt::AlignRight | Qt::AlignVCenter);
        value->setFont(timeFont);
        QLabel *unit = label(PanelTempi, gas ? "LabelTempoGas" : "LabelTempoBenzina", QStringLiteral("h:mm"),
                             QRect(240, top + 8, 70, 32));
        QPalette up = unit->palette();
        up.setColor(QPalette::WindowText, red);
        unit->setPalette(up);
        if (gas) {
            ImageGasFuel = fuel;
            ImageTempoGas = back;
            LabelTGas = value;
            LabelTempoGas = unit;
        } else {
            ImagePetrolFuel = fuel;
            ImageTempoBenzina = back;
            LabelTBenz = value;
            LabelTempoBenzina = unit;
        }
    };
    timeRow(42, true);
    timeRow(100, false);
}

void TFormDiagnosi::buildFuelPanel()
{
    const QColor red = bgr(kScreenColour);
    PanelFuel = panel(this, "PanelFuel", QRect(251, 338, 105, 112));
    // Both fuel pictures occupy the same rectangle, and updateFuelPanel shows exactly one of them.
    // Until the first refresh it is the petrol picture, since the gas one is hidden below.
    ImageGasFuel2 =
        picture<TDiagnosiImage>(PanelFuel, QStringLiteral("ImageGasFuel2"),
                                fuelPicture(QColor(0, 90, 200), QStringLiteral("GAS"), 48), QRect(30, 28, 48, 48));
    ImagePetrolFuel2 =
        picture<TDiagnosiImage>(PanelFuel, QStringLiteral("ImagePetrolFuel2"),
                                fuelPicture(QColor(0, 140, 60), QStringLiteral("BENZ"), 48), QRect(30, 28, 48, 48));
    ImageGasFuel2->setCursor(Qt::PointingHandCursor);
    ImageGasFuel2->setVisible(false);
    // Watched for Enter and Leave because its cursor depends on whether the link is up at that
    // moment; the gas picture keeps a fixed hand cursor and needs no filter.
    ImagePetrolFuel2->installEventFilter(this);
    connect(ImageGasFuel2, &TDiagnosiImage::clicked, this, &TFormDiagnosi::ButtonSwitchClick);
    connect(ImagePetrolFuel2, &TDiagnosiImage::clicked, this, &TFormDiagnosi::ButtonSwitchClick);
    LabelCutoff = label(PanelFuel, "LabelCutoff", QStringLiteral("CUTOFF"), QRect(0, 0, 105, 30), Qt::AlignCenter);
    LabelCutoff->setFont(titleFont());
    QPalette cp = LabelCutoff->palette();
    cp.setColor(QPalette::WindowText, red);
    LabelCutoff->setPalette(cp);
    LabelCutoff->setVisible(false);
    const QPixmap quarter = quarterPicture(QColor(0, 150, 60));
    ImageUnQuarto = picture(PanelFuel, QStringLiteral("ImageUnQuarto"), quarter, QRect(18, 84, 15, 20));
    ImageDueQuarti = picture(PanelFuel, QStringLiteral("ImageDueQuarti"), quarter, QRect(37, 84, 15, 20));
    ImageTreQuarti = picture(PanelFuel, QStringLiteral("ImageTreQuarti"), quarter, QRect(56, 84, 15, 20));
    ImageQuattroQuarti = picture(PanelFuel, QStringLiteral("ImageQuattroQuarti"), quarter, QRect(75, 84, 15, 20));
    // Has the rectangle of ImageUnQuarto and is created after it, so it covers the first quarter
    // if both are visible.
    ImageRiserva = picture(PanelFuel, QStringLiteral("ImageRiserva"), quarterPicture(red), QRect(18, 84, 15, 20));
    for (QLabel *l : {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti, ImageRiserva})
        l->setVisible(false);
}

// Creates both injector panels, petrol signals on the left and gas cut-out on the right, with a
// row in each for all kPositionCount positions. Which rows the engine really uses is settled later
// by setUpPositions, so the row arrays are filled completely here and their pointers can be used
// without a null test.
void TFormDiagnosi::buildInjectorPanels()
{
    using namespace diagnosi;
    const QColor nameBack(220, 220, 220), timeBack(250, 250, 250);
    const QPixmap white = indicatorPicture(QColor());
    const QPixmap green = indicatorPicture(QColor(0, 170, 60));
    const QPixmap redFill = indicatorPicture(bgr(kScreenColour));

    auto head = [](QWidget *parent, const char *name, const QString &caption, int left) {
        QLabel *l = label(parent, name, caption, QRect(left, 55, 60, 18), Qt::AlignCenter);
        l->setFont(titleFont());
        return l;
    };
    auto title = [](QWidget *parent, const char *name, const QString &caption) {
        QLabel *l = label(parent, name, caption, QRect(8, 6, 294, 44), Qt::AlignCenter);
        l->setWordWrap(true);
        l->setFont(titleFont());
        return l;
    };

    PanelIniettori = panel(this, "PanelIniettori", QRect(363, 338, 310, 337));
    LabelIniettori = title(PanelIniettori, "LabelIniettori", QStringLiteral("DIAGNOSI SEGNALI INIETTORI BENZINA"));
    Label12 = head(PanelIniettori, "Label12", QStringLiteral("OK"), 90);
    Label13 = head(PanelIniettori, "Label13", QStringLiteral("X"), 160);
    LabelInjBenz = head(PanelIniettori, "LabelInjBenz", QStringLiteral("T.INJ."), 230);
    LabelOk = label(PanelIniettori, "LabelOk", QStringLiteral("OK - segnale iniettore letto correttamente"),
                    QRect(10, 292, 292, 18));
    LabelErrore =
        label(PanelIniettori, "LabelErrore", QStringLiteral("X - segnale iniettore non letto"), QRect(10, 312, 292, 18));

    PanelEsclusione = panel(this, "PanelEsclusione", QRect(680, 338, 310, 296));
    LabelEsclusione = title(PanelEsclusione, "LabelEsclusione", QStringLiteral("ESCLUSIONE INIETTORI GAS"));
    LabelOn = head(PanelEsclusione, "LabelOn", QStringLiteral("ON"), 90);
    LabelOff = head(PanelEsclusione, "LabelOff", QStringLiteral("OFF"), 160);
    LabelInjGas = head(PanelEsclusione, "LabelInjGas", QStringLiteral("T.INJ."), 230);

    for (int n = 0; n < kPositionCount; ++n) {
        const QString x = PositionLetter(n);
        const int top = PositionTop(n);
        auto name = [&x](const char *stem) { return QString::fromLatin1(stem) + x; };
        auto caption = [&](QWidget *parent, const QString &objectName) {
            // The injector layout is not known before FormShow, so the caption starts in the
            // ordinary form and setUpPositions writes the final one.
            auto *l = new QLabel(PositionCaption(n, false), parent);
            l->setObjectName(objectName);
            l->setGeometry(23, top, 54, 19);
            l->setAlignment(Qt::AlignCenter);
            l->setFont(titleFont());
            return l;
        };
        auto timeLabel = [&](QWidget *parent, const QString &objectName) {
            auto *l = new QLabel(QStringLiteral("0,00"), parent);
            l->setObjectName(objectName);
            l->setGeometry(234, top, 48, 18);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return l;
        };

        // The order of creation is the stacking order. The field picture has to come before the
        // label that lies on it, and the white indicators before the coloured ones in the same
        // place: a coloured picture then covers the white one while shown and uncovers it when
        // hidden.
        TPetrolRow &p = PetrolRows[size_t(n)];
        p.ImageInj = picture(PanelIniettori, name("ImageInj"), fieldPicture(nameBack), QRect(20, top, 60, 18));
        p.LabelInj = caption(PanelIniettori, name("LabelInj"));
        p.ImageWhiteOk = picture(PanelIniettori, name("ImageWhiteOk"), white, QRect(90, top, 60, 18));
        p.ImageWhiteKo = picture(PanelIniettori, name("ImageWhiteKo"), white, QRect(160, top, 60, 18));
        p.ImageOk = picture(PanelIniettori, name("ImageOk"), green, QRect(90, top, 60, 18));
        p.ImageKo = picture(PanelIniettori, name("ImageKo"), redFill, QRect(160, top, 60, 18));
        p.ImageTimeInj = picture(PanelIniettori, name("ImageTimeInj"), fieldPicture(timeBack), QRect(230, top, 60, 18));
        p.LabelTimeInj = timeLabel(PanelIniettori, name("LabelTimeInj"));
        p.ImageOk->setVisible(false);
        p.ImageKo->setVisible(false);

        TGasRow &g = GasRows[size_t(n)];
        // A bit mask, not the position's number: position 0 has tag 1 and position 3 has tag 8.
        // ImageOnClick and ImageOffClick receive it in this form.
        const int tag = 1 << n;
        g.Image = picture(PanelEsclusione, name("Image"), fieldPicture(nameBack), QRect(20, top, 60, 18));
        g.Label = caption(PanelEsclusione, name("Label"));
        g.ImageWhiteOn = picture<TDiagnosiImage>(PanelEsclusione, name("ImageWhiteOn"), white, QRect(90, top, 60, 18));
        g.ImageWhiteOff =
            picture<TDiagnosiImage>(PanelEsclusione, name("ImageWhiteOff"), white, QRect(160, top, 60, 18));
        g.ImageOn = picture<TDiagnosiImage>(PanelEsclusione, name("ImageOn"), green, QRect(90, top, 60, 18));
        g.ImageOff = picture<TDiagnosiImage>(PanelEsclusione, name("ImageOff"), redFill, QRect(160, top, 60, 18));
        g.ImageTime = picture(PanelEsclusione, name("ImageTime"), fieldPicture(timeBack), QRect(230, top, 60, 18));
        g.LabelTime = timeLabel(PanelEsclusione, name("LabelTime"));
        g.ImageOn->setVisible(false);
        g.ImageOff->setVisible(false);
        for (TDiagnosiImage *i : {g.ImageWhiteOn, g.ImageWhiteOff, g.ImageOn, g.ImageOff}) {
            i->setProperty("Tag", tag);
            i->setCursor(Qt::PointingHandCursor);
        }
        // The white and the coloured picture of a column lead to the same handler, because either
        // may be the one on top when the user clicks. The tag is captured by value, as the loop
        // variable is gone by then.
        connect(g.ImageWhiteOn, &TDiagnosiImage::clicked, this, [this, tag] { ImageOnClick(tag); });
        connect(g.ImageOn, &TDiagnosiImage::clicked, this, [this, tag] { ImageOnClick(tag); });
        connect(g.ImageWhiteOff, &TDiagnosiImage::clicked, this, [this, tag] { ImageOffClick(tag); });
        connect(g.ImageOff, &TDiagnosiImage::clicked, this, [this, tag] { ImageOffClick(tag); });
    }
}

// Without a translator every text is empty; the window still opens, with blank captions.
QString TFormDiagnosi::text(int id) const
{
    return m_dm.Translator() ? m_dm.Translator()->GetString(id) : QString();
}

// Looks first at the screen's own service, then at the data module's, and ends at a shared
// fallback object, so callers get a valid reference in every case and need no null test.
qev::IDialogService &TFormDiagnosi::dialogs() const
{
    static qev::ScriptedDialogs none;  // only when neither screen nor data module has a service
    if (m_dialogs)
        return *m_dialogs;
    return m_dm.Dialogs() ? *m_dm.Dialogs() : none;
}

// A missing connection object, a missing link and a link that is not connected all count as not
// connected.
bool TFormDiagnosi::isConnected() const
{
    ecu::EcuLink *link = m_dm.QevConnection() ? m_dm.QevConnection()->Link() : nullptr;
    return link && link->IsConnected();
}

// Reads one value directly from the ECU. The result is 0 both for a failed read and for a true
// zero, so a caller that must tell them apart has to pass status. That starts as a timeout, which
// is what a caller sees when there is no link at all.
int32_t TFormDiagnosi::readRaw(int id, bool word, int32_t *status) const
{
    ecu::EcuLink *link = m_dm.QevConnection() ? m_dm.QevConnection()->Link() : nullptr;
    if (status)
        *status = ecu::kStatusTimeout;
    if (!link)
        return 0;
    // The parameter's code and the word flag are combined into one descriptor. The id is used as
    // an index without a check, so it must lie within ParamCodeTable.
    const uint32_t descriptor =
        uint32_t(m_dm.Personalisation().paramCodes().ParamCodeTable[size_t(id)]) | (word ? ecu::kDescWord : 0u);
    int32_t v = 0;
    const bool ok = link->ReadValue(descriptor, &v, 1);
    if (status)
        *status = link->GetStatus();
    return ok ? v : 0;
}

// ---- show, activation, close ------------------------------------------------------

void TFormDiagnosi::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not run the set-up again or reset the check boxes.
    if (event->spontaneous())
        return;
    // Has to run before FormActivate: it sets FourInjectorLayout, from which setUpPositions
    // derives the captions and the visible rows.
    FormShow();
    if (!m_activated)
        FormActivate();
    // The keyboard starts on the first control, in this window: the window
    // system leaves the keys with the window that opened it.
    qev::FocusFirstControl(this);
    activateWindow();
}

void TFormDiagnosi::FormShow()
{
    // Cleared before the timers start, because TimerTimer does not restart itself while the flag
    // is set and FormClose would return at once.
    m_closed = false;
    if (OwnerWindow) {
        setWindowState(OwnerWindow->windowState());
        // A maximised or full-screen owner passes on its state alone; its geometry would be the
        // enlarged one and not a normal window size.
        if (!(OwnerWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            setGeometry(OwnerWindow->geometry());
    }
    Timer->start();
    TimerTempi->start();
    // The boxes take the flags without their handlers: showing writes nothing.
    CheckDiagnosi->setChecked(m_dm.GetGeneralFlag(11));
    // setChecked sends toggled but not clicked, and the writing handlers are connected to clicked
    // alone. Connecting them to toggled would make every show write to the ECU.
    CheckDiagnosis->setChecked(m_dm.GetGeneralFlag2(13));
    FourInjectorLayout = m_dm.GetEcuModelCode() == 99 && m_dm.GetEcuSubVersion() == 0;
}

// Must run before the first refresh, because RefreshDiagnosis copies m_activeText into each row it
// creates and does not rewrite rows already listed. It must also run before the special caption in
// FormActivate, which it would otherwise overwrite.
void TFormDiagnosi::translate()
{
    LabelTempi->setText(text(236));
    LabelTempoGas->setText(QStringLiteral("h:mm"));
    LabelTempoBenzina->setText(QStringLiteral("h:mm"));
    ButtonExit->SetCaption(text(233));
    ButtonAzzeraTempi->SetCaption(text(235));
    ButtonAzzeraErrori->SetCaption(text(234));
    m_keptText = text(239);
    m_activeText = text(240);
    m_resetQuestion = text(241);
    CheckDiagnosi->setText(text(261));
    CheckDiagnosis->setText(text(835));
    LabelIniettori->setText(text(603));
    LabelEsclusione->setText(text(606));
    LabelOk->setText(text(604));
    LabelErrore->setText(text(605));
}

void TFormDiagnosi::FormActivate()
{
    // The set-up below is done once; with the flag set, showing the window again goes through
    // FormShow alone.
    if (m_activated)
        return;
    m_activated = true;
    const TPersonalisation &pers = m_dm.Personalisation();
    const int model = m_dm.GetEcuModelCode();

    // 1. The list's columns.
    const int w = ListDiagnosi->viewport()->width() > 0 ? ListDiagnosi->width() : 827;
    // At a width of 827 the first two columns get 562 and 248 pixels. The third is hidden, and the
    // 17 pixels left over stay free because the last section does not stretch.
    ListDiagnosi->setColumnWidth(0, int(w * 0.68));
    ListDiagnosi->setColumnWidth(1, int(w * 0.3));
    ListDiagnosi->setColumnWidth(2, 0);
    ListDiagnosi->setColumnHidden(2, true);
    // 2. The enable boxes.
    PanelAbilita->setVisible(true);
    CheckDiagnosi->setVisible(true);
    CheckDiagnosis->setVisible(m_dm.HasDiagnosisCheck());
    // 3. Texts.
    translate();
    // 4.
    if (pers.IsPersFeatureEnabled(pers.GetPersCodeMask2000()) && pers.GetSubCliCode() == 6) {
        // Replaces the caption that translate has just set, so this step has to stay behind it.
        ButtonAzzeraErrori->SetCaption(QStringLiteral("Reset crank num."));
        ButtonAzzeraErrori->setVisible(true);
    }
    // 5. The fault texts, with the DTC setting of this moment.
    const bool alternative = pers.IsPersFeatureEnabled(pers.GetPersCodeMask80000()) && model == 79;
    // The index in this list is the fault number, byte times 8 plus bit, by which RefreshDiagnosis
    // looks up a row's text. The order of the entries must therefore match the order of the fault
    // bits.
    FaultTextList = diagnosi::FaultTextList(m_dm.DtcNotationEnabled(), alternative,
                                            [this](int id) { return text(id); });
    // 6, 7.
    ListDiagnosi->setHeaderLabels({text(246), text(247), text(248)});
    ComboAzione->clear();
    ComboAzione->addItems({text(242), text(243), text(244)});
    // 8.
    setUpPositions();
    setUpCutOutPanel();
    setUpOperatingTimes();
    // 10. The live packet instead of the identification poll, before the
    //     first refresh, so that its fuel panel shows the live state.
    m_dm.SetPollDescriptor(1);
    // The link poll stops running on its own timer, because RefreshDiagnosis calls TimerIOTimer
    // itself on each pass. FormClose turns it on again.
    m_dm.SetTimerIOEnabled(false);
    // 9.
    repaint();
    // Makes the next pass visit all fault bytes, changed or not. It lasts for that one pass, since
    // RefreshDiagnosis clears it near its end.
    ForceFullRefresh = true;
    RefreshDiagnosis();
    // New rows go in at the top, so after this first pass the highest fault number comes first:
    // with faults 3 and 17 set, row 0 is fault 17 and gets selected.
    if (ListDiagnosi->topLevelItemCount() > 0)
        ListDiagnosi->setCurrentItem(ListDiagnosi->topLevelItem(0));
}

void TFormDiagnosi::closeEvent(QCloseEvent *event)
{
    // The exit button, Escape and the window frame all arrive here through close(), so the
    // clean-up needs no call of its own in any of them.
    FormClose();
    QWidget::closeEvent(event);
}

void TFormDiagnosi::FormClose()
{
    // A second close event must not hand the poll back again or call OnClosed twice; the flag
    // holds until FormShow clears it.
    if (m_closed)
        return;
    m_closed = true;
    // Both timers stop first, so that no tick asks for live data while the poll is being switched
    // back.
    Timer->stop();
    TimerTempi->stop();
    FaultTextList.clear();
    // Undoes the switch made in FormActivate, in an order that matters: the identification
    // descriptor goes back first, so that the immediate poll on the next line already uses it, and
    // only then may the link timer run by itself again.
    m_dm.SetPollDescriptor(m_dm.IdentificationDescriptor());
    m_dm.TimerIOTimer();
    m_dm.SetTimerIOEnabled(true);
    // Called last, so that the receiver finds the timers stopped and the poll already back in its
    // normal state.
    if (OnClosed)
        OnClosed();
}

void TFormDiagnosi::ButtonExitClick() { close(); }

void TFormDiagnosi::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Minimising the screen minimises the whole program.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        screenwindow::MinimizeApplication();
}

bool TFormDiagnosi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ImagePetrolFuel2) {
        if (event->type() == QEvent::Enter)
            ImagePetrolFuel2MouseEnter();
        else if (event->type() == QEvent::Leave)
            ImagePetrolFuel2MouseLeave();
    } else if ((watched == CheckDiagnosi || watched == CheckDiagnosis) && event->type() == QEvent::KeyPress) {
        // A key that the handler has dealt with ends here, so that the box does not act on it a
        // second time. Other keys go on to the box as usual.
        if (CheckDiagnosiKeyPress(static_cast<QCheckBox *>(watched), static_cast<QKeyEvent *>(event)->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- set-up on activation ---------------------------------------------------------

void TFormDiagnosi::setUpPositions()
{
    // Only the low four bits are taken as the number of cylinders: a parameter value of 0x16 gives
    // 6.
    const int cylinders = int(m_dm.GetParamValue(52)) & 0x0F;
    const auto present = diagnosi::InjectorPositions(cylinders, FourInjectorLayout);
    for (int n = 0; n < diagnosi::kPositionCount; ++n) {
        const bool on = present[size_t(n)];
        const QString caption = diagnosi::PositionCaption(n, FourInjectorLayout);
        TPetrolRow &p = PetrolRows[size_t(n)];
        TGasRow &g = GasRows[size_t(n)];
        p.LabelInj->setText(caption);
        g.Label->setText(caption);
        // The casts give the list a single element type; QLabel and TDiagnosiImage pointers side
        // by side would not let the compiler deduce one. The coloured indicators are not in the
        // list: they start hidden, and their visibility is not decided here.
        for (QWidget *c : {static_cast<QWidget *>(g.Label), static_cast<QWidget *>(g.Image),
                           static_cast<QWidget *>(g.ImageWhiteOn), static_cast<QWidget *>(g.ImageWhiteOff),
                           static_cast<QWidget *>(p.LabelInj), static_cast<QWidget *>(p.ImageInj),
                           static_cast<QWidget *>(p.ImageWhiteOk), static_cast<QWidget *>(p.ImageWhiteKo)})
            c->setVisible(on);
    }
}

void TFormDiagnosi::setUpCutOutPanel()
{
    // Hiding the panel hides its ON and OFF pictures too, so where the cut-out is not available
    // there is nothing to click.
    PanelEsclusione->setVisible(diagnosi::CutOutAvailable(m_dm.GetEcuModelCode(), m_dm.GetEcuSubVersion(),
                                                          m_dm.GetGeneralFlag(27), m_dm.HasInjectorExclusion()));
}

void TFormDiagnosi::setUpOperatingTimes()
{
    int32_t status = 0;
    // Parameter 60 serves as the probe for both operating times. Status and value are judged
    // together, because a raw 0 alone could mean a failed read as well as a counter at zero.
    const int32_t raw = readRaw(60, true, &status);
    const bool shown = diagnosi::OperatingTimesShown(status, raw);
    PanelTempi->setVisible(shown);
    ButtonAzzeraTempi->setVisible(shown);
}

// ---- refresh ----------------------------------------------------------------------

void TFormDiagnosi::RefreshDiagnosis()
{
    // The old value is kept and put back at the end, because TimerTimer and ButtonSwitchClick call
    // this with the flag already set. Clearing it here would let other handlers in before those
    // callers have finished.
    const bool wasBusy = m_busy;
    m_busy = true;
    // 1, 2. The link poll refreshes the live packet's buffer.
    m_dm.TimerIOTimer();
    const auto &buffer = m_dm.GetLivePacketBuffer();
    // Taken after the poll, so both bytes belong to this pass. They are kept as members because
    // updateFuelPanel reads them next and ButtonSwitchClick uses the status byte at a later click.
    StatusByte = buffer[11];
    LevelByte = buffer[13];
    updateFuelPanel();
    // 3. The fault bytes.
    for (int i = 0; i < diagnosi::kFaultByteCount; ++i) {
        // The old byte has to be saved before the new one overwrites it. The comparison in the
        // next loop depends on this pair, and it is what leaves the rows of unchanged bytes, and a
        // selection on them, alone.
        PreviousFaultBytes[size_t(i)] = FaultBytes[size_t(i)];
        FaultBytes[size_t(i)] = m_dm.GetDiagnosisByte(i, 1);
    }
    // 4. The rows of the bytes that changed.
    for (int i = 0; i < diagnosi::kFaultByteCount; ++i) {
        if (!ForceFullRefresh && FaultBytes[size_t(i)] == PreviousFaultBytes[size_t(i)])
            continue;
        for (int j = 0; j < 8; ++j) {
            // The fault number counts bits across all bytes: byte 2, bit 3 gives 2 * 8 + 3 = 19.
            // The same number selects the text and is stored in the row.
            const int k = i * 8 + j;
            QTreeWidgetItem *row = FaultRow(k);
            const bool set = FaultBytes[size_t(i)] & (1 << j);
            if (!set) {
                // Deleting an item also takes it out of the tree, and deleting a null pointer does
                // nothing, so a fault that was not listed needs no test of its own.
                delete row;
            } else if (!row && k < FaultTextList.size()) {
                // Reached only for a fault that has no row yet and has a text. When a byte goes
                // from 0x01 to 0x03, the row of bit 0 stays as it is and only bit 1 gets a new
                // one.
                row = new QTreeWidgetItem({FaultTextList[k], m_activeText, QString()});
                row->setData(0, Qt::UserRole, k);
                ListDiagnosi->insertTopLevelItem(0, row);
            }
        }
    }
    // 5.
    updateInjectorCaptions();
    // 6.
    updateCutOutIndicators();
    updatePetrolSignalIndicators();
    // 7, 8.
    ForceFullRefresh = false;
    showOperatingTimes();
    m_busy = wasBusy;
}

void TFormDiagnosi::updateFuelPanel()
{
    // Bit 4 of the status byte selects the gas picture and bit 2 the cut-off label: 0x14 shows
    // both, 0x00 shows the petrol picture alone.
    const bool gas = StatusByte & 0x10;
    ImagePetrolFuel2->setVisible(!gas);
    ImageGasFuel2->setVisible(gas);
    LabelCutoff->setVisible(StatusByte & 0x04);
    std::array<uint32_t, 4> thresholds{};
    for (int k = 0; k < 4; ++k)
        thresholds[size_t(k)] = uint32_t(m_dm.GetLevelThreshold(k));
    const livetick::TTankGauge g =
        livetick::TankGauge(StatusByte, LevelByte, thresholds, m_dm.IsLevelSensorInverted());
    // In the order of g.quarters, first quarter to fourth, so that index k means the same in both.
    QLabel *quarters[] = {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti};
    for (int k = 0; k < 4; ++k)
        quarters[k]->setVisible(g.quarters[size_t(k)]);
    ImageRiserva->setVisible(g.reserve);
}

void TFormDiagnosi::showOperatingTimes()
{
    // Each time is a sum of two stored parts: parameter 59 plus element 0 of parameter 86 for gas,
    // parameter 60 plus element 2 for petrol. ButtonAzzeraTempiClick therefore has to clear four
    // values to bring both labels to zero.
    const int gas = int(int(m_dm.GetParamValue(59)) + m_dm.GetParamElement(86, 0));
    LabelTGas->setText(diagnosi::HoursMinutes(gas));
    const int petrol = int(int(m_dm.GetParamValue(60)) + m_dm.GetParamElement(86, 2));
    LabelTBenz->setText(diagnosi::HoursMinutes(petrol));
}

// ---- timers -----------------------------------------------------------------------

void TFormDiagnosi::TimerTimer()
{
    // Stopped while the handler works and started again at the end, so the three seconds run from
    // the end of one pass to the start of the next, and slow reads cannot make ticks pile up.
    Timer->stop();
    if (m_busy || m_closed) {
        // While another handler is busy this turn is skipped and the timer armed again; after
        // closing it stays off.
        if (!m_closed)
            Timer->start();
        return;
    }
    m_busy = true;
    // A lost link is tried again now and then (at most once a link-timer
    // period), so the screen comes back by itself once the ECU answers.
    m_dm.KeepLinkUp();
    ecu::EcuLink *link = m_dm.QevConnection() ? m_dm.QevConnection()->Link() : nullptr;
    // The tests run from left to right, so KeepAlive is called only on a connected link. If it
    // fails while the connection still stands, this turn refreshes nothing and the last values
    // stay on screen; the connection is asked afresh below, and only its loss leads to
    // showLinkGone.
    if (link && link->IsConnected() && diagnosi::KeepAlive(*link, m_dm.Clock())) {
        RefreshDiagnosis();
        // A packet read that failed once stopped the injection times: they
        // run again now that the link answers.
        if (!TimerTempi->isActive() && !m_closed)
            TimerTempi->start();
    } else if (!isConnected()) {
        showLinkGone();
    }
    m_busy = false;
    // Tested again because FormClose may have run in the meantime; starting the timer then would
    // keep polling for a closed window.
    if (!m_closed)
        Timer->start();
}

void TFormDiagnosi::ButtonAzzeraTempiClick()
{
    const bool wasBusy = m_busy;
    // Set before the question is asked: a modal dialog can let timer events through, and
    // TimerTimer then finds the flag and skips its refresh instead of talking to the ECU under the
    // open dialog or between the writes.
    m_busy = true;
    // No is the default button, and anything but an explicit Yes leaves the counters untouched.
    const int answer = dialogs().messageBoxWithDefault(m_resetQuestion, windowTitle(), qev::MsgIcon::Warning,
                                                       qev::BtnYes | qev::BtnNo, qev::BtnNo);
    if (answer == qev::BtnYes) {
        // One row: the first refusal ends it; the labels show what the ECU holds.
        TWriteRow row(m_dm);
        // The steps clear the two parts of the gas time first, then the two of the petrol time,
        // the same four values that showOperatingTimes adds up. If one of them is left out, its
        // label keeps showing the remainder.
        row.Step([&] { return m_dm.SetParamValue(59, 0); });
        row.Step([&] { return m_dm.SetParamElement(86, 0, 0); });
        row.Step([&] { return m_dm.SetParamValue(60, 0); });
        row.Step([&] { return m_dm.SetParamElement(86, 2, 0); });
        showOperatingTimes();
        if (!row.Taken())
            TellWriteRefused(m_dm, dialogs(), windowTitle());
    }
    m_busy = wasBusy;
}

// ---- fuel switch and marker ------------------------------------------------------

void TFormDiagnosi::ButtonSwitchClick()
{
    // A click is ignored while another handler is at work or the link is down. The first test also
    // means that the flag is known to be clear from here on.
    if (m_busy || !isConnected())
        return;
    m_busy = true;
    dialogs().setBusyCursor(true);
    // With the panel disabled and m_busy set, a second click cannot start another switch before
    // this one has ended.
    PanelFuel->setEnabled(false);
    // Hands over the gas bit as the last refresh found it: non-zero for gas, zero for petrol.
    const bool switched = fuelswitch::RunFuelSwitch(m_dm, StatusByte & 0x10);
    // Done whether or not the switch succeeded, so that the pictures follow the status byte and
    // not the user's wish, and before the panel takes clicks again.
    RefreshDiagnosis();
    PanelFuel->setEnabled(true);
    dialogs().setBusyCursor(false);
    // Reported after the panel and the cursor are back to normal, so the message does not appear
    // under a busy cursor. The flag is still set, which keeps TimerTimer from refreshing
    // meanwhile.
    if (!switched)
        TellWriteRefused(m_dm, dialogs(), windowTitle());
    // Can be set to false outright, with no saved value as in RefreshDiagnosis, because the test
    // at the top lets a click in only when the flag was clear.
    m_busy = false;
}

void TFormDiagnosi::ImagePetrolFuel2MouseEnter()
{
    // Decided anew each time the pointer enters, since the link can come and go while the window
    // is open. The forbidden cursor goes with the clicks that ButtonSwitchClick ignores for want
    // of a link.
    if (!isConnected())
        ImagePetrolFuel2->setCursor(Qt::ForbiddenCursor);
    else
        ImagePetrolFuel2->setCursor(Qt::PointingHandCursor);
}

void TFormDiagnosi::ImagePetrolFuel2MouseLeave() { ImagePetrolFuel2->unsetCursor(); }

void TFormDiagnosi::ActionAddMarkerExecute()
{
    // F12 has no effect while there is no chart to take the marker.
    if (IScopeChart *chart = ScopeChart())
        chart->RequestMarker();
}
