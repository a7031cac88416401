#include "InjectorPageHandlers.h"

#include <QAbstractButton>
#include <QLabel>
#include <cmath>
#include <initializer_list>

#include "NumericEdit.h"
#include "PageFill.h"
#include "PageHandlers.h"
#include "Translator.h"
#include "iodata.h"

namespace injectorpage {

namespace {

// Parameter 54 at raw 255 (5.1 ms) switches the continuous injection off.
constexpr int kContinuousInjectionOffRaw = 255;
constexpr double kContinuousInjectionOffMs = 5.1;
constexpr double kContinuousInjectionDefaultMs = 2.0;
constexpr int kRawPerMs = 50;

void setVisible(QWidget *w, bool on)
{
    if (w)
        w->setVisible(on);
}

// The continuous injection is on as parameter 54 stands.
bool continuousStored(TStreamDati &dm)
{
    return std::lround(dm.GetParamValue(54) * kRawPerMs) != kContinuousInjectionOffRaw;
}

}  // namespace

void Show(IInjectorScreen &s, const TInjectorControls &c)
{
    TStreamDati &dm = s.DataModule();
    // 1.
    for (TNumericEdit *e : {c.EditTempoMassimaCorrente, c.EditTempoInterSpegnimento, c.EditParamInj,
                            c.EditCorrenteCutoff, c.EditImpedenzaIniettori, c.EditValPercHoldingCurrent, c.EditSafeDelay,
                            c.EditCorrente, c.EditTInjBenzMaxPerCambio})
        pagefill::ShowBound(e, dm);
    // 2, 3.
    pagefill::SetChecked(s, c.CheckTempoMaxCorrente, dm.GetGeneralFlag(3),
                         [&s, &c] { CheckTempoMaxCorrenteClick(s, c); });
    pagefill::SetChecked(s, c.CheckIniezioneContinua, continuousStored(dm),
                         [&s, &c] { CheckIniezioneContinuaClick(s, c); });
    // 4.
    if (c.EditAperturaInj)
        c.EditAperturaInj->SetValue(dm.GetInjectorTime(1));
    if (c.EditChiusuraInj)
        c.EditChiusuraInj->SetValue(dm.GetInjectorTime(2));
    pagefill::ShowBound(c.EditAperturaExtra, dm);
    pagefill::ShowBound(c.EditTMaxExtraInjBenz, dm);
    // 5. Shown, and set without writing back.
    const bool feedback = dm.HasCurrentFeedback();
    setVisible(c.CheckRetroazioneInCorrente, feedback);
    if (feedback)
        pagefill::SetChecked(s, c.CheckRetroazioneInCorrente, dm.GetGeneralFlag2(20), nullptr);
}

void CheckTempoMaxCorrenteClick(IInjectorScreen &s, const TInjectorControls &c)
{
    if (!c.CheckTempoMaxCorrente)
        return;
    TStreamDati &dm = s.DataModule();
    if (!s.Filling() && !dm.SetGeneralFlag(3, c.CheckTempoMaxCorrente->isChecked()))
        pagehandlers::ShowRefusedBox(s, c.CheckTempoMaxCorrente, dm.GetGeneralFlag(3));
    const bool on = c.CheckTempoMaxCorrente->isChecked();
    setVisible(c.LabelValPercHoldingCurrent, !on);
    setVisible(c.EditValPercHoldingCurrent, !on);
    for (QWidget *w :
         std::initializer_list<QWidget *>{c.LabelCorrente, c.EditCorrente, c.LabelImpedenzaIniettori,
                                          c.EditImpedenzaIniettori})
        setVisible(w, on);
    if (const TTranslator *t = s.DataModule().Translator(); t && c.LabelTempoMaxCorr && !t->GetString(on ? 180 : 179).isEmpty())
        c.LabelTempoMaxCorr->setText(t->GetString(on ? 180 : 179));
}

void CheckIniezioneContinuaClick(IInjectorScreen &s, const TInjectorControls &c)
{
    if (!c.CheckIniezioneContinua)
        return;
    TStreamDati &dm = s.DataModule();
    if (!s.Filling()) {
        // On: the time kept from the last switch-off; off: the time kept.
        double time = kContinuousInjectionOffMs;
        if (c.CheckIniezioneContinua->isChecked()) {
            const double saved = s.SavedContinuousTime();
            time = saved > 0 ? saved : kContinuousInjectionDefaultMs;
        } else {
            s.SetSavedContinuousTime(dm.GetParamValue(54));
        }
        if (!pagehandlers::WriteTaken(dm, [&] { return dm.SetParamValue(54, time); }))
            pagehandlers::ShowRefusedBox(s, c.CheckIniezioneContinua, continuousStored(dm));
    }
    const bool on = c.CheckIniezioneContinua->isChecked();
    const bool shown = on && !c.CheckIniezioneContinua->isHidden();
    setVisible(c.LabelIniezioneContinua, shown);
    setVisible(c.EditIniezioneContinua, shown);
    if (on && c.EditIniezioneContinua)
        c.EditIniezioneContinua->SetValue(dm.GetParamValue(54));
}

void CheckRetroazioneInCorrenteClick(IInjectorScreen &s, const TInjectorControls &c)
{
    TStreamDati &dm = s.DataModule();
    if (c.CheckRetroazioneInCorrente && dm.HasCurrentFeedback() && !s.Filling() &&
        !dm.SetGeneralFlag2(20, c.CheckRetroazioneInCorrente->isChecked()))
        pagehandlers::ShowRefusedBox(s, c.CheckRetroazioneInCorrente, dm.GetGeneralFlag2(20));
}

}  // namespace injectorpage
