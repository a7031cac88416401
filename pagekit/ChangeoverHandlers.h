// The CAMBIO page's handlers over a screen: fuel, injector type and name,
// cylinders, ignition, reducer type, notes, emergency-start counter and the
// ECU reset. Both configuration screens have a CAMBIO page (the vehicle one
// and the liquid-injection one, with fewer controls); each supplies its
// controls (a missing one is null and skipped) and an IChangeoverScreen for
// what differs: its texts, its state, its reload after default data.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "IScreenContext.h"

class QCheckBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QWidget;
class TFormAttesa;
class TKeyComboBox;
class TNumericEdit;
class TShape;
class TStreamDati;
namespace qev {
class IDialogService;
}
class TRangeBalloon;

// The page's controls the handlers reach; null: the screen has none.
struct TChangeoverControls {
    TKeyComboBox *ComboCarburante = nullptr;
    TKeyComboBox *ComboTipoIniettore = nullptr;
    TKeyComboBox *ComboCilindri = nullptr;
    TKeyComboBox *ComboAccensione = nullptr;
    TKeyComboBox *ComboSegnaleGiri = nullptr;
    TKeyComboBox *ComboRiduttore = nullptr;
    TNumericEdit *EditRiduttore = nullptr;
    QLineEdit *EditNameIniettore = nullptr;
    TShape *ShapeNameIniettore = nullptr;
    QPlainTextEdit *MemoNoteConfig = nullptr;
    QLabel *LabelPartenze = nullptr;
};

// The controls of a CAMBIO page, which both screens' pages declare under
// these names.
template <class TPage>
TChangeoverControls ChangeoverControlsOf(const TPage &page)
{
    TChangeoverControls c;
    c.ComboCarburante = page.ComboCarburante;
    c.ComboTipoIniettore = page.ComboTipoIniettore;
    c.ComboCilindri = page.ComboCilindri;
    c.ComboAccensione = page.ComboAccensione;
    c.ComboSegnaleGiri = page.ComboSegnaleGiri;
    c.ComboRiduttore = page.ComboRiduttore;
    c.EditRiduttore = page.EditRiduttore;
    c.EditNameIniettore = page.EditNameIniettore;
    c.ShapeNameIniettore = page.ShapeNameIniettore;
    c.MemoNoteConfig = page.MemoNoteConfig;
    c.LabelPartenze = page.LabelPartenze;
    return c;
}

// What differs between the screens around the handlers: the loads, reloads
// and shows of each screen's own.
class IChangeoverReloads {
public:
    virtual ~IChangeoverReloads() = default;
    // The screen's own text for the handlers' message `id` (empty: the
    // screen's usual text).
    virtual QString ChangeoverText(int) const { return QString(); }
    virtual void ReloadAfterFuelOrInjector() = 0;
    virtual void ReducerControlsAfterLoad(int injectorType) = 0;
    virtual void ReducerCurveChanged() {}
    virtual void CylindersChanged() {}
    virtual void BeforeEcuReset() {}
    virtual void ReloadAfterEcuReset() = 0;
    virtual void AfterEcuReset() {}
    virtual void ShowChangeoverPage() = 0;
};

// What the handlers need of their screen beyond the common questions.
class IChangeoverScreen : public IScreenContext {
public:
    // The main window whose reset action the reset button triggers (null:
    // none).
    virtual QWidget *OwnerWindow() const = 0;
    // The fuel list's index the page applied last.
    virtual int LastFuelIndex() const = 0;
    virtual void SetLastFuelIndex(int index) = 0;
    // The injector type in force.
    virtual int CurrentInjectorType() const = 0;
    virtual void SetCurrentInjectorType(int type) = 0;
    // The reducer list's index the page applied last.
    virtual int ReducerComboIndex() const = 0;
    virtual void SetReducerComboIndex(int index) = 0;
    // The reducer pressure the edit showed last.
    virtual double ShownReducerPressure() const = 0;
    // The screen's reducer-pressure steps for a typed pressure.
    virtual void ApplyReducerPressure(float bar) = 0;
    // The injector list of the translation.
    virtual QStringList InjectorNames() const = 0;
    // The limit computations and controls that follow a load of default data
    // for a new fuel or injector type.
    virtual void ReloadAfterFuelOrInjector() = 0;
    // The reducer controls after that load (limits, visibility).
    virtual void ReducerControlsAfterLoad(int injectorType) = 0;
    // The limit computations after a new reducer curve.
    virtual void ReducerCurveChanged() {}
    // After a new cylinder count and its default injection sequence.
    virtual void CylindersChanged() {}
    // The ECU reset: before the main window's reset runs, the reload after
    // it, and what follows the page's show (before the live refresh runs).
    virtual void BeforeEcuReset() {}
    virtual void ReloadAfterEcuReset() = 0;
    virtual void AfterEcuReset() {}
    // The page's show.
    virtual void ShowChangeoverPage() = 0;
};

namespace changeover {

// The edition's default-data resource for the ECU, fuel, injection mode and
// injector type in force.
int DefaultDataResourceId(TStreamDati &dm);
// The K map's default time axis (rows past the table's twelve: 0 ms); the
// first refused point ends it (false).
[[nodiscard]] bool WriteKMapTimeRefDefaults(TStreamDati &dm);
// An injector's default record written in the designed order, the first
// refused write ending it; returns the injector type then in force (nothing
// written without a record: -1).
[[nodiscard]] int ApplyInjectorDefaults(TStreamDati &dm, const std::optional<std::array<uint32_t, 12>> &record);

// The wait dialog of the long loads (animation `clip`, texts 43, 46, 52).
TFormAttesa *ShowWaitDialog(IChangeoverScreen &screen, int clip = 10000);
void CloseWaitDialog(IChangeoverScreen &screen, TFormAttesa *wait);

// The injector list, its selection and the name edit in the list's place.
void ShowInjectorControls(IChangeoverScreen &screen, const TChangeoverControls &c);

// A new fuel or injector type, asked first: written, then the default data
// loaded and the writes that follow it, as a row: a refused fuel or type
// loads nothing (the list shows the ECU's), a refusal after the load is told
// and restarts nothing.
void ComboCarburanteKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c);
void ComboTipoIniettoreKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c);
void EditNameIniettoreKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c);
void ComboAccensioneKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c);
// The weak rpm signal as chosen (nothing chosen: nothing written), then the
// ECU restarts when it took it.
void ComboSegnaleGiriKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c);
// The cylinders, then what follows from them (ignition, flag 27, default
// injection sequence) as a row; a refusal is told. True when the cylinders
// were written.
bool ComboCilindriKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c);
void ComboRiduttoreKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c);
// The reducer edit's balloon: the edition's hint for its presets, else the
// edit's range; hidden when the edit is left.
void EditRiduttoreEnter(IChangeoverScreen &screen, const TChangeoverControls &c);
void EditRiduttoreExit(IChangeoverScreen &screen, const TChangeoverControls &c);
// Enter on a new reducer pressure: asked first (No shows the last pressure
// again), then the pressure's steps and, when the ECU took them, an ECU
// restart, and the page again.
void EditRiduttoreKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c);
void ButtonResetClick(IChangeoverScreen &screen, const TChangeoverControls &c);
void ButtonPartenzeClick(IChangeoverScreen &screen, const TChangeoverControls &c);
// Enter stores the notes; other keys: upper case, digits, blanks and the
// punctuation the notes can hold (key set to null when dropped).
void MemoNoteConfigKeyPress(IChangeoverScreen &screen, const TChangeoverControls &c, QChar &key);
// Leaving the memo: the stored notes again (unconfirmed text dropped).
void MemoNoteConfigExit(IChangeoverScreen &screen, const TChangeoverControls &c);
// The memo's key and focus events through the two handlers above; true when
// the event was consumed.
bool MemoNoteConfigEvent(IChangeoverScreen &screen, const TChangeoverControls &c, QEvent *event);

// The show's first steps: the warning (hidden for edition 11), the fuel and
// LastFuelIndex, the injector controls.
void ShowFuelAndInjector(IChangeoverScreen &screen, const TChangeoverControls &c,
                         std::initializer_list<QWidget *> warning);
// The ignition list's index for parameter 20 and the cylinders of parameter 52.
int IgnitionIndex(int ignition, int cylinders);
// Whether the ECU offers the cut of petrol extra injections.
bool ExtraInjectionCutOffered(TStreamDati &dm);
// Whether the ECU offers the newer engine options (second flag pair on the
// recent models).
bool RecentEngineOptions(TStreamDati &dm);

}  // namespace changeover
