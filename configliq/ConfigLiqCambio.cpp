// The CAMBIO page of the liquid-injection screen: its show and its handlers,
// which are the page kit's (ChangeoverHandlers.h) over this screen; the
// reload after default data, the second probe, the petrol map's limits.
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>
#include <functional>

#include "AxisLimits.h"
#include "ButtonImage.h"
#include "ConfigLiqInj.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevLabel.h"
#include "QuietSelect.h"
#include "ReducerCurves.h"
#include "ScreenContext.h"
#include "SecondProbe.h"
#include "Shape.h"
#include "iodata.h"

namespace {

// The integer part of a scaled value (1599.9999999 is 1600).
int intPart(double v) { return int(std::trunc(v + (v < 0 ? -1e-7 : 1e-7))); }

using qev::selectQuietly;

// The texts the translation keeps, by text id and UnitTextTable slot.
constexpr struct {
    int textId;
    int slot;
} kKeptTexts[] = {{418, 21}, {419, 23}, {420, 24}, {535, 25}, {536, 26}, {43, 35}, {46, 36}, {52, 37}, {643, 40}};

// The reducer edit's limits for an injector type (only with the edition's
// feature; this screen has no other rule).
void setReducerLimits(TStreamDati &dm, TNumericEdit *edit, int injectorType)
{
    if (!dm.Personalisation().HasPersFeature(0x1000))
        return;
    if (injectorType == 33)
        edit->SetLimits(6.0, 9.0);
    else
        edit->SetLimits(0.8, 2.5);
}

// The notes memo's keys and focus through the shared handlers.
class TMemoFilter : public QObject {
public:
    explicit TMemoFilter(TFormConfigLiqInj &form) : QObject(&form), m_form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_form.TabCambio->MemoNoteConfig &&
            changeover::MemoNoteConfigEvent(m_form.ChangeoverScreen(), m_form.ChangeoverControls(), event))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    TFormConfigLiqInj &m_form;
};

}  // namespace

// ---- the loads, reloads and shows of this screen around the CAMBIO handlers ----

QString TFormConfigLiqInj::ChangeoverText(int id) const
{
    for (const auto &k : kKeptTexts)
        if (k.textId == id)
            return UnitText(k.slot);
    return QString();
}

void TFormConfigLiqInj::ReloadAfterFuelOrInjector() { ReloadAfterDefaultData(false); }

void TFormConfigLiqInj::ReducerControlsAfterLoad(int injectorType)
{
    setReducerLimits(DataModule(), TabCambio->EditRiduttore, injectorType);
}

void TFormConfigLiqInj::BeforeEcuReset() { ChartRefreshSuppressed = true; }

void TFormConfigLiqInj::ReloadAfterEcuReset() { ReloadAfterDefaultData(true); }

void TFormConfigLiqInj::AfterEcuReset()
{
    ChartRefreshSuppressed = false;
    RefreshGeneralFactorChart();
}

void TFormConfigLiqInj::ShowChangeoverPage() { TabCambioShow(); }

void TFormConfigLiqInj::buildCambio()
{
    m_changeoverScreen = std::make_unique<TChangeoverScreen>(*this, *this);
    liq::TTabCambio *c = TabCambio;
    c->OnShow = [this] { TabCambioShow(); };
    // The reducer's pressure converts to the user's pressure unit.
    c->EditRiduttore->SetMeasureUnitEnable(true);
    c->EditRiduttore->SetMeasureUnitSystem(muBar);
    c->EditRiduttore->SetMeasureUnitUser(muBar);
    // Enter with the list closed.
    using THandler = std::function<void(IChangeoverScreen &, const TChangeoverControls &)>;
    auto onEnter = [this](TKeyComboBox *combo, THandler handler) {
        combo->OnKeyPress = [this, combo, handler = std::move(handler)](QObject *, QChar &k) {
            if (k.unicode() == 13 && !combo->DroppedDown())
                handler(ChangeoverScreen(), ChangeoverControls());
        };
    };
    onEnter(c->ComboCarburante, &changeover::ComboCarburanteKeyPress);
    onEnter(c->ComboTipoIniettore, &changeover::ComboTipoIniettoreKeyPress);
    onEnter(c->ComboAccensione, &changeover::ComboAccensioneKeyPress);
    onEnter(c->ComboCilindri, &changeover::ComboCilindriKeyPress);
    onEnter(c->ComboSegnaleGiri, &changeover::ComboSegnaleGiriKeyPress);
    onEnter(c->ComboRiduttore, &changeover::ComboRiduttoreKeyPress);
    c->EditCodeIniettore->OnKeyPress = [this](QObject *, QChar &) { EditCodeIniettoreKeyPress(); };
    // The reducer edit (hidden on this screen, as its list).
    c->EditRiduttore->OnKeyPress = [this](QObject *, QChar &k) {
        if (k.unicode() == 13)
            changeover::EditRiduttoreKeyPress(ChangeoverScreen(), ChangeoverControls());
    };
    c->EditRiduttore->OnEnter = [this](QObject *) {
        changeover::EditRiduttoreEnter(ChangeoverScreen(), ChangeoverControls());
    };
    c->EditRiduttore->OnExit = [this](QObject *) {
        changeover::EditRiduttoreExit(ChangeoverScreen(), ChangeoverControls());
    };
    connect(c->EditNameIniettore, &QLineEdit::returnPressed, this,
            [this] { changeover::EditNameIniettoreKeyPress(ChangeoverScreen(), ChangeoverControls()); });
    connect(c->ButtonPartenze, &QPushButton::clicked, this,
            [this] { changeover::ButtonPartenzeClick(ChangeoverScreen(), ChangeoverControls()); });
    connect(c->ButtonReset, &QPushButton::clicked, this, [this] { ButtonResetClick(); });
    m_memoFilter = new TMemoFilter(*this);
    c->MemoNoteConfig->installEventFilter(m_memoFilter);
    connect(TabBenzina->CheckGoToPetrolWhenTGasMin, &QCheckBox::clicked, this,
            [this] { CheckGoToPetrolWhenTGasMinClick(); });
    // The scan tool is not offered.
    ButtonObdTool = new QPushButton(QStringLiteral("OBD Scan tool"), TabAutoTar->PanelObd);
    ButtonObdTool->setObjectName(QStringLiteral("ButtonObdTool"));
    ButtonObdTool->setGeometry(14, 380, 160, 30);
    ButtonObdTool->hide();
    connect(ButtonObdTool, &QPushButton::clicked, this, [this] { ButtonObdToolClick(); });
    // MAPPA's reset to the default map (ConfigLiqSkin.cpp).
    connect(TabKCoefficienti->ButtonAzzeraMappa, &QPushButton::clicked, this, [this] { ButtonAzzeraMappaClick(); });
}

void TFormConfigLiqInj::releaseCambio()
{
    delete m_memoFilter;
    m_memoFilter = nullptr;
}

TChangeoverControls TFormConfigLiqInj::ChangeoverControls() const { return ChangeoverControlsOf(*TabCambio); }

void TFormConfigLiqInj::TabCambioShow()
{
    liq::TTabCambio *p = TabCambio;
    TStreamDati &dm = m_dm;
    // 1. Warning, fuel, injectors.
    changeover::ShowFuelAndInjector(ChangeoverScreen(), ChangeoverControls(),
                                    {p->ImageAttenzione, p->LabelRedAttention, p->LabelAttention});
    // 2. The reducer's pressure (its controls stay as they are).
    p->EditRiduttore->SetValue(dm.GetPressDiffRif(11));
    State.ShownReducerPressure = p->EditRiduttore->HeldValue();
    setReducerLimits(dm, p->EditRiduttore, State.CurrentInjectorType);
    // 3. The reducer type, for the editions that choose it by type.
    int reducerIndex = -1;
    if (dm.Personalisation().HasPersFeature(0x8000))
        reducerIndex = reducer::ReducerTypeIndex(dm.GetPressDiffRif(11));
    selectQuietly(p->ComboRiduttore, reducerIndex);
    State.ReducerComboIndex = reducerIndex;
    // 4. The rpm signal.
    const bool signalShown = !dm.GetGeneralFlag(6);
    selectQuietly(p->ComboSegnaleGiri, dm.GetWeakRpmSignal());
    p->ComboSegnaleGiri->setVisible(signalShown);
    p->LabelSegnaleGiri->setVisible(signalShown);
    // 5. Cylinders, by the object each item carries.
    qev::selectByObject(p->ComboCilindri, intPart(dm.GetParamValue(52)));
    // 6. Ignition.
    p->LabelAccensione->setVisible(signalShown);
    p->ComboAccensione->setVisible(signalShown);
    p->ComboAccensione->setEnabled(p->ComboSegnaleGiri->isEnabled());
    selectQuietly(p->ComboAccensione,
                  changeover::IgnitionIndex(intPart(dm.GetParamValue(20)), intPart(dm.GetParamValue(52))));
    // 7. The cut of petrol extra injections (MODIFICA CALIBR).
    if (QCheckBox *cut = TabAutoTar->CheckTagliaExtraIniettate) {
        cut->setEnabled(changeover::ExtraInjectionCutOffered(dm));
        // Shown without writing it back.
        const bool filling = State.FillingControls;
        State.FillingControls = true;
        cut->setChecked(dm.GetGeneralFlag2(0));
        State.FillingControls = filling;
    }
    // 8.
    MemoNoteConfigExit();
    // 9. Emergency starts.
    p->PanelParametriCambio->setVisible(true);
    p->LabelPartenze->setVisible(true);
    p->LabelPartenzeEmergenza->setVisible(true);
    p->EditPartenzeEmergenza->SetVisible(true);
    p->EditPartenzeEmergenza->setEnabled(dm.HasEmergencyStarts());
    p->LabelPartenzeEmergenza->setEnabled(p->EditPartenzeEmergenza->isEnabled());
    p->LabelPartenze->setEnabled(p->EditPartenzeEmergenza->isEnabled());
    p->LabelPartenze->setText(QString::number(intPart(dm.GetParamValue(78))) + QLatin1Char('/'));
    p->ButtonPartenze->setVisible(!p->LabelPartenze->isHidden());
    p->EditPartenzeEmergenza->SetIntValue(intPart(dm.GetParamValue(213)));
}

void TFormConfigLiqInj::ButtonResetClick() { changeover::ButtonResetClick(ChangeoverScreen(), ChangeoverControls()); }

void TFormConfigLiqInj::MemoNoteConfigExit()
{
    changeover::MemoNoteConfigExit(ChangeoverScreen(), ChangeoverControls());
}

void TFormConfigLiqInj::CheckGoToPetrolWhenTGasMinClick()
{
    QCheckBox *box = TabBenzina->CheckGoToPetrolWhenTGasMin;
    if (!State.FillingControls && !m_dm.SetGeneralFlag2(15, box->isChecked()))
        pagehandlers::ShowRefusedBox(PageScreen(), box, m_dm.GetGeneralFlag2(15));
}

void TFormConfigLiqInj::ReloadAfterDefaultData(bool resetOrder)
{
    if (resetOrder)
        UpdateSecondProbeControls();
    ComputeKMapCellLimits();
    ComputeFilterMapCellLimits();
    if (!resetOrder)
        UpdateSecondProbeControls();
    ComputePetrolMapCellLimits();
}

void TFormConfigLiqInj::UpdateSecondProbeControls()
{
    secondprobe::TControls c = secondprobe::StatusBarControls(*this);
    // No bank panel of the sensors page here.
    c.Correctors = {{TabLambda->LabelCorrBancata2, TabLambda->EditCorrBancata2}};
    secondprobe::UpdateSecondProbeControls(m_dm, c);
}

void TFormConfigLiqInj::ComputePetrolMapCellLimits()
{
    PetrolMapLimits = cfglimits::petrolMapLimits(m_dm);
}

void TFormConfigLiqInj::ApplyInjectorDefaults(const std::optional<std::array<uint32_t, 12>> &record)
{
    const int type = changeover::ApplyInjectorDefaults(m_dm, record);
    if (type >= 0)
        State.CurrentInjectorType = type;
}
