// TFormConfig: the layout by ECU model and edition (ApplyModelLayout) and the
// form-level handlers FormShow, FormCloseQuery, FormClose, FormKeyDown and
// FormResize. Components of every page are reached by their design names, so
// the layout works whichever page class holds them.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

#include "ButtonImage.h"
#include "ConfigLists.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevDrawGrid.h"
#include "ScreenEvents.h"
#include "TabAutocalibrazione.h"
#include "TabFiltroBenzina.h"
#include "TabFlexFuel.h"
#include "TabIniezione.h"
#include "TabPressione.h"
#include "TabTemp.h"
#include "TabTest.h"
#include "Translator.h"
#include "iodata.h"

namespace {

constexpr int kLambdaButtonShift = 60;

TConfigEdition editionOf(const TPersonalisation &pers)
{
    TConfigEdition e;
    for (uint32_t mask : {0x4u, 0x100u, 0x400u, 0x1000u, 0x2000u, 0x8000u, 0x10000u, 0x20000u, 0x800000u})
        if (pers.HasPersFeature(mask))
            e.features |= mask;
    // The edition code is asked only of an edition with the editions feature.
    if (e.has(0x800000))
        e.code = pers.GetSubCliCode();
    return e;
}

int bottomOf(const QWidget *w)
{
    return w->y() + w->height();
}

// Exact fit of a grid's cells to its client area.
// Equal cells that fill the client area, each followed by its grid line, so
// that the last column and row are not cut. The grid keeps its size (as
// QevDrawGrid::FitRowsToClient does): one whose width is its own, not its
// panel's, would otherwise shrink a little more at every zoom step.
void fitCells(QevDrawGrid *g)
{
    const int cols = std::max(1, g->ColCount());
    const int line = g->GridLineWidth();
    g->SetDefaultColWidth(std::max(1, g->ClientWidth() / cols - line));
    g->FitRowsToClient();
}

// As fitCells across, with the axis column `axis` pixels wide and the other
// columns sharing the rest.
void fitCellsWithAxis(QevDrawGrid *g, int axis)
{
    const int cols = std::max(2, g->ColCount());
    const int line = g->GridLineWidth();
    const int colWidth = std::max(1, (g->ClientWidth() - axis - cols * line) / (cols - 1));
    g->SetDefaultColWidth(colWidth);
    g->SetColWidth(0, axis);
    g->FitRowsToClient();
    g->SetClientWidth(axis + (cols - 1) * colWidth + cols * line);
}

// The grid's client width becomes `width` (its frame kept).
void setWidth(QevDrawGrid *g, int width)
{
    g->SetClientWidth(std::max(1, width - (g->width() - g->ClientWidth())));
}

}  // namespace

// ---- helpers ----------------------------------------------------------------

bool TFormConfig::IsTabVisible(const QWidget *page)
{
    // Hidden until the layout shows it.
    return page->property("TabVisible").toBool();
}

void TFormConfig::SetTabVisible(QWidget *page, bool visible)
{
    if (page)
        page->setProperty("TabVisible", visible);
}

TConfigPageBase *TFormConfig::NextVisiblePage(TConfigPageBase *from, bool forward) const
{
    const int n = kConfigPageCount;
    int i = from ? int(from->Page()) : (forward ? -1 : 0);
    for (int step = 0; step < n; ++step) {
        i = (i + (forward ? 1 : n - 1)) % n;
        TConfigPageBase *p = m_pages[size_t(i)];
        if (p && IsTabVisible(p))
            return p;
    }
    return from;
}

// ---- ApplyModelLayout --------------------------------------------------------

namespace {

// The layout rules by ECU model and edition, one step for each part of the
// screen. Every rule that hides under a condition shows again when the
// condition no longer holds: one screen serves every ECU of the session.
class TModelLayout {
public:
    explicit TModelLayout(TFormConfig &form)
        : f(form),
          dm(form.DataModule()),
          ed(editionOf(dm.Personalisation())),
          model(dm.GetEcuModelCode()),
          flag0(dm.GetGeneralFlag(0)),
          changeover(dm.GetChangeoverMode())
    {
    }

    void pageButtons();
    void injectorHeatingLimits();
    void changeoverPage();
    void emissionsPage();
    void sensorsPage();
    void variatorPage();
    void pressurePage();
    void correctionsPage();
    void filterInjectionFlexFuelPages();
    void variousPage();
    void calibrationChangesPage();
    void autocalibrationPage();
    void secondProbe();
    void statusLights();

private:
    QWidget *w(const char *name) const { return f.Named<QWidget>(name); }
    TNumericEdit *edit(const char *name) const { return f.Named<TNumericEdit>(name); }
    void show(std::initializer_list<const char *> names, bool on) const
    {
        for (const char *n : names)
            if (QWidget *c = w(n))
                c->setVisible(on);
    }
    bool visible(const char *name) const
    {
        QWidget *c = w(name);
        return c && !c->isHidden();
    }

    TFormConfig &f;
    TStreamDati &dm;
    const TConfigEdition ed;
    const int model;
    const bool flag0;
    const int changeover;
};

// Page buttons; LAMBDA's place for model 93.
void TModelLayout::pageButtons()
{
    f.RestorePageButtonColumn();
    f.ButtonEmissioni->setVisible(true);
    f.ButtonEmissioni->setEnabled(model != 50);
    f.ButtonTaratura->setVisible(true);
    f.ButtonVariatore->setVisible(true);
    TButtonImage *const below[] = {f.ButtonSensori,   f.ButtonMappa,      f.ButtonBenzina,  f.ButtonModifica,
                                   f.ButtonEmissioni, f.ButtonCorrezioni, f.ButtonTaratura, f.ButtonVariatore};
    auto shiftButtons = [&below](int dy) {
        for (TButtonImage *b : below)
            b->move(b->x(), b->y() + dy);
    };
    if (model == 93) {
        if (f.LambdaButtonMovePending) {
            f.ButtonLambda->setVisible(false);
            f.LambdaButtonMovePending = false;
            shiftButtons(-f.ScaledDesignPixels(kLambdaButtonShift));
        }
    } else if (f.ButtonLambda->isHidden()) {
        f.ButtonLambda->setVisible(true);
        f.LambdaButtonMovePending = true;
        shiftButtons(f.ScaledDesignPixels(kLambdaButtonShift));
    }
}

// Injector-heating temperature (SENSORI).
void TModelLayout::injectorHeatingLimits()
{
    if (TNumericEdit *e = edit("EditTempRiscaldamento")) {
        e->setEnabled(dm.InjectorHeatingTempPresent());
        e->SetMaxValue(50);
        e->SetMinValue(-20);
    }
}

void TModelLayout::changeoverPage()
{
    show({"LabelNameIniettore", "EditNameIniettore", "ShapeNameIniettore"}, false);
    if (auto *name = qobject_cast<QLineEdit *>(w("EditNameIniettore")))
        name->setReadOnly(true);
    if (auto *combo = f.Named<TKeyComboBox>("ComboTipoIniettore")) {
        if (QWidget *name = w("EditNameIniettore"))
            name->move(combo->pos());
        if (QWidget *shape = w("ShapeNameIniettore"); shape && combo->BackShape())
            shape->move(combo->BackShape()->pos());
    }
    show({"LabelCambio", "ComboCambio"}, true);
    const bool changeoverRpm = changeover != 2 && !flag0;
    show({"LabelGiriCambio", "EditGiriCambio"}, changeoverRpm);
    show({"LabelTempRiduttore", "EditTempRiduttore"}, !flag0 && model != 93);
    if (TNumericEdit *e = edit("EditTempRiduttore")) {
        const bool narrow = ed.isEdition(5, 6);
        e->SetMaxValue(narrow ? 90 : 120);
        e->SetMinValue(narrow ? 20 : -40);
    }
    show({"LabelRitardoCambio", "EditRitMin"}, !flag0);
    if (TNumericEdit *e = edit("EditRitMin")) {
        // The edition's range first, then the rules that narrow it.
        if (ed.isEdition(5, 6)) {
            e->SetMaxValue(255);
            e->SetMinValue(5);
        }
        if (ed.has(0x2000) && ed.isEdition(6))
            e->SetMinValue(15);
        if (ed.has(0x10000))
            e->SetMaxValue(1800);
    }
    show({"LabelSovrapposizione", "EditSovrapposizione"}, visible("LabelGiriCambio"));
    show({"LabelCicchetto", "EditCicchetto"}, flag0);
    show({"MemoNoteConfig"}, true);
}

// EMISSIONI: the delay map joins the stack, the designed gap kept.
void TModelLayout::emissionsPage()
{
    QWidget *mapPanel = w("PanelMappaEmissioni"), *delayPanel = w("PanelMappaDelay");
    QWidget *paramPanel = w("PanelParamEmissioni"), *obdPanel = w("PanelObdLambda");
    if (mapPanel && delayPanel && paramPanel && obdPanel) {
        const int gap = obdPanel->y() - bottomOf(paramPanel);
        delayPanel->move(delayPanel->x(), bottomOf(mapPanel) + gap);
        delayPanel->setVisible(true);
        paramPanel->move(paramPanel->x(), bottomOf(delayPanel) + gap);
        obdPanel->move(obdPanel->x(), bottomOf(paramPanel) + gap);
    }
    show({"PanelExtraEmissioni", "DrawGridDifMaxLevel", "LabelLambdaMax", "LabLambdaMax", "LabelLambdaOffset",
          "EditLambdaOffset", "LabelSmagrRientroCutoff", "EditSmagrRientroCutoff", "LabelNumeroIniettateSmagr",
          "EditNumeroIniettateSmagr", "DrawGridAnticipo", "LabelGiriTempoCutoff", "LabelGiriCutoff", "EditGiriCutoff",
          "LabelTempoCutoff", "EditTempoCutoff", "ShapeCutoff"},
         true);
}

void TModelLayout::sensorsPage()
{
    show({"CheckRitornoBenzina"}, changeover != 2 && !flag0);
    {
        auto *ret = qobject_cast<QAbstractButton *>(w("CheckRitornoBenzina"));
        show({"LabelRitornoBenzina", "EditRitornoBenzina"}, ret && !ret->isHidden() && ret->isChecked());
    }
    show({"CheckCompensazioneAutoPressGas"}, dm.HasAutoGasPressureCompensation());
    show({"LabelRitardoAttivazioneIniettori", "EditRitardoAttivazioneIniettori"}, ed.has(0x1000));
    show({"PanelRiscaldamento"}, true);
    show({"LabelPiccoRiscaldamento", "EditPiccoRiscaldamento"}, dm.GetInjectorType(1) != 0);
    if (QWidget *e = w("EditPiccoRiscaldamento"))
        e->setEnabled(dm.InjectorHeatingPresent());
    show({"LabelPeriodoRiscaldamento", "EditPeriodoRiscaldamento"}, true);
    if (QWidget *e = w("EditPeriodoRiscaldamento"))
        e->setEnabled(dm.InjectorHeatingPresent());
    show({"LabelVariatore", "ComboVariatore", "CheckVariatore"}, true);
}

void TModelLayout::variatorPage()
{
    f.ButtonVariatore->setVisible(true);
    show({"CheckVariatore2"}, true);
}

void TModelLayout::pressurePage()
{
    TFormConfig::SetTabVisible(f.TabPressione, true);
    if (ed.has(0x10000))
        show({"LabelTipoMisuratorePressione", "ComboMisuratorePressione", "LabelTipoPressioneMisurata",
              "ComboPressioneMisurata", "LabelTipoMap", "RadioMapInterno", "RadioMapEsterno", "GroupParametri",
              "ButtonRicercaParametri"},
             true);
}

void TModelLayout::correctionsPage()
{
    show({"LabelTempoMortoGas", "EditTempoMortoGas", "LabelExtraIniettate2", "EditTempoGasExtra"}, true);
    const bool petrolRows = ed.has(0x8000);
    show({"LabelTempoMortoBenz", "EditTempoMortoBenz", "LabelExtraIniettate", "EditTempoBenzExtra"}, petrolRows);
    show({"PanelOffset"}, visible("LabelTempoMortoGas") || visible("LabelTempoMortoBenz"));
    show({"LabelCorrezioniPressione", "DrawGridPressDiff", "PanelPressioni"}, true);
    if (!petrolRows) {
        const std::pair<const char *, const char *> places[] = {{"LabelTempoMortoGas", "LabelTempoMortoBenz"},
                                                                {"EditTempoMortoGas", "EditTempoMortoBenz"},
                                                                {"LabelExtraIniettate2", "LabelExtraIniettate"},
                                                                {"EditTempoGasExtra", "EditTempoBenzExtra"}};
        for (const auto &[gas, petrol] : places) {
            QWidget *g = w(gas), *p = w(petrol);
            if (!g || !p)
                continue;
            if (auto *e = qobject_cast<TNumericEdit *>(g))
                e->SetBounds(e->x(), p->y(), e->width(), e->height());
            else
                g->move(g->x(), p->y());
        }
    }
    QWidget *offset = w("PanelOffset"), *gasDead = w("EditTempoMortoGas");
    if (!offset || !gasDead)
        return;
    QWidget *times = w("PanelTempiSviluppo");
    const int timesHeight = times ? times->height() : 0;
    offset->resize(offset->width(), bottomOf(gasDead) + timesHeight + 8);
    if (times) {
        times->setParent(offset);
        times->move(times->x() + times->width() > offset->width() ? std::max(0, offset->width() - times->width())
                                                                  : times->x(),
                    bottomOf(gasDead) + 4);
        times->setVisible(true);
    }
    QWidget *pressures = w("PanelPressioni"), *collLabel = w("LabelCorrezioniPressioneColl");
    QWidget *pressLabel = w("LabelCorrezioniPressione"), *collGrid = w("DrawGridPressColl");
    if (pressures && collLabel && pressLabel) {
        // The panel ends as far below its grid as its caption starts below
        // its top edge (the caption's top alone would cut the grid).
        const int height = collGrid ? bottomOf(collGrid) + collLabel->y() : collLabel->y();
        pressures->setGeometry(pressures->x(), bottomOf(offset) + pressLabel->y(), pressures->width(), height);
    }
}

// FILTRO, INIETTORI, FLEX FUEL.
void TModelLayout::filterInjectionFlexFuelPages()
{
    TFormConfig::SetTabVisible(f.TabFiltroBenzina, true);
    show({"DrawGridSgancio", "LabelTInjSup22", "EditTInjSup22"}, true);
    TFormConfig::SetTabVisible(f.TabIniezione, true);
    TFormConfig::SetTabVisible(f.TabFlexFuel, dm.FlexFuelPresent());
    f.UpdatePageTabs();
}

void TModelLayout::variousPage()
{
    if (ed.has(0x20000))
        show({"LabelMinUgelli", "EditMinUgelli", "LabelMaxUgelli", "EditMaxUgelli"}, true);
}

void TModelLayout::calibrationChangesPage()
{
    show({"CheckAzzeraErroriObd", "CheckAzzeraBlackListObd"}, true);
    const bool idleLock = dm.HasIdleAdaptivityLock();
    show({"CheckBloccoAdattativitaAlMinimo"}, idleLock);
    const bool rpmThreshold = idleLock && dm.HasAdaptivityRpmThreshold();
    show({"LabelSogliaGiriPerAdattativita", "EditSogliaGiriPerAdattativita"}, rpmThreshold);
}

void TModelLayout::autocalibrationPage()
{
    show({"EditSogliaGiriPerInterpolS", "LabelSogliaGiriPerInterpolS"}, true);
}

// Model 50 has no second probe and no petrol contribution at high revs.
void TModelLayout::secondProbe()
{
    show({"LabelTipoSonda2", "ComboSonda2", "RtLabelLambda2", "RadioContributoAltiGiri"}, model != 50);
}

void TModelLayout::statusLights()
{
    if (!dm.AreLiveLedsEnabled())
        show({"ShapeReal4", "LedContributiBenzinaGrigio", "LedExtraIniettateBenzinaGrigio",
              "LedFiltroArricchimentiGrigio", "LedFiltroExtraIniettateGrigio"},
             false);
}

}  // namespace

void TFormConfig::ApplyModelLayout()
{
    TModelLayout layout(*this);
    layout.pageButtons();
    layout.injectorHeatingLimits();
    layout.changeoverPage();
    layout.emissionsPage();
    layout.sensorsPage();
    layout.variatorPage();
    layout.pressurePage();
    layout.correctionsPage();
    layout.filterInjectionFlexFuelPages();
    layout.variousPage();
    layout.calibrationChangesPage();
    layout.autocalibrationPage();
    layout.secondProbe();
    FormResize();
    layout.statusLights();
}

// ---- FormShow, close, keys ---------------------------------------------------

void TFormConfig::FormShow()
{
    auto w = [this](const char *name) { return Named<QWidget>(name); };
    auto button = [this](const char *name) { return Named<QAbstractButton>(name); };
    auto combo = [this](const char *name) { return Named<QComboBox>(name); };
    const TPersonalisation &pers = m_dm.Personalisation();
    const TConfigEdition ed = editionOf(pers);
    const int model = m_dm.GetEcuModelCode();
    auto text = [this](int id) { return m_dm.Translator() ? m_dm.Translator()->GetString(id, 0) : QString(); };

    // The guard stays up for the whole showing and comes down on every path.
    State.FillingControls = true;
    struct TGuard {
        bool &flag;
        ~TGuard() { flag = false; }
    } guard{State.FillingControls};

    // 1, 2.
    TimerDati->start();
    if (OwnerWindow) {
        setWindowState(OwnerWindow->windowState());
        setGeometry(OwnerWindow->geometry());
    }
    // 3-6. Units and the lists of the ECU model and the edition.
    RelabelMeasureUnits();
    FillCylinderList();
    FillLambdaTypeList();
    FillLevelSensorList();
    // 7.
    ButtonEmissioni->setEnabled(model != 50);
    // 8. The map source radio buttons (their click handler may write).
    State.FillingControls = false;
    if (auto *internal = button("RadioMapInterno"); internal && m_dm.GetGeneralFlag(12))
        internal->setChecked(true);
    else if (auto *external = button("RadioMapEsterno"))
        external->setChecked(true);
    State.FillingControls = true;
    // 9. Check boxes from the flag words: loading writes nothing.
    ShowFlagChecks();
    // 10. The status bar's probe labels and the bank-2 correctors for the
    //     banks the image holds; the cell limits of the live operating point
    //     (the marker grids' ball hooked once), then the layout.
    UpdateSecondProbeControls();
    ComputeKMapCellLimits();
    ComputeEmissionsMapCellLimits();
    ComputeFilterMapCellLimits();
    ComputePressDiffCellLimits();
    ComputePressCollCellLimits();
    ComputeSplitFuelCellLimits();
    ComputePetrolMapCellLimits();
    HookWorkingPointMarkers();
    ApplyModelLayout();
    // 11, 12. One visible page forward and back, then CAMBIO.
    if (TConfigPageBase *active = ActivePage()) {
        if (TConfigPageBase *next = NextVisiblePage(active, true); next && next != active) {
            SetActivePage(next->Page());
            SetActivePage(active->Page());
        }
    }
    ButtonPageClick(ButtonCambio);
    // 13. The adaptive calibration's page button (and its page when asked).
    ShowAutocalibrationButton(OpenAtAutocalibration);
    // 14. The active page reloads its controls.
    if (!ActivePage())
        SetActivePage(TConfigPage::Cambio);
    else
        ActivePage()->TabShow();
    // 15. Injection modes.
    if (QComboBox *c = combo("ComboFullGroup")) {
        c->clear();
        for (const TConfigListItem &item :
             configlists::InjectionModeItems(ed, m_dm.HasInjectionModeOption975(), m_dm.HasInjectionModeOption1018()))
            c->addItem(item.textId >= 0 ? text(item.textId) : item.text, item.object);
    }
    // 16.
    PressureSensorNames = {QStringLiteral("PX718"), QStringLiteral("SENSATA 7 bar"),  QStringLiteral("SENSATA 3 bar"),
                           QStringLiteral("PX744"), QStringLiteral("Dardel Type 97"), QStringLiteral("PX761"),
                           QStringLiteral("Custom")};
    // 17, 18.
    if (QComboBox *c = combo("ComboCambio"))
        c->setCurrentIndex(m_dm.GetGeneralFlag(0) ? 3 : m_dm.GetChangeoverMode());
    ShownInjectionMode =
        configlists::InjectionModeIndex(m_dm.GetGeneralFlag(18), m_dm.GetGeneralFlag(24), m_dm.GetGeneralFlag2(22));
    if (QComboBox *c = combo("ComboFullGroup")) {
        c->setCurrentIndex(c->findData(ShownInjectionMode));  // the item of that mode
        ShownInjectionMode = c->currentIndex();                // -1 when the list has no such item
        c->update();
    }
    // 19. Injection-sequence acquisition.
    if (QWidget *p = w("PanelSequenceAcquisition"))
        p->setVisible(model == 93 && m_dm.HasSequenceAcquisition() && !m_dm.GetGeneralFlag(18) &&
                      !m_dm.GetGeneralFlag2(22));
    if (auto *b = button("CheckInjAcquisition"))
        b->setChecked(m_dm.GetGeneralFlag2(25));
    if (auto *b = button("ButtonSequenceAcquisition")) {
        b->setText(text(1006));
        b->setProperty("Tag", 0);
    }
    for (const char *name : {"LabelRpmTachimetro", "EditRpmTachimetro"})
        if (QWidget *c = w(name))
            c->setVisible(false);
    // 20. The live packet instead of the identification poll.
    m_dm.SetPollDescriptor(1);
    m_dm.SetTimerIOEnabled(false);
    TimerDati->start();
    unsetCursor();
}

// The check boxes that show a flag of the flag words wherever they stand
// (under the showing's guard: setting them writes nothing).
void TFormConfig::ShowFlagChecks()
{
    auto button = [this](const char *name) { return Named<QAbstractButton>(name); };
    const struct {
        const char *name;
        int word, bit;
    } checks[] = {{"CheckTempRiduttore", 1, 8},
                  {"CheckTempGas", 1, 9},
                  {"CheckTempMotore", 1, 10},
                  {"CheckAzzeraErroriObd", 2, 4},
                  {"CheckAzzeraBlackListObd", 2, 7},
                  {"CheckAdattativita", 1, 25},
                  {"CheckTagliaExtraIniettate", 2, 0},
                  {"CheckPartenzaGasCaldo", 2, 1},
                  {"CheckValvetronik", 2, 2},
                  {"CheckStartAndStop", 2, 12},
                  {"CheckMultiAir", 2, 3},
                  {"CheckRiscaldamentoIniettori", 2, 6}};
    for (const auto &c : checks)
        if (auto *b = button(c.name))
            b->setChecked(c.word == 1 ? m_dm.GetGeneralFlag(c.bit) : m_dm.GetGeneralFlag2(c.bit));
}

// What the image holds, on every control of the active page and on the flag
// check boxes, without writing anything back.
void TFormConfig::ShowStoredState()
{
    {
        const bool was = State.FillingControls;
        State.FillingControls = true;
        ShowFlagChecks();
        State.FillingControls = was;
    }
    if (TConfigPageBase *page = ActivePage())
        page->TabShow();
}

bool TFormConfig::FormCloseQuery()
{
    // The question of a page change (text 300, No the default); Yes ends the
    // engine-temperature sensor edit first.
    return pagehandlers::AllowPageChange(PageScreen());
}

void TFormConfig::FormClose()
{
    TimerDati->stop();
    EndSequenceAcquisitionOnClose();
    m_dm.SetPollDescriptor(m_dm.IdentificationDescriptor());
    m_dm.SetTimerIOEnabled(true);
    if (OnClosed)
        OnClosed();
}

void TFormConfig::FormKeyDown(int key)
{
    if (key == Qt::Key_Escape)
        close();
}

void TFormConfig::showEvent(QShowEvent *event)
{
    screenevents::Show(*this, event, [this, event] { QWidget::showEvent(event); });
}

void TFormConfig::closeEvent(QCloseEvent *event)
{
    screenevents::Close(*this, event);
}

void TFormConfig::keyPressEvent(QKeyEvent *event)
{
    screenevents::KeyPress(*this, event, [this, event] { QWidget::keyPressEvent(event); });
}

void TFormConfig::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (PanelBarra && PageTabBar) {
        screenevents::AlignFrame(this, PanelButton, PanelBarra);
        UpdatePageTabs();
    }
    FormResize();
}

// ---- FormResize --------------------------------------------------------------

void TFormConfig::FormResize()
{
    auto grid = [this](const char *name) { return Named<QevDrawGrid>(name); };
    auto w = [this](const char *name) { return Named<QWidget>(name); };
    auto widthOf = [&w](const char *name, double f) {
        QWidget *c = w(name);
        return c ? int(c->width() * f) : 0;
    };
    const int kCols = m_dm.GetKMapColCount(), kRows = m_dm.GetKMapRowCount();

    // The emission grids share their columns: an axis column wide enough for
    // "10.000" and the row captions at the zoom shown, the others across the
    // panel.
    constexpr double kEmissionsWidth = 0.96;
    const int kEmissionsAxis = ScaledDesignPixels(46);
    for (const char *corner : {"PanelLabelEmissioni", "PanelLabelDelay"})
        if (QWidget *c = w(corner))
            c->resize(kEmissionsAxis, c->height());
    QevDrawGrid *emissions = grid("DrawGridEmissioni");
    if (emissions) {
        emissions->SetColCount(13);
        emissions->SetRowCount(5);
        setWidth(emissions, widthOf("PanelMappaEmissioni", kEmissionsWidth));
        fitCellsWithAxis(emissions, kEmissionsAxis);
    }
    if (QevDrawGrid *k = grid("DrawGridK")) {
        k->SetColCount(kCols + 1);
        k->SetRowCount(kRows + 1);
        setWidth(k, widthOf("PanelImageMappa", 0.92));
        const int cols = k->ColCount();
        int first = k->ColWidth(0);
        if (TPanelImage *corner = PanelLabelMappa; corner && corner->parentWidget() == k->parentWidget())
            first = std::max(1, corner->x() + corner->width() - k->x());
        // A map of one column has only its axis column: no division by zero.
        // Every cell is followed by its grid line.
        const int line = k->GridLineWidth();
        const int colWidth = cols > 1 ? std::max(1, (k->ClientWidth() - first - cols * line) / (cols - 1)) : 1;
        k->SetDefaultColWidth(colWidth);
        k->FitRowsToClient();
        k->SetColWidth(0, first);
        k->SetClientWidth(first + (cols - 1) * colWidth + cols * line);
    }
    // The autocalibration page's K maps, with their axis column under their caption.
    if (TTabAutocalibrazione *a = TabAutocalibrazione) {
        LayoutMapGridWithAxis(a->DrawGridKAutocal, a->PanelLabelMappaKAutocal, kCols + 1, kRows + 1);
        LayoutMapGridWithAxis(a->DrawGridDiffK, a->PanelLabelMappaDiffK, kCols + 1, kRows + 1);
    }
    for (const char *name : {"DrawGridTempGas", "DrawGridTempRid"})
        if (QevDrawGrid *g = grid(name)) {
            setWidth(g, widthOf("PanelImageCorrezioni", 0.8));
            fitCells(g);
        }
    if (QevDrawGrid *g = grid("DrawGridSplitFuel"))
        fitCells(g);
    QevDrawGrid *difMax = grid("DrawGridDifMaxLevel");
    for (QevDrawGrid *g : {difMax, grid("DrawGridAnticipo")}) {
        if (!g)
            continue;
        g->SetColCount(13);
        g->SetRowCount(1);
        setWidth(g, widthOf("PanelMappaEmissioni", kEmissionsWidth));
        const int rowHeight = g->DefaultRowHeight();
        fitCellsWithAxis(g, kEmissionsAxis);
        g->SetDefaultRowHeight(rowHeight);
        g->SetClientSize(g->ClientWidth(), rowHeight + g->GridLineWidth());
    }
    if (emissions && difMax)
        difMax->move(difMax->x(), emissions->y() + emissions->height());
    if (QevDrawGrid *advance = grid("DrawGridAnticipo"); advance && emissions) {
        QWidget *above = difMax && !difMax->isHidden() ? static_cast<QWidget *>(difMax) : emissions;
        advance->move(advance->x(), above->y() + above->height());
    }
    if (QevDrawGrid *g = grid("DrawGridDelay")) {
        setWidth(g, widthOf("PanelMappaEmissioni", kEmissionsWidth));
        const int rowHeight = g->DefaultRowHeight();
        fitCellsWithAxis(g, kEmissionsAxis);
        g->SetDefaultRowHeight(rowHeight);
        g->SetClientSize(g->ClientWidth(), (rowHeight + g->GridLineWidth()) * g->RowCount());
    }
    if (QevDrawGrid *g = grid("DrawGridFiltro")) {
        g->SetColCount(kCols + 1);
        g->SetRowCount(kRows + 1);
        setWidth(g, widthOf("PanelImageFiltro", 0.95));
        fitCells(g);
    }
    if (QevDrawGrid *g = grid("DrawGridSgancio")) {
        g->SetColCount(kCols + 1);
        setWidth(g, widthOf("PanelImageFiltro", 0.95));
        fitCells(g);
    }
    if (QevDrawGrid *g = grid("DrawGridPressDiff")) {
        setWidth(g, widthOf("PanelImageCorrezioni", 0.97));
        fitCells(g);
    }
    if (QevDrawGrid *g = grid("DrawGridPressColl")) {
        setWidth(g, widthOf("PanelPressioni", 0.97));
        fitCells(g);
    }
    if (QevDrawGrid *g = grid("DrawGridTemp"); g && TabTemp) {
        setWidth(g, int(TabTemp->width() * 0.675));
        const int cols = std::max(1, g->ColCount());
        g->SetDefaultColWidth(std::max(1, g->ClientWidth() / cols - 1));
        g->SetClientWidth((g->DefaultColWidth() + 1) * cols);
        g->move(int(TabTemp->width() * 0.09), g->y());
        if (QWidget *l = w("LabelInstr"))
            l->move(int(TabTemp->width() * 0.81), l->y());
    }
    if (QevDrawGrid *g = grid("DrawGridVariatore")) {
        g->SetRowCount(m_dm.VariatorMapPresent() ? 6 : 2);
        QWidget *cell = w("ImageCellTemp");
        if (cell && cell->height() > 0)
            g->SetClientHeight(g->RowCount() * cell->height());
        fitCells(g);
    }
    if (QevDrawGrid *g = grid("DrawGridTest"); g && TabTest) {
        setWidth(g, int(TabTest->width() * 0.85));
        fitCells(g);
        g->move(width() * 30 / 800, g->y());
    }
}
