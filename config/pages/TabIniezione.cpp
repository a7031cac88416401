/*
 * Lays out the INIETTORI page and connects its controls to the injectorpage functions, which do
 * the loading and the check box work. The constructor makes the bound edits, places them in two
 * columns and hides the rows that are not always shown. TabShow and the check box handlers all
 * pass the same two things: m_screen, which stands for the form, and a set of widget pointers
 * gathered by injectorControls. The opening and closing times take another path, from Enter in the
 * field straight to pagefill.
 */
#include "TabIniezione.h"

#include <cmath>

#include "ConfigS.h"
#include "InjectorPageHandlers.h"
#include "NumericEdit.h"
#include "PageFill.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "ScreenContext.h"
#include "Translator.h"
#include "iodata.h"


using namespace pagekit;

TTabIniezione::TTabIniezione(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Iniezione, "TabIniezione", "INIETTORI", parent),
      m_screen(std::make_unique<TInjectorScreen>(form))
{
    setFont(pageFont());
    // The bound edits are created at 0, 0 with no final place. Each one gets its parent panel and
    // position from placeEdit further down, once PanelImageIniettori exists.
    EditTInjBenzMaxPerCambio = AddBoundEdit("EditTInjBenzMaxPerCambio", 0, 0);
    EditTempoMassimaCorrente = AddBoundEdit("EditTempoMassimaCorrente", 0, 0);
    EditTempoInterSpegnimento = AddBoundEdit("EditTempoInterSpegnimento", 0, 0);
    EditParamInj = AddBoundEdit("EditParamInj", 0, 0);
    EditCorrenteCutoff = AddBoundEdit("EditCorrenteCutoff", 0, 0);
    EditImpedenzaIniettori = AddBoundEdit("EditImpedenzaIniettori", 0, 0);
    EditValPercHoldingCurrent = AddBoundEdit("EditValPercHoldingCurrent", 0, 0);
    EditSafeDelay = AddBoundEdit("EditSafeDelay", 0, 0);
    EditCorrente = AddBoundEdit("EditCorrente", 0, 0);
    EditIniezioneContinua = AddBoundEdit("EditIniezioneContinua", 0, 0);
    EditAperturaExtra = AddBoundEdit("EditAperturaExtra", 0, 0);
    EditTMaxExtraInjBenz = AddBoundEdit("EditTMaxExtraInjBenz", 0, 0);

    PanelImageIniettori = panel(this, "PanelImageIniettori", 10, 10, 794, 564);
    QWidget *p = PanelImageIniettori;

    // Left column: the injectors' current driving.
    constexpr int lx = 20, lw = 240, ex = 262, step = 44;
    heading(p, "LabelTitleCorrente", QStringLiteral("Pilotaggio iniettori"), lx, 14, 340);
    int y = 50;
    LabelTempoMaxCorr = label(p, "LabelTempoMaxCorr", QStringLiteral("Tempo massimo corrente di picco"), lx, y, lw);
    placeEdit(EditTempoMassimaCorrente, p, ex, y, 70);
    y += step;
    LabelCorrenteCutoff =
        label(p, "LabelCorrenteCutoff", QStringLiteral("Tempo di picco dopo il cut-off"), lx, y, lw);
    placeEdit(EditCorrenteCutoff, p, ex, y, 70);
    y += step;
    // The percentage of the holding current and the current with the
    // impedance share these rows: the page shows one group or the other.
    const int holdingTop = y;
    // Two steps of 44 from 50 put holdingTop at 138. LabelValPercHoldingCurrent and LabelCorrente
    // lie exactly on top of each other here, as do their edits, so only one pair may be visible at
    // a time.
    LabelValPercHoldingCurrent =
        label(p, "LabelValPercHoldingCurrent", QStringLiteral("Corrente di mantenimento"), lx, y, lw);
    placeEdit(EditValPercHoldingCurrent, p, ex, y, 70);
    LabelCorrente = label(p, "LabelCorrente", QStringLiteral("Corrente"), lx, y, lw);
    placeEdit(EditCorrente, p, ex, y, 70);
    y += step;
    LabelImpedenzaIniettori =
        label(p, "LabelImpedenzaIniettori", QStringLiteral("Impedenza iniettori"), lx, y, lw);
    placeEdit(EditImpedenzaIniettori, p, ex, y, 70);
    y += step;
    LabelTempoInterSpegnimento =
        label(p, "LabelTempoInterSpegnimento", QStringLiteral("Tempo tra gli spegnimenti"), lx, y, lw);
    placeEdit(EditTempoInterSpegnimento, p, ex, y, 70);
    y += step;
    // This caption is kept in no member and is hidden at once, so it can be reached later only by
    // its object name. Its edit is hidden in the loop at the end.
    label(p, "LabelParamInj", QStringLiteral("Parametro iniettori"), lx, y, lw)->hide();
    placeEdit(EditParamInj, p, ex, y, 70);
    y += step;
    LabelSafeDelay = label(p, "LabelSafeDelay", QStringLiteral("Ritardo di sicurezza"), lx, y, lw);
    placeEdit(EditSafeDelay, p, ex, y, 70);
    y += step;
    CheckTempoMaxCorrente =
        check(p, "CheckTempoMaxCorrente", QStringLiteral("Correzione corrente di mantenimento con tensione iniettori"),
              lx, y, 460);
    // The row is 138 + 2 * 44 = 226, the same one LabelTempoInterSpegnimento uses. The two would
    // overlap if both were shown.
    CheckRetroazioneInCorrente = check(p, "CheckRetroazioneInCorrente", QStringLiteral("Retroazione in corrente"), lx,
                                       holdingTop + 2 * step, 340);

    // Right column: times.
    constexpr int rx = 420, rlw = 210, rex = 634;
    heading(p, "LabelTitleTempi", QStringLiteral("Tempi iniettori"), rx, 14, 340);
    PanelTempiSviluppo = panel(p, "PanelTempiSviluppo", rx - 8, 44, 364, 84);
    PanelTempiSviluppo->SetColor(QColor(0xF4, 0xF4, 0xF4));
    LabelTAperturaInj =
        label(PanelTempiSviluppo, "LabelTAperturaInj", QStringLiteral("Tempo di apertura iniettori"), 8, 6, rlw);
    // Coordinates here are relative to the panel, which starts at rx - 8 = 412. The field's x is
    // 634 - 420 + 8 = 222, and 412 + 222 = 634 is rex, so it lines up with the edits placed below
    // the panel. The captions at x 8 line up with rx in the same way.
    EditAperturaInj =
        edit(PanelTempiSviluppo, "EditAperturaInj", rex - rx + 8, 6, 70, 0.02, 0.1, 20, QStringLiteral("ms"));
    LabelTChiusuraInj =
        label(PanelTempiSviluppo, "LabelTChiusuraInj", QStringLiteral("Tempo di chiusura iniettori"), 8, 50, rlw);
    EditChiusuraInj =
        edit(PanelTempiSviluppo, "EditChiusuraInj", rex - rx + 8, 50, 70, 0.02, 0, 20, QStringLiteral("ms"));

    // These captions take two lines where their text is long, centred on
    // their field's row.
    auto twoLines = [](QLabel *l) {
        // Moves the caption up 6 pixels and makes it 36 high, so one placed at y 138 covers 132 to
        // 168. The label is returned so that the call can wrap label() inside an assignment.
        l->setWordWrap(true);
        l->setGeometry(l->x(), l->y() - 6, l->width(), 36);
        return l;
    };
    // The rows restart below PanelTempiSviluppo, which ends at 44 + 84 = 128.
    y = 138;
    LabelTMaxExtraInjBenz =
        twoLines(label(p, "LabelTMaxExtraInjBenz", QStringLiteral("T. max extra-iniettate benzina"), rx, y, rlw));
    placeEdit(EditTMaxExtraInjBenz, p, rex, y, 70);
    y += step;
    LabelAperturaExtra = label(p, "LabelAperturaExtra", QStringLiteral("Apertura extra"), rx, y, rlw);
    placeEdit(EditAperturaExtra, p, rex, y, 70);
    y += step;
    LabelTInjBenzMaxPerCambio =
        twoLines(label(p, "LabelTInjBenzMaxPerCambio", QStringLiteral("T.inj benzina max per il cambio"), rx, y, rlw));
    placeEdit(EditTInjBenzMaxPerCambio, p, rex, y, 70);

    // Below the holding-current check box's row.
    heading(p, "LabelTitleIniezioneContinua", QStringLiteral("Iniezione continua"), lx, 396, 340);
    // The left column's last check box sits at y 358, so this block starts clear of it. Its
    // positions are fixed numbers and do not follow y: adding a row to the left column means
    // moving them by hand.
    CheckIniezioneContinua =
        check(p, "CheckIniezioneContinua", QStringLiteral("Abilitazione retropassaggio benzina per iniezione continua"),
              lx, 430, 600);
    LabelIniezioneContinua =
        label(p, "LabelIniezioneContinua", QStringLiteral("Tempo di iniezione continua"), lx, 474, lw);
    placeEdit(EditIniezioneContinua, p, ex, 474, 70);

    // Hidden as designed: the page fills them but never shows them, or shows
    // one of the holding-current groups by general flag 3.
    for (QWidget *w : std::initializer_list<QWidget *>{
             EditTempoInterSpegnimento, LabelTempoInterSpegnimento, EditParamInj, EditSafeDelay, LabelSafeDelay,
             EditTInjBenzMaxPerCambio, LabelTInjBenzMaxPerCambio, EditAperturaExtra, LabelAperturaExtra,
             CheckTempoMaxCorrente, LabelCorrente, EditCorrente, LabelImpedenzaIniettori, EditImpedenzaIniettori,
             CheckRetroazioneInCorrente})
        w->hide();
}

void TTabIniezione::ConnectHandlers()
{
    // The controls are gathered again at each click, so the handler sees the member pointers as
    // they are then. The closures use this and m_screen, so both must outlive the connections.
    pagefill::OnClick(CheckTempoMaxCorrente, this,
                      [this] { injectorpage::CheckTempoMaxCorrenteClick(*m_screen, injectorControls()); });
    pagefill::OnClick(CheckIniezioneContinua, this,
                      [this] { injectorpage::CheckIniezioneContinuaClick(*m_screen, injectorControls()); });
    pagefill::OnClick(CheckRetroazioneInCorrente, this,
                      [this] { injectorpage::CheckRetroazioneInCorrenteClick(*m_screen, injectorControls()); });
    // The field is captured by value, which lets the two share one handler that still knows its
    // sender. The bound edits get no key handler here.
    for (TNumericEdit *e : {EditAperturaInj, EditChiusuraInj})
        e->OnKeyPress = [this, e](QObject *, QChar &key) { EditAperturaInjKeyPress(e, key); };
}

// m_screen deletes a TInjectorScreen through a pointer to IInjectorScreen, which relies on that
// interface having a virtual destructor.
TTabIniezione::~TTabIniezione() = default;

// Gathers plain pointers to the page's widgets for the injectorpage functions. The result owns
// nothing and is valid only while the page lives. A control added to TInjectorControls has to be
// filled in here too, or Show and the click handlers will not get this page's widget.
injectorpage::TInjectorControls TTabIniezione::injectorControls() const
{
    injectorpage::TInjectorControls c;
    c.EditTempoMassimaCorrente = EditTempoMassimaCorrente;
    c.EditTempoInterSpegnimento = EditTempoInterSpegnimento;
    c.EditParamInj = EditParamInj;
    c.EditCorrenteCutoff = EditCorrenteCutoff;
    c.EditImpedenzaIniettori = EditImpedenzaIniettori;
    c.EditValPercHoldingCurrent = EditValPercHoldingCurrent;
    c.EditSafeDelay = EditSafeDelay;
    c.EditCorrente = EditCorrente;
    c.EditTInjBenzMaxPerCambio = EditTInjBenzMaxPerCambio;
    c.EditAperturaExtra = EditAperturaExtra;
    c.EditTMaxExtraInjBenz = EditTMaxExtraInjBenz;
    c.EditAperturaInj = EditAperturaInj;
    c.EditChiusuraInj = EditChiusuraInj;
    c.CheckTempoMaxCorrente = CheckTempoMaxCorrente;
    c.LabelTempoMaxCorr = LabelTempoMaxCorr;
    c.LabelValPercHoldingCurrent = LabelValPercHoldingCurrent;
    c.LabelCorrente = LabelCorrente;
    c.LabelImpedenzaIniettori = LabelImpedenzaIniettori;
    c.CheckIniezioneContinua = CheckIniezioneContinua;
    c.LabelIniezioneContinua = LabelIniezioneContinua;
    c.EditIniezioneContinua = EditIniezioneContinua;
    c.CheckRetroazioneInCorrente = CheckRetroazioneInCorrente;
    return c;
}

void TTabIniezione::TabShow()
{
    // Loading uses the same screen and controls as the click handlers, so what Show fills is what
    // a later click works on.
    injectorpage::Show(*m_screen, injectorControls());
}

void TTabIniezione::EditAperturaInjKeyPress(TNumericEdit *sender, QChar key)
{
    // The number picks the time to write: 1 for the opening time, 2 for any other sender.
    // ConnectHandlers attaches this handler to just the two time fields, so 2 means
    // EditChiusuraInj.
    if (key == QChar(13))
        pagefill::InjectorTimeKeyPress(Form().DataModule(), sender, sender == EditAperturaInj ? 1 : 2);
}
