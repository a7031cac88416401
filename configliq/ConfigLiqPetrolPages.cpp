// GAS/BENZINA, MODIFICA CALIBR and CORREZIONI of the liquid-injection screen:
// the page kit's handlers (PetrolSequenceHandlers.h,
// CalibrationChangeHandlers.h, PageFill.h) over this screen's controls and
// members. This petrol page has no idle or high-rpm petrol choices, no
// partialisation, split fuel or MIL return; MODIFICA CALIBR has no manual
// carburation and no lean-out.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <cmath>

#include "CalibrationChangeHandlers.h"
#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageFill.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "PageHandlers.h"
#include "PetrolSequenceHandlers.h"
#include "QevDrawGrid.h"
#include "QevGrid.h"
#include "ReducerPressure.h"
#include "ScaleControls.h"
#include "iodata.h"

namespace {

// Collects plain pointers to the page's controls without owning them. It is cheap enough to build
// at each event, so no copy has to be kept in step with the page.
petrolseq::TSequenceControls sequenceControls(const liq::TTabBenzina *b)
{
    petrolseq::TSequenceControls c;
    c.CheckModificaSequenza = b->CheckModificaSequenza;
    c.CheckGoToPetrolWhenTGasMin = b->CheckGoToPetrolWhenTGasMin;
    c.GridSequenza = b->GridSequenza;
    c.ComboSequenza = b->ComboSequenza;
    c.ImageFixedLargeSeq = b->ImageFixedLargeSeq;
    c.ImageCellSeq = b->ImageCellSeq;
    return c;
}

// Takes the whole form because RtLabelCorrGas belongs to the form and not to the tab page.
calibchange::TCalibControls calibControls(TFormConfigLiqInj &form)
{
    return calibchange::CalibControlsOf(*form.TabAutoTar, form.RtLabelCorrGas);
}

}  // namespace

// Needs the tab pages to exist and is meant to run once. The On... handlers would merely be
// replaced by a second run, but each connect would add another call per click.
void TFormConfigLiqInj::connectPetrolPages()
{
    liq::TTabBenzina *b = TabBenzina;
    b->OnShow = [this] { TabBenzinaShow(); };
    // The clicked signal is not emitted by setChecked, so filling the page does not reach these
    // handlers. TabBenzinaShow therefore calls CheckModificaSequenzaClick itself after setting the
    // box.
    connect(b->CheckModificaSequenza, &QCheckBox::clicked, this, [this] { CheckModificaSequenzaClick(); });
    connect(b->CheckIstantaneo, &QCheckBox::clicked, this, [this] { CheckIstantaneoClick(); });
    b->GridSequenza->SetDefaultDrawing(false);
    b->GridSequenza->OnDrawCell = [this](QevDrawGrid *, int col, int row, const QRect &rect, unsigned,
                                         QPainter &canvas) {
        petrolseq::GridSequenzaDrawCell(PageScreen(), sequenceControls(TabBenzina), col, row, rect, canvas);
    };
    // The kit's answer goes back to the grid as the verdict on whether the cell may be selected.
    b->GridSequenza->OnSelectCell = [this](QevDrawGrid *, int col, int row) {
        return petrolseq::GridSequenzaSelectCell(m_dm, sequenceControls(TabBenzina), col, row);
    };
    b->ComboSequenza->OnChange = [this](QObject *) {
        if (!petrolseq::ComboSequenzaChange(m_dm, sequenceControls(TabBenzina)))
            pagehandlers::TellRefused(PageScreen());
    };

    liq::TTabAutoTar *a = TabAutoTar;
    a->OnShow = [this] { TabAutoTarShow(); };
    // Returns a slot that keeps its own copies of the handler and the direction, since both
    // parameters are gone once step has returned. The controls are collected at the click, not
    // when connecting.
    const auto step = [this](void (*handler)(IScreenContext &, const calibchange::TCalibControls &, bool),
                             bool up) { return [this, handler, up] { handler(PageScreen(), calibControls(*this), up); }; };
    connect(a->ButtonMinus, &QPushButton::clicked, this, step(&calibchange::StepEnrichment, false));
    connect(a->ButtonPlus, &QPushButton::clicked, this, step(&calibchange::StepEnrichment, true));
    connect(a->ButtonMinusExtraInj, &QPushButton::clicked, this, step(&calibchange::StepExtraInjection, false));
    connect(a->ButtonPlusExtraInj, &QPushButton::clicked, this, step(&calibchange::StepExtraInjection, true));
    using THandler = void (*)(IScreenContext &, const calibchange::TCalibControls &);
    const std::pair<QAbstractButton *, THandler> checks[] = {
        {a->CheckExtraInj, &calibchange::CheckExtraInjClick},
        {a->CheckTagliaExtraIniettate, &calibchange::CheckTagliaExtraIniettateClick},
        {a->CheckAdattativita, &calibchange::CheckAdattativitaClick},
        {a->CheckAzzeraErroriObd, &calibchange::CheckAzzeraErroriObdClick},
        {a->CheckAzzeraBlackListObd, &calibchange::CheckAzzeraBlackListObdClick},
        {a->CheckBloccoAdattativitaAlMinimo, &calibchange::CheckBloccoAdattativitaAlMinimoClick}};
    // The handler is copied into the lambda under a new name, because the table is local to this
    // method and C++17 does not allow a structured binding to be captured directly.
    for (const auto &[box, handler] : checks)
        connect(box, &QAbstractButton::clicked, this,
                [this, h = handler] { h(PageScreen(), calibControls(*this)); });
    // Both buttons share one handler, which is told through the pointer which of them was clicked.
    for (QRadioButton *r : {a->RadioAdattaDiritti, a->RadioAdattaInvertiti})
        connect(r, &QRadioButton::clicked, this,
                [this, r] { calibchange::RadioAdattaDirittiClick(PageScreen(), r); });
    // Key 13 is Return: the choice is taken over only then, and other keys pass through untouched.
    a->ComboTipoObd->OnKeyPress = [this](QObject *, QChar &k) {
        if (k.unicode() == 13)
            calibchange::ComboTipoObdKeyPress(PageScreen(), calibControls(*this));
    };
    a->EditSogliaGiriPerAdattativita->OnKeyPress = [this](QObject *, QChar &k) {
        if (k.unicode() == 13)
            calibchange::EditSogliaGiriPerAdattativitaKeyPress(PageScreen(), calibControls(*this));
    };

    liq::TTabCorrezioni *k = TabCorrezioni;
    k->OnShow = [this] { TabCorrezioniShow(); };
    for (TNumericEdit *e : {k->EditTempoMortoBenz, k->EditTempoMortoGas}) {
        e->OnKeyPress = [this, e](QObject *, QChar &key) {
            if (key.unicode() == 13)
                EditTempoMortoBenzKeyPress(e);
        };
    }
}

// ---- GAS/BENZINA ---------------------------------------------------------------

void TFormConfigLiqInj::TabBenzinaShow()
{
    liq::TTabBenzina *b = TabBenzina;
    // The previous state is put back at the end instead of a plain false, so that a fill started
    // from within a larger one does not end the outer one early.
    const bool was = State.FillingControls;
    State.FillingControls = true;
    // The box as stored; its handler then only refreshes the page.
    b->CheckModificaSequenza->setChecked(petrolseq::AdvancedSequenceShown(m_dm));
    CheckModificaSequenzaClick();
    // With flag 22 set the box is empty, with the flag clear it is ticked.
    b->CheckIstantaneo->setChecked(!m_dm.GetGeneralFlag(22));
    const TPersonalisation &pers = m_dm.Personalisation();
    b->CheckGoToPetrolWhenTGasMin->setVisible(pers.HasPersFeature(0x200));
    // Depends on CheckModificaSequenza already showing the stored state, so it has to stay below
    // the lines that set that box. CheckModificaSequenzaClick applies the same rule after a click.
    b->CheckGoToPetrolWhenTGasMin->setEnabled(m_dm.HasTempPetrolOnMinGasTime() &&
                                              !b->CheckModificaSequenza->isChecked());
    b->CheckGoToPetrolWhenTGasMin->setChecked(m_dm.GetGeneralFlag2(15));
    State.FillingControls = was;
    // On model 53 the box still shows the stored state but cannot be changed.
    b->CheckModificaSequenza->setEnabled(m_dm.GetEcuModelCode() != 53);
}

// Serves both the user's click and TabBenzinaShow, which calls it with FillingControls set.
void TFormConfigLiqInj::CheckModificaSequenzaClick()
{
    liq::TTabBenzina *b = TabBenzina;
    // 1-4 (this page has no petrol choices to move to gas).
    petrolseq::WriteAdvancedSequence(PageScreen(), sequenceControls(b), nullptr);
    // 5. The page follows the box.
    b->CheckGoToPetrolWhenTGasMin->setEnabled(m_dm.HasTempPetrolOnMinGasTime() &&
                                              !b->CheckModificaSequenza->isChecked());
    petrolseq::ShowSequenceGrid(m_dm, sequenceControls(b));
}

void TFormConfigLiqInj::CheckIstantaneoClick()
{
    QCheckBox *box = TabBenzina->CheckIstantaneo;
    // The box shows the flag inverted.
    if (!State.FillingControls && !m_dm.SetGeneralFlag(22, !box->isChecked()))
        pagehandlers::ShowRefusedBox(PageScreen(), box, !m_dm.GetGeneralFlag(22));
}

// ---- MODIFICA CALIBR -----------------------------------------------------------

void TFormConfigLiqInj::TabAutoTarShow()
{
    liq::TTabAutoTar *a = TabAutoTar;
    calibchange::ShowValues(PageScreen(), calibControls(*this));
    // Model 93, once: no OBD panel, the panels below move up to its place
    // (design pixels at the screen's zoom).
    if (m_dm.GetEcuModelCode() == 93 && AutoTarPanelsMovePending) {
        // Cleared before the move, because the shift is relative to the present position and a
        // second showing of the page would push the panels up again. A shift of 33 design pixels
        // at zoom 150 would be 49.5, rounded to 50.
        AutoTarPanelsMovePending = false;
        calibchange::MoveModel93Panels({a->PanelObd}, a->PanelExtraInj, a->PanelArricchimentoAcc,
                                       int(std::lround(calibchange::kModel93PanelShift * ShownZoom(this) / 100.0)));
    }
}

// ---- CORREZIONI ----------------------------------------------------------------

void TFormConfigLiqInj::TabCorrezioniShow()
{
    liq::TTabCorrezioni *k = TabCorrezioni;
    // The first four edits are given by position, so their order here must match the fields of
    // TInjectorTimeEdits. The other three belong to TabIniezione and are looked up there by object
    // name, so renaming those controls would break the link.
    pagefill::TInjectorTimeEdits e{k->EditTempoMortoBenz, k->EditTempoMortoGas, k->EditTempoBenzExtra,
                                   k->EditTempoGasExtra};
    e.EditAperturaInj = TabIniezione->NumericEdit(QStringLiteral("EditAperturaInj"));
    e.EditChiusuraInj = TabIniezione->NumericEdit(QStringLiteral("EditChiusuraInj"));
    e.EditTMaxExtraInjBenz = TabIniezione->NumericEdit(QStringLiteral("EditTMaxExtraInjBenz"));
    pagefill::ShowInjectorTimes(m_dm, e, k);
    // Invalidated after the times are filled in, so that the grids repaint with present values
    // whenever the page is shown.
    for (QevDrawGrid *g : std::initializer_list<QevDrawGrid *>{k->DrawGridInjGeneralFactor, k->DrawGridOffsetVBatt,
                                                               k->GridColdCrankingFuelFactor})
        g->InvalidateGrid();
}

void TFormConfigLiqInj::EditTempoMortoBenzKeyPress(TNumericEdit *sender)
{
    // Serves both dead-time edits: the petrol one passes 3 and any other sender 4, so connecting a
    // further edit here needs a choice of its own.
    if (!pagefill::InjectorTimeKeyPress(m_dm, sender, sender == TabCorrezioni->EditTempoMortoBenz ? 3 : 4))
        pagehandlers::TellRefused(PageScreen());
}

// ---- the reducer pressure --------------------------------------------------------

void TFormConfigLiqInj::ApplyReducerPressure(float bar)
{
    reducerpressure::TTarget t;
    t.EditRiduttore = TabCambio->EditRiduttore;
    t.ShownReducerPressure = &State.ShownReducerPressure;
    // The cell limits are derived from the K map, so they have to be computed again once another
    // map is loaded, or the working point would be placed by the old ones.
    t.AfterKMapLoad = [this] { ComputeKMapCellLimits(); };
    t.WriteRefused = [this] { pagehandlers::TellRefused(PageScreen()); };
    // A refusal is told through WriteRefused, and the edit shows the curve
    // the ECU holds; a value that is no pressure changes nothing: nothing
    // more to do either way.
    (void)reducerpressure::Apply(m_dm, t, bar);
}
