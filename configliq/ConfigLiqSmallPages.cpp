// INIETTORI, FILTRO, TEST and FLEX FUEL of the liquid-injection screen: the vehicle
// screen's show handlers and handlers (PageFill.h) over this screen's
// controls. The grids of FILTRO and TEST have handlers of their own.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "ButtonImage.h"
#include "ConfigLiqInj.h"
#include "InjectorPageHandlers.h"
#include "NumericEdit.h"
#include "PageFill.h"
#include "PageHandlers.h"
#include "QevDrawGrid.h"
#include "ScreenContext.h"
#include "iodata.h"

namespace {

injectorpage::TInjectorControls injectorControls(const TFormConfigLiqInj &form)
{
    const liq::TTabIniezione *p = form.TabIniezione;
    auto edit = [p](const char *name) { return p->NumericEdit(QString::fromLatin1(name)); };
    auto check = [p](const char *name) { return p->findChild<QCheckBox *>(QString::fromLatin1(name)); };
    auto label = [p](const char *name) { return p->findChild<QLabel *>(QString::fromLatin1(name)); };
    injectorpage::TInjectorControls c;
    c.EditTempoMassimaCorrente = edit("EditTempoMassimaCorrente");
    c.EditTempoInterSpegnimento = edit("EditTempoInterSpegnimento");
    c.EditParamInj = edit("EditParamInj");
    c.EditCorrenteCutoff = edit("EditCorrenteCutoff");
    c.EditImpedenzaIniettori = edit("EditImpedenzaIniettori");
    c.EditValPercHoldingCurrent = edit("EditValPercHoldingCurrent");
    c.EditSafeDelay = edit("EditSafeDelay");
    c.EditCorrente = edit("EditCorrente");
    c.EditTInjBenzMaxPerCambio = p->EditTInjBenzMaxPerCambio;
    c.EditAperturaExtra = edit("EditAperturaExtra");
    c.EditTMaxExtraInjBenz = edit("EditTMaxExtraInjBenz");
    c.EditAperturaInj = edit("EditAperturaInj");
    c.EditChiusuraInj = edit("EditChiusuraInj");
    c.CheckTempoMaxCorrente = check("CheckTempoMaxCorrente");
    c.LabelTempoMaxCorr = label("LabelTempoMaxCorr");
    c.LabelValPercHoldingCurrent = label("LabelValPercHoldingCurrent");
    c.LabelCorrente = label("LabelCorrente");
    c.LabelImpedenzaIniettori = label("LabelImpedenzaIniettori");
    c.CheckIniezioneContinua = check("CheckIniezioneContinua");
    c.LabelIniezioneContinua = label("LabelIniezioneContinua");
    c.EditIniezioneContinua = edit("EditIniezioneContinua");
    c.CheckRetroazioneInCorrente = check("CheckRetroazioneInCorrente");
    return c;
}

}  // namespace

void TFormConfigLiqInj::connectSmallPages()
{
    TabIniezione->OnShow = [this] { TabIniezioneShow(); };
    m_injectorScreen = std::make_unique<TInjectorScreen>(*this);
    const injectorpage::TInjectorControls inj = injectorControls(*this);
    using THandler = void (*)(injectorpage::IInjectorScreen &, const injectorpage::TInjectorControls &);
    const std::pair<QAbstractButton *, THandler> checks[] = {
        {inj.CheckTempoMaxCorrente, &injectorpage::CheckTempoMaxCorrenteClick},
        {inj.CheckIniezioneContinua, &injectorpage::CheckIniezioneContinuaClick},
        {inj.CheckRetroazioneInCorrente, &injectorpage::CheckRetroazioneInCorrenteClick}};
    for (const auto &[box, handler] : checks)
        pagefill::OnClick(box, this, [this, handler = handler] { handler(*m_injectorScreen, injectorControls(*this)); });
    for (TNumericEdit *e : {inj.EditAperturaInj, inj.EditChiusuraInj}) {
        if (!e)
            continue;
        e->OnKeyPress = [this, e](QObject *, QChar &k) {
            if (k.unicode() == 13)
                EditAperturaInjKeyPress(e);
        };
    }
    TabFiltroBenzina->OnShow = [this] { TabFiltroBenzinaShow(); };
    TabFiltroBenzina->EditTInjSup22->OnKeyPress = [this](QObject *, QChar &k) {
        if (k.unicode() == 13)
            EditTInjSup22KeyPress();
    };
    TabTest->OnShow = [this] { TabTestShow(); };
    liq::TTabFlexFuel *f = TabFlexFuel;
    f->OnShow = [this] { TabFlexFuelShow(); };
    connect(f->ButtonFlexFuel, &QPushButton::clicked, this, &TFormConfigLiqInj::ButtonFlexFuelClick);
    connect(f->ButtonResetFlexFuel, &QPushButton::clicked, this, &TFormConfigLiqInj::ButtonResetFlexFuelClick);
}

void TFormConfigLiqInj::TabFiltroBenzinaShow()
{
    liq::TTabFiltroBenzina *f = TabFiltroBenzina;
    f->EditTInjSup22->SetValue(m_dm.GetTInjFilterParam(6));
    // The grids are fitted to their panel by the screen's resize.
    f->DrawGridFiltro->InvalidateGrid();
    f->DrawGridSgancio->InvalidateGrid();
}

void TFormConfigLiqInj::EditTInjSup22KeyPress()
{
    if (!pagefill::EditTInjSup22KeyPress(m_dm, TabFiltroBenzina->EditTInjSup22))
        pagehandlers::TellRefused(PageScreen());
}

void TFormConfigLiqInj::TabTestShow()
{
    liq::TTabTest *t = TabTest;
    auto edit = [t](const char *name) { return t->NumericEdit(QString::fromLatin1(name)); };
    pagefill::ShowTestValues(m_dm, edit("EditTestWord"), edit("EditTestByte"), edit("EditTestTempo"),
                             edit("EditRiccoForzato"));
    t->DrawGridTest->InvalidateGrid();
}

void TFormConfigLiqInj::TabFlexFuelShow()
{
    liq::TTabFlexFuel *f = TabFlexFuel;
    pagefill::ShowFlexFuel(m_dm, f->StaticFlexFuel, {f->LabelFlexFuel, f->LabFlexFuel, f->ButtonResetFlexFuel});
}

void TFormConfigLiqInj::ButtonResetFlexFuelClick()
{
    if (!pagefill::ResetFlexFuel(m_dm))
        pagehandlers::TellRefused(PageScreen());
}

// ---- INIETTORI -----------------------------------------------------------------

void TFormConfigLiqInj::TabIniezioneShow()
{
    injectorpage::Show(*m_injectorScreen, injectorControls(*this));
}

void TFormConfigLiqInj::EditAperturaInjKeyPress(TNumericEdit *sender)
{
    const int kind = sender == TabIniezione->NumericEdit(QStringLiteral("EditAperturaInj")) ? 1 : 2;
    if (!pagefill::InjectorTimeKeyPress(m_dm, sender, kind))
        pagehandlers::TellRefused(PageScreen());
}
