// The SENSORI and LAMBDA pages of the liquid-injection screen: the vehicle
// screen's sensor, temperature and lambda handlers (SensorPageHandlers.h)
// over this screen's controls and members. This SENSORI page has no pressure
// or MAP sensor lists, no NTC lists, no variator and no return to petrol;
// the gas sensor is set by its two calibration edits alone.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "ButtonImage.h"
#include "ConfigLiqInj.h"
#include "KeyComboBox.h"
#include "MapParameterSearch.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PressurePageHandlers.h"
#include "QevCheckBox.h"
#include "QevDrawGrid.h"
#include "ScreenContext.h"
#include "SensorPageHandlers.h"
#include "Shape.h"
#include "iodata.h"

namespace {

template <class T>
T *child(const QWidget *page, const char *name)
{
    return page->findChild<T *>(QString::fromLatin1(name));
}

sensorpage::TLevelControls levelControls(TFormConfigLiqInj &form)
{
    liq::TTabSensore *s = form.TabSensore;
    sensorpage::TLevelControls c;
    c.ComboSensore = s->ComboSensore;
    c.GroupRifSensore = s->GroupRifSensore;
    c.EditLivello = {s->NumericEdit(QStringLiteral("EditLivello1")), s->NumericEdit(QStringLiteral("EditLivello2")),
                     s->NumericEdit(QStringLiteral("EditLivello3")), s->NumericEdit(QStringLiteral("EditLivello4"))};
    c.LabelMinLevel = s->LabelMinLevel;
    c.LabelMaxLevel = s->LabelMaxLevel;
    return c;
}

sensorpage::TTempSensorControls tempControls(TFormConfigLiqInj &form)
{
    liq::TTabSensore *s = form.TabSensore;
    return {s->EditRPullUp, s->EditDeltaT, s->EditTMin, s->EditTMax, s->DrawGridTemp, s->ButtonNuoviParametri};
}

pressurepage::TPressureControls pressureControls(const TFormConfigLiqInj &form)
{
    const liq::TTabPressione *p = form.TabPressione;
    return {p->ComboMisuratorePressione, p->ComboPressioneMisurata, p->LabelTipoMap,
            p->RadioMapInterno,          p->RadioMapEsterno,        p->GroupParametri};
}

// Enter on a list with the list closed.
bool closedEnter(QObject *sender, QChar key)
{
    auto *c = qobject_cast<TKeyComboBox *>(sender);
    return c && key.unicode() == 13 && !c->DroppedDown();
}

}  // namespace

void TFormConfigLiqInj::connectSensorPages()
{
    liq::TTabSensore *s = TabSensore;
    s->OnShow = [this] { TabSensoreShow(); };
    TabLambda->OnShow = [this] { TabLambdaShow(); };

    m_sensorScreen = std::make_unique<TSensorScreen>(*this);
    sensorpage::ISensorPageScreen &screen = *m_sensorScreen;
    s->ComboSensore->OnKeyPress = [this, &screen](QObject *sender, QChar &k) {
        if (closedEnter(sender, k))
            sensorpage::ComboSensoreKeyPress(screen, levelControls(*this));
    };
    s->ComboCommutatore->OnKeyPress = [this, &screen](QObject *sender, QChar &k) {
        if (closedEnter(sender, k))
            sensorpage::ComboCommutatoreKeyPress(screen, TabSensore->ComboCommutatore);
    };
    using TLevelHandler = std::function<void(sensorpage::ISensorPageScreen &, const sensorpage::TLevelControls &)>;
    const std::pair<const char *, TLevelHandler> buttons[] = {
        {"ButtonAccetta", &sensorpage::ButtonAccettaClick},
        {"ButtonMinLevel", [](auto &sc, const auto &c) { sensorpage::AcquireLevel(sc, c, false); }},
        {"ButtonMaxLevel", [](auto &sc, const auto &c) { sensorpage::AcquireLevel(sc, c, true); }},
        {"ButtonFindLevel", &sensorpage::ButtonFindLevelClick}};
    for (const auto &[name, handler] : buttons)
        if (QPushButton *b = child<QPushButton>(s, name))
            connect(b, &QPushButton::clicked, this,
                    [this, &screen, handler = handler] { handler(screen, levelControls(*this)); });
    for (TNumericEdit *e : {s->EditOffsetDiff, s->EditPendenzaDiff}) {
        e->OnKeyPress = [this, e](QObject *, QChar &k) {
            if (k.unicode() == 13)
                sensorpage::EditOffsetKeyPress(m_dm, e);
        };
    }
    // The temperature sensor's parameters: Tag 0..3 picks the parameter.
    const std::array<TNumericEdit *, 4> temps = {s->EditRPullUp, s->EditDeltaT, s->EditTMin, s->EditTMax};
    for (int tag = 0; tag < 4; ++tag) {
        TNumericEdit *e = temps[size_t(tag)];
        e->setProperty("Tag", tag);
        // Leaving one takes the typed value within its limits.
        e->SetValidation(false);
        e->OnEnter = [&screen, e](QObject *) { sensorpage::TempParameterEnter(screen, e); };
        e->OnExit = [this, e, tag](QObject *) {
            if (BalloonHint)
                BalloonHint->HideFor(e);
            EditRPullUpExit(tag);
        };
    }
    connect(s->ButtonNuoviParametri, &QPushButton::clicked, this, &TFormConfigLiqInj::ButtonNuoviParametriClick);
    // A mouse click on these boxes comes as their OnClick, Enter as the
    // button's clicked; the show's setChecked as neither.
    s->CheckTempRiduttore->OnClick = [this](QObject *) { CheckTempRiduttoreClick(); };
    s->CheckTempGas->OnClick = [this](QObject *) { CheckTempGasClick(); };
    connect(s->CheckTempRiduttore, &QCheckBox::clicked, this, [this] { CheckTempRiduttoreClick(); });
    connect(s->CheckTempGas, &QCheckBox::clicked, this, [this] { CheckTempGasClick(); });

    liq::TTabPressione *p = TabPressione;
    p->OnShow = [this] { TabPressioneShow(); };
    for (TKeyComboBox *c : {p->ComboMisuratorePressione, p->ComboPressioneMisurata}) {
        c->OnKeyPress = [this](QObject *sender, QChar &k) {
            if (closedEnter(sender, k))
                pressurepage::ComboPressioneKeyPress(PageScreen(), pressureControls(*this));
        };
    }
    p->RadioMapInterno->setProperty("Tag", 1);
    p->RadioMapEsterno->setProperty("Tag", 0);
    for (QRadioButton *r : {p->RadioMapInterno, p->RadioMapEsterno})
        connect(r, &QRadioButton::clicked, this,
                [this, r] { pressurepage::RadioMapInternoClick(PageScreen(), pressureControls(*this), r); });
    connect(p->ButtonRicercaParametri, &QPushButton::clicked, this, &TFormConfigLiqInj::ButtonRicercaParametriClick);
    TMapParameterSearch::THost host;
    host.screen = this;
    host.prompt = p->LabelProcGuidata;
    host.cancel = p->ButtonAnnullaRicerca;
    host.liveRefresh = [this](bool on) {
        if (on) {
            if (isVisible())
                TimerDati->start();
        } else {
            TimerDati->stop();
            // The status bar once, from the last live values.
            liveTickStatusBar();
        }
    };
    // The learned words are shown nowhere on this screen.
    host.showResult = [] {};
    host.text = [this](int id) { return Text(id); };
    MapParameterSearch = new TMapParameterSearch(m_dm, Dialogs(), host, this);
    connect(p->ButtonAnnullaRicerca, &QPushButton::clicked, MapParameterSearch, &TMapParameterSearch::Cancel);

    liq::TTabLambda *l = TabLambda;
    l->ComboTipoLambda->OnKeyPress = [this](QObject *sender, QChar &k) {
        if (closedEnter(sender, k))
            ComboTipoLambdaKeyPress();
    };
    for (TKeyComboBox *c : {l->ComboSonda1, l->ComboSonda2}) {
        c->OnKeyPress = [this, c](QObject *, QChar &k) {
            if (k.unicode() == 13)
                ComboSonda1KeyPress(c);
        };
    }
    l->ComboNumeroSonde->OnKeyPress = [this](QObject *sender, QChar &k) {
        if (closedEnter(sender, k))
            ComboNumeroSondeKeyPress();
    };
    l->EditCorrBancata2->OnKeyPress = [this](QObject *, QChar &k) {
        if (k.unicode() == 13)
            sensorpage::EditCorrBancata2KeyPress(PageScreen(), TabLambda->EditCorrBancata2);
    };
}

// ---- SENSORI -------------------------------------------------------------------

void TFormConfigLiqInj::TabSensoreShow()
{
    liq::TTabSensore *s = TabSensore;
    // 1, 2. The level sensor and the acquired readings.
    sensorpage::TLevelControls level = levelControls(*this);
    // No focus chain to mend: this page has no return to petrol.
    level.UpdatePanel = [this] { sensorpage::UpdateLevelSensorPanel(m_dm, levelControls(*this)); };
    sensorpage::ShowLevelSensor(m_dm, level);
    // 3.
    sensorpage::ShowCommutator(m_dm, s->LabelCommutatore, s->ComboCommutatore);
    // 4. The engine-temperature group waits for "Nuovi parametri". While it
    //    is open (the page shown again after a refused point or parameter),
    //    the groups, outlines and focus stay as the editing left them.
    if (!State.TempSensorEditing) {
        s->GroupParametriTemp->setEnabled(false);
        s->GroupCaratteristicaTemp->setEnabled(false);
    }
    // 5. The gas sensor, also when its pair names a sensor of the table.
    s->GroupSensorePressione->show();
    s->EditOffsetDiff->SetIntValue(m_dm.GetSensorCalibration(4));
    s->EditPendenzaDiff->SetIntValue(m_dm.GetSensorCalibration(5));
    // 6. Shown as stored: the show writes nothing back.
    const bool was = State.FillingControls;
    State.FillingControls = true;
    s->CheckTempRiduttore->setChecked(m_dm.GetGeneralFlag(8));
    s->CheckTempGas->setChecked(m_dm.GetGeneralFlag(9));
    State.FillingControls = was;
    // 7.
    sensorpage::ShowTempParameters(m_dm, tempControls(*this));
}

void TFormConfigLiqInj::ButtonNuoviParametriClick()
{
    liq::TTabSensore *s = TabSensore;
    const sensorpage::TTempSensorControls c = tempControls(*this);
    if (sensorpage::OpenTempEditing(*m_sensorScreen, c)) {
        s->GroupParametriTemp->setEnabled(true);
        s->GroupCaratteristicaTemp->setEnabled(false);
        s->GroupParametriTemp->update();
        s->GroupCaratteristicaTemp->update();
        s->DrawGridTemp->InvalidateGrid();
        // As a leaving of the pull-up: the shown resistance is written again
        // and the parameters and the curve's rows refreshed.
        EditRPullUpExit(0);
        s->EditRPullUp->setFocus(Qt::OtherFocusReason);
        s->ShapeParametriTemp->show();
        return;
    }
    sensorpage::CloseTempEditing(*m_sensorScreen, c);
    s->GroupParametriTemp->setEnabled(false);
    s->GroupCaratteristicaTemp->setEnabled(false);
    s->ShapeParametriTemp->hide();
    s->ShapeCaratteristicaTemp->hide();
}

void TFormConfigLiqInj::EditRPullUpExit(int tag)
{
    sensorpage::TempParameterExit(*m_sensorScreen, tempControls(*this), tag);
}

void TFormConfigLiqInj::CheckTempRiduttoreClick()
{
    QCheckBox *box = TabSensore->CheckTempRiduttore;
    if (!State.FillingControls && !m_dm.SetGeneralFlag(8, box->isChecked()))
        pagehandlers::ShowRefusedBox(PageScreen(), box, m_dm.GetGeneralFlag(8));
}

void TFormConfigLiqInj::CheckTempGasClick()
{
    // The restart only for a setting the ECU took whole; a refusal is told
    // by the routine, and nothing follows here either way.
    (void)pagehandlers::WriteFlagThenRestart(PageScreen(), 9, TabSensore->CheckTempGas);
}

// ---- LAMBDA --------------------------------------------------------------------

void TFormConfigLiqInj::TabLambdaShow()
{
    liq::TTabLambda *l = TabLambda;
    auto edit = [l](const char *name) { return l->NumericEdit(QString::fromLatin1(name)); };
    sensorpage::ShowLambdaValues(m_dm, {l->ComboTipoLambda, edit("EditRitardoLbd"), edit("EditRifLambda"),
                                        edit("EditRifSupFredda"), edit("EditRifInfFredda"), edit("EditRifSupCalda"),
                                        edit("EditRifInfCalda"), edit("EditSondaFredda"), l->ComboSonda1,
                                        l->ComboSonda2, l->ComboNumeroSonde});
}

void TFormConfigLiqInj::ComboTipoLambdaKeyPress()
{
    liq::TTabLambda *l = TabLambda;
    auto edit = [l](const char *name) { return l->NumericEdit(QString::fromLatin1(name)); };
    // This screen has no EMISSIONI page: the five references alone.
    sensorpage::ComboTipoLambdaKeyPress(PageScreen(), l->ComboTipoLambda,
                                        {edit("EditRifLambda"), edit("EditRifSupFredda"), edit("EditRifInfFredda"),
                                         edit("EditRifSupCalda"), edit("EditRifInfCalda")},
                                        State.LambdaThresholdsPending, State.LambdaThresholdsTicks);
}

void TFormConfigLiqInj::ComboSonda1KeyPress(TKeyComboBox *sender)
{
    sensorpage::ComboSondaKeyPress(m_dm, sender, sender == TabLambda->ComboSonda2 ? 2 : 1,
                                   [this] { UpdateSecondProbeControls(); });
}

void TFormConfigLiqInj::ComboNumeroSondeKeyPress()
{
    // A refused count is told, the list shows the ECU's, and nothing follows.
    if (!sensorpage::ComboNumeroSondeKeyPress(PageScreen(), TabLambda->ComboNumeroSonde))
        return;
    UpdateSecondProbeControls();
    // A change of banks switches the advanced injection sequence off, through
    // the box's own handler: the box may be disabled (model 53), where a
    // click does nothing.
    if (QCheckBox *advanced = TabBenzina->CheckModificaSequenza; advanced && advanced->isChecked()) {
        advanced->setChecked(false);
        CheckModificaSequenzaClick();
    }
}

// ---- PRESSIONE -----------------------------------------------------------------

void TFormConfigLiqInj::TabPressioneShow()
{
    pressurepage::Show(PageScreen(), pressureControls(*this));
}

void TFormConfigLiqInj::ButtonRicercaParametriClick()
{
    MapParameterSearch->Start();
}
