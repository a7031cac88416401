// The liquid-injection screen in the user's language: captions, lists, unit
// labels, the grids' dialog texts and the texts kept for later
// (UnitTextTable). Most captions are set through tables of design names; a
// name that is not found is kept in TranslationMisses (the tests expect none).
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>

#include "ButtonImage.h"
#include "ConfigLiqInj.h"
#include "GridReference.h"
#include "KeyComboBox.h"
#include "LiqLists.h"
#include "ModMappa.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevGrid.h"
#include "QevLabel.h"
#include "StatusBarKit.h"
#include "TabPompaLpi.h"
#include "Translator.h"
#include "ValueEditEx.h"
#include "iodata.h"

using liq::TLiqPage;

namespace {

// One row ties a widget's object name to a translator id. The name is looked up at run time with
// findChild, so a renamed widget still compiles and shows up only as an entry in
// m_translationMisses.
struct TNamedText {
    const char *name;
    int textId;
};

// Captions of labels, check boxes, radio buttons, group boxes and picture
// buttons, by design name.
constexpr TNamedText kCaptions[] = {
    // CAMBIO
    {"LabelCarburante", 131},
    {"LabelTipoIniettore", 132},
    {"LabelRiduttore", 532},
    {"LabelSegnaleGiri", 121},
    {"LabelCilindri", 124},
    {"LabelAccensione", 133},
    {"LabelTitleNoteConfig", 575},
    {"CheckTagliaExtraIniettate", 717},
    {"LabelRitardoPassGas", 1046},
    {"LabelPartenzeEmergenza", 826},
    {"ButtonReset", 147},
    {"LabelRedAttention", 626},
    {"LabelAttention", 627},
    {"ButtonPartenze", 870},
    {"LabelNameIniettore", 1140},
    // LAMBDA
    {"LabelTipoLambda", 581},
    {"LabelNumeroSonde", 582},
    {"LabelCorrBancata2", 541},
    {"LabelRitardoLambda", 155},
    {"LabelRifLambda", 156},
    {"LabelRifSupCalda", 157},
    {"LabelRifInfCalda", 158},
    {"LabelRifSupFredda", 159},
    {"LabelRifInfFredda", 160},
    {"LabelTempoSondaFredda", 161},
    // MODIFICA CALIBR
    {"LabelArricchimento", 555},
    {"CheckExtraInj", 556},
    {"LabelRiconoscimentoExtrainiettate", 968},
    // SENSORI
    {"ButtonAccetta", 110},
    {"LabelSensoreLivello", 163},
    {"CheckTempRiduttore", 365},
    {"CheckTempGas", 366},
    {"GroupParametriTemp", 368},
    {"GroupCaratteristicaTemp", 369},
    {"LabelInstr", 370},
    {"ButtonNuoviParametri", 375},
    {"ButtonAccettaParametriTemp", 1017},
    {"LabelOffsetDiff", 330},
    {"LabelPendenzaDiff", 331},
    {"GroupSensorePressione", 534},
    {"LabelCommutatore", 562},
    {"LabelSensore1", 170},
    {"LabelSensore2", 171},
    {"LabelSensore3", 172},
    {"LabelSensore4", 173},
    {"LabelLivelloAD", 533},
    {"LabelRPullUp", 1118},
    {"LabelDeltaT", 1119},
    {"LabelTMin", 1120},
    {"LabelTMax", 1121},
    // PRESSIONE
    {"LabelTipoMisuratorePressione", 412},
    {"LabelTipoPressioneMisurata", 415},
    {"LabelTipoMap", 326},
    {"RadioMapInterno", 327},
    {"RadioMapEsterno", 328},
    {"GroupParametri", 329},
    {"ButtonRicercaParametri", 332},
    {"ButtonAnnullaRicerca", 81},
    // INIETTORI
    {"LabelTInjBenzMaxPerCambio", 196},
    {"LabelTempoMaxCorr", 179},
    {"LabelTempoInterSpegnimento", 181},
    {"LabelCorrenteCutoff", 1091},
    {"LabelImpedenzaIniettori", 182},
    {"LabelValPercHoldingCurrent", 183},
    {"LabelCorrente", 184},
    {"CheckTempoMaxCorrente", 188},
    {"LabelTAperturaInj", 186},
    {"LabelAperturaExtra", 488},
    {"LabelTMaxExtraInjBenz", 489},
    {"LabelTChiusuraInj", 187},
    {"LabelSafeDelay", 189},
    {"CheckIniezioneContinua", 500},
    {"LabelIniezioneContinua", 501},
    // BENZINA
    {"CheckModificaSequenza", 588},
    {"LabelSequenzaBenzina", 579},
    {"CheckIstantaneo", 602},
    {"CheckGoToPetrolWhenTGasMin", 828},
    {"CheckDryrunProtectionEnable", 1053},
    // MODIFICA CALIBR, OBD
    {"CheckAdattativita", 632},
    {"CheckAzzeraErroriObd", 712},
    {"CheckAzzeraBlackListObd", 816},
    {"CheckBloccoAdattativitaAlMinimo", 954},
    {"LabelTipoObd", 706},
    {"LabelTipoCorrettori", 707},
    {"RadioAdattaDiritti", 708},
    {"RadioAdattaInvertiti", 709},
    {"LabelAdattaNota1", 710},
    {"LabelAdattaNota2", 711},
    {"LabelSogliaGiriPerAdattativita", 976},
    {"LabelCurrObdConnectionType", 987},
    // CORREZIONI
    {"LabelTempoMortoBenz", 318},
    {"LabelTempoMortoGas", 319},
    {"LabelExtraIniettate", 547},
    {"LabelExtraIniettate2", 548},
    {"LabelInjGeneralFactor", 1068},
    {"LabelOffsetVBatt", 1069},
    {"LabelColdCrankingFuelFactor", 1101},
    // status bar
    {"LabelStatusObd", 704},
    {"LabCutoff", 211},
    // FILTRO and MAPPA
    {"LabelMappaFiltroBenzina", 695},
    {"LabelTInjSup22", 1130},
    {"LabelCorrSlow", 623},
    {"LabelCorrFast", 624},
    {"ButtonAzzeraMappa", 644},
    // POMPA LPI
    {"LabelControlloPwmPompa", 1070},
    {"CheckReleStaccoPompaBenz", 1075},
    // FLEX FUEL
    {"LabelFlexFuel", 1122},
};

// Caption labels of value editors (EditLabel) and of live labels (ChildLabel).
constexpr TNamedText kFieldCaptions[] = {
    {"EditGiriMinPassGas", 1047},
    {"EditGiriMaxPassGas", 1048},
    {"EditPressMinPassGas", 1049},
    {"EditPressMaxPassGas", 1050},
    {"EditDeltaPressione", 1054},
    {"EditIntervalloCampPress", 1055},
    {"EditNumIntervalliPressDrop", 1056},
    {"EditLevSensThres", 1057},
    {"EditPeriodTimeRetGas", 1058},
    {"EditMaxRetDryRun", 1059},
    {"EditTempoRitornoDef", 1060},
    {"EditRitornoForzatoBenz", 1061},
    {"EditGiriMinFunzGas", 1062},
    {"EditGiriMaxFunzGas", 1063},
    {"EditPressMaxRetGas", 1064},
    {"EditPressMinRetGas", 1065},
    {"EditRitardoRitornoBenz", 1066},
    {"EditTempSpegnimentoReleGas", 1067},
    {"EditIsteresiGiri", 1093},
    {"EditIsteresiPress", 1094},
    {"EditTimeEmergStartInj", 1102},
    {"EditTempoAccensionePompa", 1071},
    {"EditInitPwmAccPompa", 1072},
    {"EditPwmAccPompa", 1073},
    {"EditGradinoTempAccPompa", 1074},
    {"EditPeriodoTOnPompaBenz", 1076},
    {"EditPeriodoTOffPompaBenz", 1077},
    {"ValueEditEx5", 1152},
    {"ValueEditEx8", 1153},
    {"ValueEditEx14", 1154},
    {"RtLabelLambda", 199},
    {"RtLabelLambda2", 230},
    {"RtLabelGiri", 202},
    {"RtLabelApMot", 203},
    {"RtLabelApMot2", 203},
    {"RtLabelCorrGas", 633},
    {"RtLabelTempRid", 209},
    {"RtLabelBatteria", 1051},
    {"RtLabelPress", 299},
    {"RtLabelApMotBenz", 206},
    {"RtLabelApMot2Benz", 206},
};

// UnitTextTable: slot and text id.
constexpr struct {
    // Index into UnitTextTable. The label tables below refer to this slot and not to the text id:
    // slot 7 receives text 117, and EditTempoMortoBenz then shows whatever slot 7 holds.
    int slot;
    int textId;
} kUnitSlots[] = {{0, 112}, {1, 113}, {2, 1031},  {3, 114},   {4, 115},   {5, 1032},
                  {7, 117}, {8, 118}, {10, 1040}, {11, 1041}, {12, 1042}, {13, 1043}};
// These slots do not overlap those of kUnitSlots, so the two fill loops cannot overwrite each
// other. Slot 27 has no row because TranslateForm empties it by itself.
constexpr struct {
    int slot;
    int textId;
} kKeptSlots[] = {{14, 218}, {21, 418}, {22, 936}, {23, 419}, {24, 420}, {25, 535}, {26, 536},
                  {28, 300}, {35, 43},  {36, 46},  {37, 52},  {40, 643}, {47, 517}, {48, 518},
                  {49, 596}, {50, 519}, {51, 980}, {52, 981}, {53, 589}, {54, 590}, {55, 591},
                  {56, 592}, {57, 593}, {58, 594}, {59, 808}, {60, 809}, {61, 838}, {62, 839}};

// Unit labels of numeric edits and value editors, by UnitTextTable slot.
constexpr struct {
    const char *name;
    // Must be a slot that kUnitSlots fills, since the label is copied from UnitTextTable without a
    // check for an empty text.
    int slot;
} kUnitLabels[] = {
    {"EditRiconoscimentoExtrainiettate", 7},
    {"EditTempoMortoBenz", 7},
    {"EditTempoMortoGas", 7},
    {"EditTempoBenzExtra", 7},
    {"EditTempoGasExtra", 7},
    {"EditTempoExtrainiettate", 7},
    {"EditRiduttore", 4},
    {"EditPressMinPassGas", 10},
    {"EditPressMaxPassGas", 10},
    {"EditDeltaPressione", 10},
    {"EditPressMinRetGas", 10},
    {"EditPressMaxRetGas", 10},
    {"EditIsteresiPress", 10},
    {"EditDeltaT", 1},
    {"EditTMax", 1},
    {"EditTMin", 1},
    {"EditRitardoLbd", 3},
    {"EditSondaFredda", 3},
    {"EditRifLambda", 0},
    {"EditRifSupFredda", 0},
    {"EditRifInfFredda", 0},
    {"EditRifSupCalda", 0},
    {"EditRifInfCalda", 0},
};

// Axis unit labels of the grids.
constexpr struct {
    const char *name;
    int slot;
} kAxisLabels[] = {{"LabelRifControlloPwmPompa", 7}, {"LabelRifInjGeneralFactor", 7},
                   {"LabelRefTempiMap", 7},          {"LabelRifOffsetVBatt", 0},
                   {"LabelRefRitardoCambio", 1},     {"LabelRifColdCrankingFuelFactor", 1},
                   {"LabelRefPressMap", 4}};

// Replaces the whole list and leaves nothing selected, so a caller that needs a selection has to
// set it again afterwards. The objects list may be shorter than the texts; entries beyond its end
// simply carry no data.
void setComboItems(QComboBox *combo, const QStringList &texts, const QList<int> &objects = {})
{
    // Holds until the function returns. Without it the clearing, the first insertion and the final
    // reset could each raise an index change, and a connected handler would take the refill for a
    // choice by the user.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (int i = 0; i < texts.size(); ++i) {
        // A negative object means no user data at all, so currentData() is then an invalid
        // QVariant and not -1. With three texts and the objects {5, -1}, the first entry carries 5
        // and the other two carry nothing.
        if (i < objects.size() && objects[i] >= 0)
            combo->addItem(texts[i], objects[i]);
        else
            combo->addItem(texts[i]);
    }
    // Qt selects the first entry when one is added to an empty combo box, so the empty selection
    // has to be restored at the end.
    combo->setCurrentIndex(-1);
}

}  // namespace

// Gives the fallback in three cases: there is no translator, it has no language loaded, or the
// text it returns is empty. An empty translation therefore can't be told from an absent one.
QString TFormConfigLiqInj::Text(int id, const QString &fallback) const
{
    TTranslator *t = m_dm.Translator();
    const QString text = t && t->IsLoaded() ? t->GetString(id) : QString();
    return text.isEmpty() ? fallback : text;
}

namespace {

// Turns the list rules' items into combo entries, keeping each text and its object at the same
// position. The selection is lost, as with every setComboItems call.
void fillItems(const TFormConfigLiqInj &form, QComboBox *combo, const QList<TConfigListItem> &items)
{
    QStringList texts;
    QList<int> objects;
    for (const TConfigListItem &item : items) {
        // Id 0 counts as a translatable text; only a negative id makes the item's own text appear
        // untranslated. A text that can't be found shows as its number, so id 131 would read
        // "131".
        texts << (item.textId >= 0 ? form.Text(item.textId, QString::number(item.textId)) : item.text);
        objects << item.object;
    }
    setComboItems(combo, texts, objects);
}

// Reduces the personalisation to what the level sensor list depends on: three feature bits and,
// for one of them, a code.
TConfigEdition editionOf(const TPersonalisation &pers)
{
    TConfigEdition edition;
    // Only these three bits are copied. With 0x4 and 0x100 set in the personalisation the loop
    // adds 0x104, and a feature outside the list has no effect until its mask is added here.
    for (uint32_t mask : {0x4u, 0x100u, 0x800000u})
        if (pers.HasPersFeature(mask))
            edition.features |= mask;
    // Asks the edition and not the personalisation, so it must come after the loop. Without the
    // 0x800000 feature the code is 0, whatever sub-client code is stored.
    edition.code = edition.has(0x800000) ? int(pers.GetSubCliCode()) : 0;
    return edition;
}

}  // namespace

// Uses the list meant for showing the screen, which also depends on the ECU sub-version.
// TranslateForm fills the same combo from another rule, so calling it later replaces this list,
// and either call clears the selection.
void TFormConfigLiqInj::FillCylinderList()
{
    fillItems(
        *this, TabCambio->ComboCilindri,
        liqlists::CylinderItemsAtShow(m_dm.GetEcuModelCode(), m_dm.GetEcuSubVersion(), m_dm.HasTwoCylinderOptions()));
}

// Also called by TranslateForm, so a change of language and a change of ECU model lead to the same
// entries. The selection has to be restored by the caller.
void TFormConfigLiqInj::FillLambdaTypeList()
{
    fillItems(*this, TabLambda->ComboTipoLambda,
              configlists::LambdaTypeItems(m_dm.GetEcuModelCode(), m_dm.GetEcuSubVersion()));
}

// The entries depend on the ECU model, the Corvela sensor option and the edition, so the list has
// to be filled again when one of them changes. The selection is cleared here too.
void TFormConfigLiqInj::FillLevelSensorList()
{
    fillItems(*this, TabSensore->ComboSensore,
              liqlists::LevelSensorItems(m_dm.GetEcuModelCode(), m_dm.HasCorvelaLevelSensor(),
                                         editionOf(m_dm.Personalisation())));
}

// The order matters: UnitTextTable is filled first, because the unit labels, axis labels and fixed
// texts further down are copied from it. The status bar, the pages and the page buttons must
// already exist, as they are used without a null check. Every list filled here ends up with no
// selection.
void TFormConfigLiqInj::TranslateForm()
{
    // Cleared before the early return, so the misses describe the latest call only. An empty list
    // can also mean that no language was loaded and nothing was looked up.
    m_translationMisses.clear();
    TTranslator *tr = m_dm.Translator();
    // Without a loaded language the form keeps the captions, lists and units it has, and the page
    // tabs are not updated either.
    if (!tr || !tr->IsLoaded())
        return;
    // The id itself is the fallback, so a text absent from the language is visible on the screen
    // as a number instead of an empty caption.
    const auto text = [this](int id) { return Text(id, QString::number(id)); };
    const auto miss = [this](const char *name) { m_translationMisses << QString::fromLatin1(name); };

    // 1. Sheets (FLEX FUEL and POMPA LPI keep theirs) and page buttons.
    static constexpr struct {
        TLiqPage page;
        int textId;
    } sheets[] = {{TLiqPage::Cambio, 87},        {TLiqPage::Lambda, 88},     {TLiqPage::Sensore, 89},
                  {TLiqPage::KCoefficienti, 92}, {TLiqPage::Correzioni, 93}, {TLiqPage::Benzina, 97},
                  {TLiqPage::AutoTar, 96},       {TLiqPage::Pressione, 90},  {TLiqPage::FiltroBenzina, 465},
                  {TLiqPage::Iniezione, 94},     {TLiqPage::Test, 98}};
    for (const auto &s : sheets)
        Page(s.page)->SetCaption(text(s.textId));
    // Built anew on each call because it holds pointers to this form's members, while the sheets
    // table holds constants only. A button and its sheet share one id, as with 87 for Cambio, so
    // both always read alike. ButtonPompaLpi is translated although its sheet is not.
    const struct {
        TButtonImage *button;
        int textId;
    } buttons[] = {{ButtonCambio, 87},     {ButtonLambda, 88},     {ButtonSensori, 89},
                   {ButtonMappa, 92},      {ButtonBenzina, 97},    {ButtonModifica, 96},
                   {ButtonCorrezioni, 93}, {ButtonPompaLpi, 1052}, {ButtonIniettori, 94}};
    for (const auto &b : buttons)
        b.button->SetCaption(text(b.textId));

    // 2, 19. The kept texts.
    for (const auto &s : kUnitSlots)
        UnitTextTable[s.slot] = text(s.textId);
    for (const auto &s : kKeptSlots)
        UnitTextTable[s.slot] = text(s.textId);
    // Slot 27 has no text id; clearing it makes sure nothing from before this call stays in it.
    UnitTextTable[27].clear();
    BreakpointOrderMessage = text(1078);

    // Captions by name.
    for (const TNamedText &t : kCaptions) {
        // The search goes through all descendants, so widgets on the pages are found too, and it
        // stops at one match; a design name has to be unique in the form. A null result fails
        // every cast below and ends as a miss, as does a widget of a kind not handled here.
        QWidget *w = findChild<QWidget *>(QString::fromLatin1(t.name));
        if (auto *b = qobject_cast<TButtonImage *>(w))
            b->SetCaption(text(t.textId));
        else if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(text(t.textId));
        else if (auto *a = qobject_cast<QAbstractButton *>(w))
            a->setText(text(t.textId));
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            g->setTitle(text(t.textId));
        else
            miss(t.name);
    }
    for (const TNamedText &t : kFieldCaptions) {
        QWidget *w = findChild<QWidget *>(QString::fromLatin1(t.name));
        // Stays null when the widget is not found, is of another type or has no caption label, so
        // all three cases are reported as the same miss.
        TChildLabel *caption = nullptr;
        if (auto *v = qobject_cast<TValueEditEx *>(w))
            caption = v->EditLabel();
        else if (auto *q = qobject_cast<TQevLabel *>(w))
            caption = q->ChildLabel();
        if (caption)
            caption->SetCaption(text(t.textId));
        else
            miss(t.name);
    }
    // Takes the same lookup as the captions, so a hint without a translation also falls back to
    // its id.
    statusbar::TranslateLedHints(statusbar::LedsOf(*this), text);

    // 3, 21. Unit labels; the units are bar and Celsius again.
    for (const auto &a : kAxisLabels) {
        // The text comes from UnitTextTable and not from the translator, so this loop has to stay
        // after the slots are filled.
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(a.name)))
            l->setText(UnitTextTable[a.slot]);
        else
            miss(a.name);
    }
    for (const auto &u : kUnitLabels) {
        QWidget *w = findChild<QWidget *>(QString::fromLatin1(u.name));
        // The unit belongs to the editor's frame, which both editor types offer; they are cast
        // separately because each is reached through its own class.
        if (auto *e = qobject_cast<TNumericEdit *>(w))
            e->Frame()->SetUnitText(UnitTextTable[u.slot]);
        else if (auto *v = qobject_cast<TValueEditEx *>(w))
            v->Frame()->SetUnitText(UnitTextTable[u.slot]);
        else
            miss(u.name);
    }
    // The labels have just been given their default texts, so the recorded units must go back with
    // them. If they kept another unit, the form would believe its labels already show it. Code
    // that displays other units has to apply them again after this call.
    CaptionPressureUnit = muBar;
    CaptionTemperatureUnit = muCelsius;

    // 4. The fixed text of the status bar's live labels.
    for (TPanelImage *panel : PanelBarra->findChildren<TPanelImage *>(QString(), Qt::FindDirectChildrenOnly))
        for (TQevLabel *l : panel->findChildren<TQevLabel *>(QString(), Qt::FindDirectChildrenOnly))
            l->SetFixedText(UnitTextTable[SlotNotAvailable]);

    // 5, 6. The grids' dialog texts.
    const QStringList cellMessages = {
        QStringLiteral("Caption=") + text(224),     QStringLiteral("ButtonOk=") + text(80),
        QStringLiteral("ButtonCancel=") + text(81), QStringLiteral("GroupMode=") + text(225),
        QStringLiteral("Mode1=") + text(226),       QStringLiteral("Mode2=") + text(228),
        QStringLiteral("Mode3=") + text(227)};
    QStringList referenceMessages;
    // Six texts, 1080 to 1085. Unlike the cell messages they carry no key, so only their order
    // tells them apart.
    for (int id = 1080; id <= 1085; ++id)
        referenceMessages << text(id);
    for (TQevGrid *g : {TabKCoefficienti->DrawGridInjPressureFactor, TabCorrezioni->DrawGridInjGeneralFactor,
                        TabCorrezioni->DrawGridOffsetVBatt, TabPompaLpi->DrawGridControlloPwmPompa}) {
        // The mode texts are deliberately keyed and not in id order: Mode2 is 228 and Mode3 is
        // 227. The cell-change dialog below receives them in the same order.
        g->SetMsgStrings(cellMessages);
        // A grid may have no column references; it is then passed over without a miss.
        if (TGridReference *r = g->ColReferences())
            r->SetMsgStrings(referenceMessages);
    }
    // Of the four grids only this one is also asked for row references.
    if (TGridReference *r = TabKCoefficienti->DrawGridInjPressureFactor->RowReferences())
        r->SetMsgStrings(referenceMessages);

    // 7-11, 14. The lists.
    liq::TTabCambio *c = TabCambio;
    setComboItems(c->ComboCarburante, {text(297), text(298)});
    // The injector names come from the personalisation and are shown as they are, without passing
    // through the translator.
    setComboItems(c->ComboTipoIniettore, configlists::InjectorCatalogueNames(m_dm.Personalisation()));
    setComboItems(c->ComboRiduttore, {QStringLiteral("STD"), QStringLiteral("MP"), QStringLiteral("HP")});
    setComboItems(c->ComboSegnaleGiri, {text(122), text(123)});
    // This list does not take the ECU sub-version into account; FillCylinderList puts the one that
    // does in its place.
    fillItems(*this, c->ComboCilindri,
              liqlists::CylinderItemsAtTranslation(m_dm.GetEcuModelCode(), m_dm.HasTwoCylinderOptions()));
    // The fourth entry reuses text 136 with " 2" added, so it needs no id of its own.
    setComboItems(c->ComboAccensione, {text(134), text(135), text(136), text(136) + QStringLiteral(" 2")});
    FillLambdaTypeList();
    // This feature swaps both probe captions, 822 and 823 in place of 583 and 584. As their ids
    // vary they can't stand in kCaptions, and a label that is not found is skipped without a miss.
    const bool mask2000 = m_dm.Personalisation().HasPersFeature(0x2000);
    if (auto *l = findChild<QLabel *>(QStringLiteral("LabelTipoSonda1")))
        l->setText(text(mask2000 ? 822 : 583));
    if (auto *l = findChild<QLabel *>(QStringLiteral("LabelTipoSonda2")))
        l->setText(text(mask2000 ? 823 : 584));
    const QStringList probes = {text(585), text(586), text(587)};
    setComboItems(TabLambda->ComboSonda1, probes);
    setComboItems(TabLambda->ComboSonda2, probes);
    FillLevelSensorList();
    setComboItems(TabSensore->ComboCommutatore, {text(563), text(564)});
    // The two pressure combos are looked up by name and may be absent, which is not recorded as a
    // miss.
    if (auto *m = findChild<QComboBox *>(QStringLiteral("ComboMisuratorePressione")))
        setComboItems(m, {text(413), text(414)});
    if (auto *m = findChild<QComboBox *>(QStringLiteral("ComboPressioneMisurata")))
        setComboItems(m, {text(416), text(417)});

    // 20. The cell-change dialog.
    CellChangeDialog->SetTexts(text(224), text(225), text(226), text(228), text(227), text(80), text(81));
    // Kept last, when the sheet and button captions have their final texts.
    updatePageTabs();
}
