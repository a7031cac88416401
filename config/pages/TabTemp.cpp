/*
 * Lays out the temperature page, ties its check boxes to general flags 8, 9 and 10, and passes the
 * work on the sensor parameters and the curve to the sensorpage and tempcurve routines. Those
 * routines reach the form through two small screen objects, m_sensor and m_curve, which the page
 * owns. TabShow sets the shared FillingControls state while it loads, so that the click handlers
 * refresh the display without writing. Flag 10 decides whether the sensor part is visible, and the
 * TempSensorEditing state decides whether the grid's key hint appears.
 */
#include "TabTemp.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "FormGridContext.h"
#include "ConfigS.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "QevDrawGrid.h"
#include "QevPacketData.h"
#include "TabCambio.h"
#include "SensorPageHandlers.h"
#include "TempCurveGrid.h"
#include "Translator.h"
#include "iodata.h"

using namespace pagekit;

namespace {


// The texts of this page come from the translation by id.
QString translated(const IConfigForm &form, int id)
{
    // Without a translator the answer is an empty string, so callers need no null check of their
    // own.
    const TTranslator *t = form.DataModule().Translator();
    return t ? t->GetString(id) : QString();
}

// The screen as the curve grid sees it.
class TTempCurveScreen final : public TCurveScreen<TTabTemp> {
public:
    using TCurveScreen::TCurveScreen;
    QString Text(int id) const override { return translated(ConfigForm(), id); }
};

// The screen as the temperature sensor's handlers see it.
class TTempSensorScreen final : public TSensorScreen {
public:
    using TSensorScreen::TSensorScreen;
    QString Text(int id) const override { return translated(ConfigForm(), id); }
};

}  // namespace

TTabTemp::TTabTemp(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Temp, "TabTemp", "TEMPERATURA", parent)
{
    QFont f = font();
    f.setPixelSize(kCompactTextPixels);
    setFont(f);

    PanelImageTemp = panel(this, "PanelImageTemp", 6, 6, 802, 570);
    QWidget *p = PanelImageTemp;
    constexpr int lx = 16;
    // The changeover conditions.
    CheckTempRiduttore =
        plainCheck(p, "CheckTempRiduttore", QStringLiteral("Abilita cambio con temperatura riduttore"), lx, 12, 380);
    // Starts hidden, yet TabShow still loads it from flag 8 and its handler is connected like the
    // others.
    CheckTempRiduttore->hide();
    CheckTempGas = plainCheck(p, "CheckTempGas", QStringLiteral("Abilita cambio con temperatura gas"), lx, 40, 380);
    CheckTempMotore = plainCheck(p, "CheckTempMotore",
                                 QStringLiteral("Utilizza sensore di temperatura motore della vettura"), lx, 68, 380);
    CheckTempMotore->hide();
    // The sensor's parameters in one row under the changeover conditions,
    // the button under them, the curve below (the resize places the grid at
    // 9 % of the page's width and the hint beside it at 81 %). The hint is
    // shown while the curve is edited.
    LabelParametriTemp =
        heading(p, "LabelParametriTemp", QStringLiteral("Parametri sensore temperatura"), lx, 76, 370, 20);
    constexpr int py = 102;
    LabelRPullUp = label(p, "LabelRPullUp", QStringLiteral("R pull-up"), lx, py, 70);
    EditRPullUp = edit(p, "EditRPullUp", 88, py, 60, 1, 1, 5000, QStringLiteral("ohm"), kCompactFieldHeight);
    // The Tags 0 to 3 number the parameters in the order of parameterEdits(). EditRPullUpExit
    // passes the Tag on to tell which one was left, so leaving EditTMin reports 2. Keep the
    // numbers in step with what TempParameterExit expects.
    EditRPullUp->setProperty("Tag", 0);
    LabelDeltaT = label(p, "LabelDeltaT", QStringLiteral("Delta T"), 226, py, 60);
    EditDeltaT = edit(p, "EditDeltaT", 288, py, 60, 1, 1, 100, QStringLiteral("°C"), kCompactFieldHeight);
    EditDeltaT->setProperty("Tag", 1);
    LabelTMin = label(p, "LabelTMin", QStringLiteral("T min"), 416, py, 50);
    EditTMin = edit(p, "EditTMin", 468, py, 60, 1, -40, 120, QStringLiteral("°C"), kCompactFieldHeight);
    EditTMin->setProperty("Tag", 2);
    LabelTMax = label(p, "LabelTMax", QStringLiteral("T max"), 596, py, 50);
    EditTMax = edit(p, "EditTMax", 648, py, 60, 1, -40, 180, QStringLiteral("°C"), kCompactFieldHeight);
    EditTMax->setProperty("Tag", 3);
    // Read-only until the editing opens; leaving one takes the typed value
    // within its limits.
    for (TNumericEdit *e : parameterEdits()) {
        e->setReadOnly(true);
        e->SetValidation(false);
    }
    ButtonNuoviParametri =
        new QPushButton(QStringLiteral("&Modifica parametri sensore temperatura motore"), p);
    ButtonNuoviParametri->setObjectName(QStringLiteral("ButtonNuoviParametri"));
    ButtonNuoviParametri->setGeometry(lx, 138, 370, 30);

    // The pitch is small so that all rows fit: 31 rows of 12 pixels are 372, and from the top at
    // 194 the grid ends at 566, just inside the panel's height of 570.
    constexpr int gridTop = 194, rowPitch = 12;
    LabelCaratteristicaTemp = heading(p, "LabelCaratteristicaTemp",
                                      QStringLiteral("Caratteristica sensore di temperatura motore"), 73, 172, 549, 20);
    LabelInstr = note(p, "LabelInstr", QStringLiteral("INVIO: inserimento valore   SPAZIO: apprendimento valore "),
                      659, gridTop, 136, 96);
    LabelInstr->hide();
    DrawGridTemp = AddGrid("DrawGridTemp", 4, 31, 0, 1, 73, gridTop, 549, 31 * rowPitch, false);
    DrawGridTemp->setParent(p);
    // In Qt, setParent puts a widget at 0, 0 of its new parent, so the position given to AddGrid
    // has to be set again.
    DrawGridTemp->move(73, gridTop);
    QFont small = DrawGridTemp->font();
    small.setPixelSize(10);
    DrawGridTemp->setFont(small);

    // The whole sensor part starts hidden. CheckTempMotoreClick shows it according to flag 10,
    // with a list of its own that also holds the grid, so a control added here belongs in both
    // lists.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelParametriTemp, LabelRPullUp, EditRPullUp, LabelDeltaT,
                                                       EditDeltaT, LabelTMin, EditTMin, LabelTMax, EditTMax,
                                                       LabelCaratteristicaTemp, ButtonNuoviParametri})
        w->hide();

    // Both objects must exist before the grid can paint or take a key, because the callbacks below
    // dereference them without a check.
    m_curve = std::make_unique<TTempCurveScreen>(form, *this);
    m_sensor = std::make_unique<TTempSensorScreen>(form);
    DrawGridTemp->OnDrawCell = [this](QevDrawGrid *g, int c, int r, const QRect &rect, unsigned st, QPainter &canvas) {
        tempcurve::PaintCell(*m_curve, g, c, r, rect, st, canvas);
    };
    DrawGridTemp->OnKeyPress = [this](QevDrawGrid *g, int &ch) { tempcurve::KeyPress(*m_curve, g, ch); };
    DrawGridTemp->OnMouseDown = [this](QevDrawGrid *grid, Qt::MouseButton b, Qt::KeyboardModifiers,
                                       const QPoint &pos, bool doubleClick) {
        // Single clicks and other buttons are ignored here. A double click outside the cells still
        // reaches DblClick, with row -1.
        if (!doubleClick || b != Qt::LeftButton)
            return;
        int c = -1, r = -1;
        if (!grid->MouseToCell(pos, &c, &r))
            r = -1;  // below the last row
        tempcurve::DblClick(*m_curve, grid, c, r);
    };
    // The grid's focus changes are picked up in eventFilter, which shows and hides the key hint.
    DrawGridTemp->installEventFilter(this);
}

// Defined here because the header only forward-declares the two screen classes, and a unique_ptr
// needs the complete type to delete its object.
TTabTemp::~TTabTemp() = default;

QList<TNumericEdit *> TTabTemp::parameterEdits() const
{
    return {EditRPullUp, EditDeltaT, EditTMin, EditTMax};
}

// The check boxes use toggled, which Qt also emits when code changes the state. That is why
// loading has to be marked by FillingControls. The button uses clicked, which comes from a press
// and not from a change of state.
void TTabTemp::ConnectHandlers()
{
    connect(CheckTempRiduttore, &QCheckBox::toggled, this, [this] { CheckTempRiduttoreClick(); });
    connect(CheckTempGas, &QCheckBox::toggled, this, [this] { CheckTempGasClick(); });
    connect(CheckTempMotore, &QCheckBox::toggled, this, [this] { CheckTempMotoreClick(); });
    connect(ButtonNuoviParametri, &QPushButton::clicked, this, &TTabTemp::ButtonNuoviParametriClick);
    for (TNumericEdit *e : parameterEdits()) {
        // The edit is captured by value, since the loop variable is gone by the time the callback
        // runs. All four edits share the same two routines and are told apart by this pointer.
        e->OnEnter = [this, e](QObject *) { sensorpage::TempParameterEnter(*m_sensor, e); };
        e->OnExit = [this, e](QObject *) { EditRPullUpExit(e); };
    }
}

bool TTabTemp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DrawGridTemp) {
        if (event->type() == QEvent::FocusIn)
            DrawGridTempEnter();
        else if (event->type() == QEvent::FocusOut)
            DrawGridTempExit();
    }
    // The event is only observed and then goes on to the base class, so the grid's own focus
    // handling is not cut off here.
    return TConfigPageBase::eventFilter(watched, event);
}

// ---- the sensor parameters -------------------------------------------------------

int TTabTemp::StoredPullUp() const
{
    return sensorpage::StoredPullUp(Form().DataModule());
}

int TTabTemp::StoredPointCount() const
{
    return sensorpage::StoredPointCount(Form().DataModule());
}

// The members are filled by position, so the order must match the declaration of
// TTempSensorControls. The four edits share one type, and swapping two of them would compile
// without complaint.
sensorpage::TTempSensorControls TTabTemp::sensorControls() const
{
    return {EditRPullUp, EditDeltaT, EditTMin, EditTMax, DrawGridTemp, ButtonNuoviParametri};
}

void TTabTemp::showSensorParameters()
{
    sensorpage::ShowTempParameters(Form().DataModule(), sensorControls());
}

void TTabTemp::TabShow()
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    // The former state is kept and put back at the end instead of plain false, so that a wider
    // loading already in progress does not end with this page.
    const bool loading = f.State.FillingControls;
    f.State.FillingControls = true;
    CheckTempRiduttore->setChecked(dm.GetGeneralFlag(8));
    CheckTempGas->setChecked(dm.GetGeneralFlag(9));
    CheckTempMotore->setChecked(dm.GetGeneralFlag(10));
    // Their handlers refresh what they show also when nothing changed.
    CheckTempGasClick();
    // setChecked emits toggled only on a change. If the box was already checked and flag 10 is
    // set, no signal comes, and without this call the sensor controls could keep an outdated
    // visibility.
    CheckTempMotoreClick();
    f.State.FillingControls = loading;
    showSensorParameters();
}

// While the page loads, the first condition fails and SetGeneralFlag is not called. After a
// refused write, ShowRefusedBox gets the flag as the data module holds it, not the state the user
// clicked.
void TTabTemp::CheckTempRiduttoreClick()
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    if (!f.State.FillingControls && !dm.SetGeneralFlag(8, CheckTempRiduttore->isChecked()))
        pagehandlers::ShowRefusedBox(f.PageScreen(), CheckTempRiduttore, dm.GetGeneralFlag(8));
}

void TTabTemp::CheckTempGasClick()
{
    TFormConfig &f = Form();
    TStreamDati &dm = f.DataModule();
    // The restart only for a setting the ECU took; a refusal is told by the
    // routine, and the page shows the flag the image holds either way.
    (void)pagehandlers::WriteFlagThenRestart(f.PageScreen(), 9, CheckTempGas);
    // The changeover temperature sits on another page, whose pointer may be null. It needs flag 9
    // and a model other than 93: with model 93 it stays hidden even when the flag is set.
    if (TTabCambio *c = f.TabCambio) {
        const bool shown = dm.GetGeneralFlag(9) && dm.GetEcuModelCode() != 93;
        c->LabelTempGasCambio->setVisible(shown);
        c->EditTempGas->setVisible(shown);
    }
}

void TTabTemp::CheckTempMotoreClick()
{
    TFormConfig &f = Form();
    // A refusal is told by the routine; the page shows the flag the image
    // holds either way.
    (void)pagehandlers::WriteFlagThenRestart(f.PageScreen(), 10, CheckTempMotore);
    // During loading the box has just been set from the flag, so its state can be used. After a
    // click the stored flag counts: if flag 10 is clear, the user ticks the box and the ECU
    // refuses, the flag still reads false and the sensor part stays hidden.
    const bool on = f.State.FillingControls ? CheckTempMotore->isChecked() : f.DataModule().GetGeneralFlag(10);
    for (QWidget *w : std::initializer_list<QWidget *>{LabelParametriTemp, LabelRPullUp, EditRPullUp, LabelDeltaT,
                                                       EditDeltaT, LabelTMin, EditTMin, LabelTMax, EditTMax,
                                                       LabelCaratteristicaTemp, DrawGridTemp, ButtonNuoviParametri})
        w->setVisible(on);
}

// One button serves both directions. When OpenTempEditing answers true, the focus goes to the
// first parameter and the click is done; a false answer leads to closing instead.
void TTabTemp::ButtonNuoviParametriClick()
{
    if (sensorpage::OpenTempEditing(*m_sensor, sensorControls())) {
        EditRPullUp->setFocus(Qt::OtherFocusReason);
        return;
    }
    sensorpage::CloseTempEditing(*m_sensor, sensorControls());
}

// Serves all four parameter edits, despite its name. The balloon is hidden first, and only if
// there is one; then the Tag of the edit that was left selects the parameter to handle.
void TTabTemp::EditRPullUpExit(TNumericEdit *sender)
{
    TFormConfig &f = Form();
    if (f.BalloonHint)
        f.BalloonHint->HideFor(sender);
    sensorpage::TempParameterExit(*m_sensor, sensorControls(), sender->property("Tag").toInt());
}

// ---- the curve grid ------------------------------------------------------------------

void TTabTemp::DrawGridTempEnter()
{
    // Outside editing the grid can take the focus too, but the hint about entering and learning
    // values would then be out of place.
    if (Form().State.TempSensorEditing)
        LabelInstr->show();
}

// The grid is repainted on leaving, and the hint is hidden without asking the editing state, so it
// also goes away if editing ended while the grid had the focus.
void TTabTemp::DrawGridTempExit()
{
    DrawGridTemp->InvalidateGrid();
    LabelInstr->hide();
}
