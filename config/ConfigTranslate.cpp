// TFormConfig: translation of the screen (TranslateForm) and the units of its
// labels (RelabelMeasureUnits). Components are found by their design names, so
// a page's component is translated wherever the page places it.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>

#include "ButtonImage.h"
#include "ConfigLists.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "UnitRelabel.h"
#include "ModMappa.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevLabel.h"
#include "StatusBarKit.h"
#include "Translator.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {

// Writes the screen's texts in the current language and later swaps the unit names when the user's
// units differ. TranslateForm first refills MessageTexts, then sets captions, rebuilds the combo
// lists and writes unit labels in system units, recording those units in CaptionPressureUnit and
// CaptionTemperatureUnit. RelabelMeasureUnits compares the user's units with these two fields and
// replaces only what changed, so it relies on them matching the texts on screen. Components are
// looked up by name and skipped when absent. Rebuilt lists end with no selection, which has to be
// set again afterwards.
struct TNamedText {
    const char *name;
    int id;
};

// Captions by text id, grouped by where the component sits.
const TNamedText kCaptions[] = {
    // Page buttons.
    {"ButtonCambio", 87}, {"ButtonLambda", 88}, {"ButtonSensori", 89}, {"ButtonMappa", 92}, {"ButtonBenzina", 97},
    {"ButtonModifica", 96}, {"ButtonEmissioni", 91}, {"ButtonCorrezioni", 93}, {"ButtonTaratura", 95},
    {"ButtonVariatore", 696}, {"ButtonAutocalibrazione", 872},
    // Grid pop-up menu.
    {"MenuCopia", 107}, {"MenuIncolla", 108}, {"MenuEstendiRadialmenteSelezioneMappa", 938},
    {"MenuEstendiRigaSelezioneMappa", 939}, {"MenuEstendiColonnaSelezioneMappa", 940}, {"MenuUndoMappa", 941},
    // CAMBIO.
    {"LabelCarburante", 131}, {"LabelFullGroup", 924}, {"LabelTipoIniettore", 132}, {"LabelRiduttore", 532},
    {"LabelSegnaleGiri", 121}, {"CheckSegnaleGiri", 121}, {"CheckInjAcquisition", 1005},
    {"LabelRpmTachimetro", 1008}, {"LabelCilindri", 124}, {"LabelAccensione", 133}, {"LabelCambio", 137},
    {"LabelTitleNoteConfig", 575}, {"CheckPartenzaGasCaldo", 713}, {"CheckValvetronik", 714},
    {"CheckStartAndStop", 834}, {"CheckMultiAir", 716}, {"LabelTAriaPerCambioBaf", 988},
    {"LabelTMotorePerCambioBaf", 989}, {"LabelRitardoCambioObdBaf", 990}, {"LabelTAriaObdBaf", 1003},
    {"LabelTMotoreObdBaf", 1004}, {"LabelTempRiduttore", 146}, {"LabelTempGasCambio", 144},
    {"LabelGiriCambio", 141}, {"LabelRitardoCambio", 142}, {"LabelSovrapposizione", 143}, {"LabelCicchetto", 509},
    {"CheckTempGasBassa", 805}, {"LabelPartenzeEmergenza", 826}, {"LabelIstantaneo", 842}, {"ButtonReset", 147},
    {"LabelRedAttention", 626}, {"LabelAttention", 627}, {"ButtonPartenze", 870}, {"LabelAvviamento", 810},
    {"LabelMin", 811}, {"LabelMax", 812}, {"LabelTemperaturaMonofuel", 813}, {"LabelIniettateMonofuel", 814},
    {"LabelTempoMonofuel", 815},
    {"LabelNameIniettore", 1140}, {"LabelCodeIniettore", 1141},
    // LAMBDA (the probe labels depend on the edition, below).
    {"LabelTipoLambda", 581}, {"LabelNumeroSonde", 582}, {"LabelCorrBancata2", 541}, {"LabelRitardoLambda", 155},
    {"LabelRifLambda", 156}, {"LabelRifSupCalda", 157}, {"LabelRifInfCalda", 158}, {"LabelRifSupFredda", 159},
    {"LabelRifInfFredda", 160}, {"LabelTempoSondaFredda", 161},
    // EMISSIONI.
    {"LabelNotaEmiss", 460}, {"LabelLivelloAnteriore", 586}, {"LabelLivelloPosteriore", 587},
    {"LabelLivEmulAlto", 176}, {"LabelLivEmulBasso", 177}, {"LabelRitardoGiriEmulazione", 357},
    {"LabelSmagrRientroCutoff", 359}, {"LabelNumeroIniettateSmagr", 360}, {"LabelGiriTempoCutoff", 830},
    {"LabelGiriCutoff", 831}, {"LabelTempoCutoff", 832}, {"LabelEmissioni", 353}, {"LabEmissioni", 354},
    {"LabelIntervalloBenzina", 636}, {"LabPetrolRangeStart", 637}, {"LabPetrolRangeStop", 638},
    {"LabelOxigen", 625},
    {"LabelLivEmulStabilizzato", 1126}, {"LabelLivEmulCutoff", 1125}, {"LabelChangeOver", 1113},
    {"LabelChangeOverSim", 1114}, {"LabelChangeOverReal", 1115}, {"LabelLambdaMax", 1123},
    {"LabelLambdaOffset", 1124}, {"LabelTempIntervallo", 372}, {"PanelLabelDelay", 1151},
    // SENSORI.
    {"ButtonAccetta", 110}, {"LabelCorrBancata2KX46", 541}, {"LabelSensoreLivello", 163},
    {"LabelSensorePressione", 534}, {"LabelOffsetDiff", 330}, {"LabelPendenzaDiff", 331}, {"LabelSensoreMap", 840},
    {"LabelOffset", 330}, {"LabelPendenza", 331}, {"LabelTipoTempGas", 363}, {"LabelTipoTempMot", 364},
    {"CheckCompensazioneAutoPressGas", 977}, {"CheckElettrovalvole", 565}, {"CheckPosteriore", 597},
    {"CheckRiscaldamentoIniettori", 804}, {"LabelRitardoAttivazioneIniettori", 827},
    {"LabelPiccoRiscaldamento", 836}, {"LabelPeriodoRiscaldamento", 837}, {"LabelVariatore", 609},
    {"CheckVariatore", 641}, {"CheckSvuotamentoSerbatoio", 949}, {"LabelCommutatore", 562},
    {"CheckRitornoBenzina", 167}, {"LabelRitornoBenzina", 168}, {"LabelBassaPressione", 833},
    {"LabelHighTemp", 869}, {"LabelSensore1", 170}, {"LabelSensore2", 171}, {"LabelSensore3", 172},
    {"LabelSensore4", 173}, {"LabelLivelloAD", 533},
    // VARIATORE.
    {"CheckVariatore2", 641}, {"LabelMappaVariatore", 699},
    // PRESSIONE.
    {"LabelTipoMisuratorePressione", 412}, {"LabelTipoPressioneMisurata", 415}, {"LabelTipoMap", 326},
    {"RadioMapInterno", 327}, {"RadioMapEsterno", 328}, {"GroupParametri", 329}, {"ButtonRicercaParametri", 332},
    {"ButtonAnnullaRicerca", 81},
    // TEMPERATURA.
    {"CheckTempRiduttore", 365}, {"CheckTempGas", 366}, {"CheckTempMotore", 367}, {"LabelParametriTemp", 368},
    {"LabelCaratteristicaTemp", 369}, {"LabelInstr", 370}, {"ButtonNuoviParametri", 375},
    {"LabelRPullUp", 1118}, {"LabelDeltaT", 1119}, {"LabelTMin", 1120}, {"LabelTMax", 1121},
    // INIETTORI.
    {"LabelTInjBenzMaxPerCambio", 196}, {"LabelTempoMaxCorr", 179}, {"LabelTempoInterSpegnimento", 181},
    {"LabelImpedenzaIniettori", 182}, {"LabelValPercHoldingCurrent", 183}, {"LabelCorrente", 184},
    {"CheckTempoMaxCorrente", 188}, {"LabelTAperturaInj", 186}, {"LabelAperturaExtra", 488},
    {"LabelTMaxExtraInjBenz", 489}, {"LabelTChiusuraInj", 187}, {"LabelSafeDelay", 189},
    {"CheckIniezioneContinua", 500}, {"LabelIniezioneContinua", 501},
    {"LabelTitleCorrente", 1134}, {"LabelCorrenteCutoff", 1116}, {"LabelParamInj", 1129}, {"LabelTitleTempi", 1138},
    {"LabelTitleIniezioneContinua", 1135},
    // MODIFICA CALIBR.
    {"CheckTagliaExtraIniettate", 717}, {"LabelSmagrimento", 516}, {"LabelArricchimento", 555}, {"CheckExtraInj", 556},
    {"LabelRiconoscimentoExtrainiettate", 968}, {"CheckAdattativita", 632}, {"CheckAzzeraErroriObd", 712},
    {"CheckAzzeraBlackListObd", 816}, {"CheckBloccoAdattativitaAlMinimo", 954}, {"LabelTipoObd", 706},
    {"LabelTipoCorrettori", 707}, {"RadioAdattaDiritti", 708}, {"LabelAdattaNota1", 710},
    {"RadioAdattaInvertiti", 709}, {"LabelAdattaNota2", 711}, {"LabelSogliaGiriPerAdattativita", 976},
    {"LabelCurrObdConnectionType", 987}, {"LabelCarbCorr", 453}, {"LabelCorrMinimo", 454},
    {"LabelCorrFuoriMinimo", 455}, {"LabelCorrCarbMinimo", 456}, {"LabelCorrCarbBasso", 457},
    {"LabelCorrCarbMedio", 458}, {"LabelCorrCarbMassimo", 459},
    // VARIE.
    {"LabelSafetyTime", 185}, {"LabelTempTaratura", 193}, {"LabelGiriAutotaratura", 197},
    {"LabelScartoMinFuoriMin", 194}, {"LabelScartoMinAlMin", 195}, {"LabelTInjDefault", 450},
    {"LabelMinUgelli", 971}, {"LabelMaxUgelli", 972},
    {"LabelTitleTaratura", 1136}, {"LabelTitleTaraturaFull", 1137}, {"LabelDeltaK", 1117},
    {"LabelNumControlli", 1127}, {"LabelNumControlliOk", 1128},
    // MAPPA.
    {"PanelLabelMappa", 803}, {"CheckColor", 806}, {"ButtonModificaRifTar", 305}, {"LabelCorrSlow", 623},
    {"LabelCorrFast", 624}, {"RadioMappaCal", 1002}, {"RadioAdatta", 1001}, {"ButtonAzzeraMappa", 644},
    // CORREZIONI.
    {"LabelRiferimentiRid", 312}, {"LabelRiferimentiGas", 313}, {"LabelCorrezioniPressione", 316},
    {"LabelCorrezioniPressioneColl", 515}, {"LabelTempoMortoBenz", 318}, {"LabelTempoMortoGas", 319},
    {"LabelExtraIniettate", 547}, {"LabelExtraIniettate2", 548},
    // BENZINA.
    {"CheckModificaSequenza", 588}, {"LabelSequenzaBenzina", 579}, {"CheckIstantaneo", 602},
    {"CheckGoToPetrolWhenTGasMin", 828}, {"LabelMinimoBenzina", 570}, {"RadioGas", 576}, {"RadioRientro", 577},
    {"RadioBenzina", 578}, {"LabelGiriMinimoPerBenzina", 572}, {"CheckParzializza", 571},
    {"RadioGasAltiGiri", 576}, {"RadioContributoAltiGiri", 616}, {"RadioBenzinaAltiGiri", 578},
    {"LabelGiriPerBenzina", 573}, {"LabelTempiBenzina", 574}, {"LabelTempoBenzina1", 617},
    {"LabelRpmRangeStart", 639}, {"LabelRpmRangeStop", 640}, {"CheckSplitFuel", 818}, {"LabelRifSplitFuel", 819},
    {"LabelCoeffSplitFuel", 820}, {"LabelRpmForSplitFuel", 821}, {"LabelTempoBenzinaCutOffDefBaf", 991},
    {"CheckRetropassaggioBenzinaMilOn", 992}, {"CheckRetropassaggioSelettivoBenzinaMilOn", 993},
    {"ButtonBafErrorsHandling", 994},
    // FILTRO, TEST, FLEX FUEL.
    {"LabelMappaFiltroBenzina", 695}, {"LabelTInjSup22", 1130}, {"LabelRiccoForzato", 361}, {"LabelTitleTest", 1139},
    {"LabelTestWord", 1131}, {"LabelTestByte", 1132}, {"LabelTestTempo", 1133}, {"LabelFlexFuel", 1122},
    // AUTOCALIBRAZIONE.
    {"PanelLabelMappaKAutocal", 803}, {"ButtonAutocalOverlay", 873}, {"PanelStatoAutocalibrazione", 874},
    {"PanelLabelPetrolMap", 882}, {"PanelLabelPetrolNum", 882}, {"LabelSogliaGiriPerInterpolS", 958},
    {"ButtonAdAutoCalOverlay", 873}, {"ButtonAdAutocalRestart", 966}, {"ButtonAdAutocalEnd", 967},
    {"ButtonAdAutocalReset", 965},
    {"PanelLabelMappaDiffK", 803}, {"LabelTitleParamAutocal", 1142}, {"LabelTitleSoglieZone", 1143},
    {"LabelTitleModifica", 1144}, {"LabelLL", 1145}, {"LabelLH", 1146}, {"LabelML", 1147}, {"LabelMH", 1148},
    {"LabelHL", 1149}, {"LabelHH", 1150},
    // Status bar: the captions of the value labels, and plain labels.
    {"RtLabelLambda", 199}, {"RtLabelLambda2", 230}, {"RtLabelGiri", 202}, {"RtLabelApMot", 203},
    {"RtLabelApMot2", 203}, {"RtLabelCorrGas", 633}, {"RtLabelBatteria", 1051}, {"RtLabelTempRid", 210},
    {"RtLabelTempGas", 208}, {"RtLabelPress", 299}, {"RtLabelPressColl", 514}, {"RtLabelApMotBenz", 206},
    {"RtLabelApMot2Benz", 206}, {"LabelStatusObd", 704}, {"LabCutoff", 211},
};

// Captions of the page sheets; TabVariatore and TabFlexFuel keep theirs.
const TNamedText kPageCaptions[] = {
    {"TabCambio", 87},   {"TabLambda", 88},   {"TabEmissioni", 91},      {"TabSensore", 89},  {"TabKCoefficienti", 92},
    {"TabCorrezioni", 93}, {"TabBenzina", 97}, {"TabAutoTar", 96},        {"TabPressione", 90}, {"TabTemp", 308},
    {"TabFiltroBenzina", 465}, {"TabIniezione", 94}, {"TabTaratura", 95}, {"TabTest", 98},
    {"TabAutocalibrazione", 872},
};

// Unit labels: of the numeric edits, or plain labels.
struct TUnitLabels {
    // Must also stand in kKeptTexts, because TranslateForm fetches the unit through MessageText,
    // which gives an empty string for an id that is not kept.
    int id;
    // An initializer_list does not own its names. They stay valid here because the table is a
    // constant at namespace scope; a row built inside a function and kept beyond it would point at
    // a dead array.
    std::initializer_list<const char *> names;
};
const TUnitLabels kUnitLabels[] = {
    {112, {"EditLivEmulAlto", "EditLivEmulBasso", "EditLivEmulStabilizzato", "EditLivEmulCutoff", "EditRifLambda",
           "EditRifSupFredda", "EditRifInfFredda", "EditRifSupCalda", "EditRifInfCalda"}},
    {113, {"EditTAriaPerCambioBaf", "EditTMotorePerCambioBaf", "UnitLabelTAriaObdBaf", "UnitLabelTMotoreObdBaf",
           "EditTempRiscaldamento", "EditTempGasCaldo", "EditTempRiduttore", "EditHighTemp", "EditTempGas",
           "EditTempIntervallo"}},
    {114, {"EditRitardoCambioObdBaf", "EditTempoBenzinaCutOffDefBaf", "EditRitMin", "EditRitardoGiriEmulazione",
           "EditRitornoBenzina", "EditSovrapposizione", "EditCicchetto", "EditTempoAttesaInizioAcq", "EditRitardoLbd",
           "EditSondaFredda", "LabIntervalloBenzina"}},
    {115, {"EditBassaPressione", "EditRiduttore"}},
    {116, {"EditRpmTachimetro", "EditRpmForSplitFuel", "EditGiriAutotaratura"}},
    {117, {"EditRiconoscimentoExtrainiettate", "EditTempoMortoBenz", "EditTempoMortoGas", "EditTempoBenzExtra",
           "EditTempoGasExtra", "EditTInjDefault", "EditScartoMinAlMin", "EditScartoMinFuoriMin",
           "EditTempoExtrainiettate", "EditRitardoAttivazioneIniettori", "EditPeriodoRiscaldamento"}},
    {119, {"EditPiccoRiscaldamento"}},
};

// The texts kept for the handlers, in MessageTexts order. The page-change
// question comes first.
constexpr int kKeptTexts[] = {
    300,                                     // question before leaving an engine-temperature edit
    118,                                     // "n.d." of the value labels
    112, 113, 114, 115, 116, 117, 119,       // unit texts of the unit labels
    1031, 1032, 1040, 1041, 1042, 1043,      // unit texts of the measure-unit relabelling
    218,                                     // level thresholds
    418, 419, 420, 535, 536,                 // fuel, injection mode and injector questions
    43, 46, 52,                              // wait dialog
    936, 566, 634, 643, 715, 807, 978, 841,  // single-setting notices
    589, 593, 594, 590, 591, 592, 808, 809,  // injection sequence
    573, 574, 618, 619,                      // captions of the petrol page's high-rpm group
    838, 839,                                // level acquisition
    959, 960,                                // adaptive calibration
    517, 518, 519, 596, 980, 981,            // pressure-sensor names of the live refresh
    1012, 1013, 1014, 1015,                  // live refresh: sequence acquisition results
    874, 875, 876, 877,                      // live refresh: autocalibration phases
    1006, 1017, 1007, 1009, 1010, 1011,      // injection-sequence acquisition
    221, 222,                                // paste-size question
    86, 27,                                  // screen caption after an ECU reset
    334, 335, 336, 337,                      // guided MAP-parameter search
};
// MessageTexts gets exactly MessageTextCount entries, so a longer table would lose its last texts
// without notice. A shorter one is fine, the spare entries being empty.
static_assert(std::size(kKeptTexts) <= size_t(TFormConfig::MessageTextCount));

// Text ids in pairs: the first for the bar or Celsius side, the second for the other unit. They
// are all in kKeptTexts too, so RelabelMeasureUnits normally finds them in MessageTexts.
constexpr int kTextCelsius = 113, kTextOtherTemperature = 1031;
constexpr int kTextBar = 115, kTextOtherPressure = 1032;
constexpr int kTextMilliBar = 1040, kTextMilliOther = 1041;
constexpr int kTextMilliBarPerVolt = 1042, kTextMilliOtherPerVolt = 1043;

// Sets the caption of a component as its kind shows it.
void setCaption(QObject *o, const QString &text)
{
    // The program's own classes are tried before the Qt ones because qobject_cast also matches a
    // base class: a Qt test placed earlier would catch an own class derived from it and bypass its
    // caption. For plain buttons "& " is doubled, as a single ampersand marks a shortcut letter;
    // one directly before a letter keeps that meaning. An object of no listed kind is left alone.
    if (auto *b = qobject_cast<TButtonImage *>(o))
        b->SetCaption(text);
    else if (auto *p = qobject_cast<TPanelImage *>(o))
        p->SetCaption(text);
    else if (auto *v = qobject_cast<TQevLabel *>(o)) {
        // A value label with a child label shows its caption there, while its own text is the live
        // value. Writing the caption into the label itself would overwrite that value, so this is
        // done only when there is no child.
        if (v->ChildLabel())
            v->ChildLabel()->SetCaption(text);
        else
            v->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(text);
    else if (auto *a = qobject_cast<QAbstractButton *>(o))
        a->setText(QString(text).replace(QStringLiteral("& "), QStringLiteral("&& ")));  // "Start & Stop"
    else if (auto *g = qobject_cast<QGroupBox *>(o))
        g->setTitle(text);
    else if (auto *act = qobject_cast<QAction *>(o))
        act->setText(text);
}

// Sets a unit label: the numeric edit's own, or a plain label.
void setUnitLabel(QObject *o, const QString &text)
{
    // A numeric edit whose unit label is switched off is left alone, and does not go on to the
    // plain label branch.
    if (auto *e = qobject_cast<TNumericEdit *>(o)) {
        if (e->UseUnitLabel())
            e->Frame()->SetUnitText(text);
    } else if (auto *l = qobject_cast<QLabel *>(o)) {
        l->setText(text);
    }
}

// These two tests cover the full units only. The milli units and those per volt are outside them,
// so TranslateForm names them one by one.
bool isTemperature(TEnumMeasureUnit u) { return u == muCelsius || u == muFahrenheit; }
bool isPressure(TEnumMeasureUnit u) { return u == muBar || u == muPsi; }

// Fills a combo box of the screen with list items (text ids or literal
// texts, with their objects); the list has no selection afterwards.
void fillList(const TFormConfig *screen, const TTranslator &tr, const char *name, const QList<TConfigListItem> &items)
{
    auto *combo = screen->Named<QComboBox>(name);
    if (!combo)
        return;
    // Clearing and filling a combo box changes its current index, and handlers would take that for
    // a choice made by the user. The signals stay blocked until the function returns.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const TConfigListItem &item : items) {
        // A text id of 0 or more wins over the literal text, so a literal item needs a negative
        // id.
        const QString text = item.textId >= 0 ? tr.GetString(item.textId) : item.text;
        // A negative object means that the item carries no data; 0 is a real value and is stored.
        if (item.object >= 0)
            combo->addItem(text, item.object);
        else
            combo->addItem(text);
    }
    // Qt selects the first item added to an empty combo box, so the selection has to be removed
    // explicitly. Without this the list would show its first entry as if it were the setting.
    combo->setCurrentIndex(-1);
}

}  // namespace

// Gives the position of a text id in kKeptTexts, which is also its position in MessageTexts
// because TranslateForm fills that list in table order. For example 300 gives 0, 118 gives 1 and
// 112 gives 2. An id that is not in the table gives -1.
int TFormConfig::MessageTextIndex(int textId)
{
    for (size_t i = 0; i < std::size(kKeptTexts); ++i)
        if (kKeptTexts[i] == textId)
            return int(i);
    return -1;
}

// For an id that is not kept, and before the first translation, value() is out of range and
// returns an empty string instead of failing. RelabelMeasureUnits relies on this to know when to
// ask the translator.
QString TFormConfig::MessageText(int textId) const { return MessageTexts.value(MessageTextIndex(textId)); }

QStringList TFormConfig::InjectorCatalogueNames() const
{
    return configlists::InjectorCatalogueNames(m_dm.Personalisation());
}

// The choices depend on the ECU model, its sub-version and the two-cylinder options, so a list
// filled for one ECU need not fit another. Refilling also drops the selection.
void TFormConfig::FillCylinderList()
{
    fillList(this, *m_dm.Translator(), "ComboCilindri", configlists::CylinderItems(m_dm.GetEcuModelCode(), m_dm.GetEcuSubVersion(),
                                                         m_dm.HasTwoCylinderOptions()));
}

void TFormConfig::FillLambdaTypeList()
{
    fillList(this, *m_dm.Translator(), "ComboTipoLambda", configlists::LambdaTypeItems(m_dm.GetEcuModelCode(), m_dm.GetEcuSubVersion()));
}

void TFormConfig::FillLevelSensorList()
{
    const TPersonalisation &pers = m_dm.Personalisation();
    TConfigEdition edition;
    // Only these three features are passed on to the list of level sensors. If LevelSensorItems is
    // to depend on another one, its mask must be added here, or it will look absent. With 0x4 and
    // 0x800000 present, the bits set are 0x800004 and the edition code is read; with 0x4 and 0x100
    // they are 0x104 and the code stays 0.
    for (uint32_t mask : {0x4u, 0x100u, 0x800000u})
        if (pers.HasPersFeature(mask))
            edition.features |= mask;
    // The edition code is asked only of an edition with the editions feature.
    edition.code = edition.has(0x800000) ? int(pers.GetSubCliCode()) : 0;
    fillList(this, *m_dm.Translator(), "ComboSensore",
             configlists::LevelSensorItems(m_dm.GetEcuModelCode(), m_dm.HasCorvelaLevelSensor(), edition));
}

// Can be run again for a change of language: texts are replaced and lists rebuilt, not added to.
// The order matters, since the "n.d." texts and the unit labels are read back from MessageTexts,
// and the system units are recorded along with the labels written in them.
void TFormConfig::TranslateForm()
{
    TTranslator *tr = m_dm.Translator();
    const TPersonalisation &pers = m_dm.Personalisation();
    auto text = [tr](int id) { return tr->GetString(id); };

    // The texts of the handlers first, so that nothing shows an old one.
    MessageTexts.clear();
    // Entries past the end of the table are filled with empty strings, so the list has the same
    // length after each translation.
    for (int i = 0; i < MessageTextCount; ++i)
        MessageTexts.append(i < int(std::size(kKeptTexts)) ? text(kKeptTexts[i]) : QString());

    // 1. Captions.
    for (const TNamedText &c : kPageCaptions)
        if (auto *page = Named<TConfigPageBase>(c.name))
            page->SetCaption(text(c.id));
    // A name that finds no component is passed over, so the table may list components of pages
    // that do not exist on this screen.
    for (const TNamedText &c : kCaptions)
        if (QObject *o = Named<QObject>(c.name))
            setCaption(o, text(c.id));
    // These two labels are left out of kCaptions because their text depends on feature 0x2000: 822
    // and 823 with it, 583 and 584 without it.
    const bool probeWires = pers.HasPersFeature(0x2000);
    if (QObject *o = Named<QObject>("LabelTipoSonda1"))
        setCaption(o, text(probeWires ? 822 : 583));
    if (QObject *o = Named<QObject>("LabelTipoSonda2"))
        setCaption(o, text(probeWires ? 823 : 584));
    statusbar::TranslateLedHints(statusbar::LedsOf(*this), text);
    // The texts are passed by position, and 228 comes before 227 on purpose of the parameter
    // order; sorting the ids would swap two captions of the dialog.
    if (CellChangeDialog)
        CellChangeDialog->SetTexts(text(224), text(225), text(226), text(228), text(227), text(80), text(81));

    // 2. The value labels of the status bar show "n.d." while they have no value.
    if (PanelBarra) {
        // Read from MessageTexts, so this has to come after the refill above or it would bring
        // back the previous language.
        const QString none = MessageText(118);
        // Looks exactly two levels down: panels directly on the bar, then labels directly on those
        // panels. A value label nested deeper would keep its old text.
        for (QObject *panel : PanelBarra->children()) {
            if (qstrcmp(panel->metaObject()->className(), "TPanelImage") != 0)
                continue;
            // The class name must match exactly, so a class derived from TQevLabel would be
            // skipped. This check is what makes the static_cast below valid.
            for (QObject *child : panel->children())
                if (qstrcmp(child->metaObject()->className(), "TQevLabel") == 0)
                    static_cast<TQevLabel *>(child)->SetFixedText(none);
        }
    }

    // 3. Lists: each is rebuilt whole and loses its selection.
    auto setList = [this](const char *name, const QStringList &items, const QList<int> &objects = {}) {
        // Does the same job as fillList for texts already at hand. Objects are matched to items by
        // position, and items beyond the end of the objects list carry no data.
        auto *combo = Named<QComboBox>(name);
        if (!combo)
            return;
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (int i = 0; i < items.size(); ++i) {
            if (i < objects.size())
                combo->addItem(items[i], objects[i]);
            else
                combo->addItem(items[i]);
        }
        combo->setCurrentIndex(-1);
    };
    setList("ComboCarburante", {text(297), text(298)});
    setList("ComboTipoIniettore", InjectorCatalogueNames());
    setList("ComboRiduttore", {QStringLiteral("STD"), QStringLiteral("MP"), QStringLiteral("HP")});
    setList("ComboSegnaleGiri", {text(122), text(123)});
    FillCylinderList();
    // The last entry reuses text 136 with a " 2" added, so it needs no text id of its own.
    setList("ComboAccensione", {text(134), text(135), text(136), text(136) + QStringLiteral(" 2")});
    QStringList changeover = {text(138), text(139)};
    const QByteArray monofuelCode = pers.persCode(0x10) + pers.persCode(0x8000) + pers.persCode(0x400) +
                                    pers.persCode(0x80) + pers.persCode(0x100000);
    // The two further choices go at the end, so the first two keep rows 0 and 1 whether or not the
    // feature is enabled.
    if (pers.IsPersFeatureEnabled(monofuelCode))
        changeover << text(140) << QStringLiteral("Monofuel");
    setList("ComboCambio", changeover);
    FillLambdaTypeList();
    const QStringList probes = {text(585), text(586), text(587)};
    setList("ComboSonda1", probes);
    setList("ComboSonda2", probes);
    FillLevelSensorList();
    // The second list gives the value each row carries, which is not its row number: the first row
    // carries 1 and the fourth carries 0. Code that reads or sets this combo must go by the data,
    // and a row that is moved must take its number with it.
    setList("ComboTempRiduttore",
            {QStringLiteral("1k Movrel"), QStringLiteral("2k Pelmik"), QStringLiteral("2k2 Bosch"),
             QStringLiteral("4k7 Qev"), QStringLiteral("8k5 Brascotte"), QStringLiteral("10k Fujicura"),
             QStringLiteral("10k Sensata")},
            {1, 6, 2, 0, 3, 4, 5});
    // Here too data and row differ: 2k2 carries 1, 4k7 carries 0 and 10k carries 2.
    setList("ComboTempMotore", {QStringLiteral("2k2"), QStringLiteral("4k7"), QStringLiteral("10k")}, {1, 0, 2});
    setList("ComboVariatore", {text(610), text(611), text(612), text(613), text(614)});
    setList("ComboCommutatore", {text(563), text(564)});
    setList("ComboMisuratorePressione", {text(413), text(414)});
    setList("ComboPressioneMisurata", {text(416), text(417)});

    // 5. Unit labels, in bar and Celsius whatever the user's units: the
    //    captions are now written in the system units, so the next showing
    //    relabels everything for the user's units.
    for (const TUnitLabels &u : kUnitLabels) {
        // Taken from the kept texts, hence after their refill. One unit text then serves all the
        // names of its row.
        const QString unit = MessageText(u.id);
        for (const char *name : u.names)
            if (QObject *o = Named<QObject>(name))
                setUnitLabel(o, unit);
    }
    // Records which units the captions now name. Without this RelabelMeasureUnits would compare
    // with the units of an earlier showing, and could look for a unit text that is no longer in
    // the captions, or find nothing to change.
    CaptionPressureUnit = m_dm.PressureUnitSystem();
    CaptionTemperatureUnit = m_dm.TemperatureUnitSystem();
    // The search covers edits at any depth, on whichever page they sit. Temperature and pressure
    // edits go back to their system unit to agree with the labels just written; edits in other
    // units, or without unit conversion, keep what they have.
    for (TNumericEdit *e : findChildren<TNumericEdit *>()) {
        if (!e->MeasureUnitEnable())
            continue;
        const TEnumMeasureUnit system = e->MeasureUnitSystem();
        if (isTemperature(system) || isPressure(system) || system == muMilliBar || system == muMilliPsi ||
            system == muMilliBarOnV || system == muMilliPsiOnV)
            e->SetMeasureUnitUser(system);
    }
    // 6. The page buttons' new captions, on one line or two, and the page
    //    tabs' where the row is shown.
    FitPageButtonCaptions();
    // isHidden() tells whether the row itself was hidden, whereas isVisible() would also be false
    // while the screen is not yet shown. Tabs are therefore updated even when the translation runs
    // before the first showing.
    if (PageTabBar && !PageTabBar->isHidden())
        UpdatePageTabs();
}

void TFormConfig::ReplaceUnitText(QLabel *label, const QString &oldText, const QString &newText)
{
    // An empty old text would be found at position 0, and the new unit would then be put in front
    // of the caption.
    if (!label || oldText.isEmpty())
        return;
    QString caption = label->text();
    // Only the first match is replaced, and upper and lower case count as different. The unit must
    // therefore be the first place where its text occurs in the caption. A caption without it
    // stays as it is.
    const qsizetype p = caption.indexOf(oldText);
    if (p < 0)
        return;
    caption.replace(p, oldText.size(), newText);
    label->setText(caption);
}

// Brings the unit names into line with the user's units. It works by difference from the recorded
// caption units, so calling it repeatedly with the same units changes nothing.
void TFormConfig::RelabelMeasureUnits()
{
    // A user unit that is not one of its kind (not set yet) counts as the
    // system unit, so no label names a unit that the values are not in.
    const TEnumMeasureUnit temperature =
        m_dm.TemperatureUnitUser() == muFahrenheit ? muFahrenheit : m_dm.TemperatureUnitSystem();
    // Only psi is taken from the user's setting; anything else, including a unit not yet set,
    // falls back to the system unit.
    const TEnumMeasureUnit pressure = m_dm.PressureUnitUser() == muPsi ? muPsi : m_dm.PressureUnitSystem();
    // A kept text, or the translator's before the first translation.
    auto unitText = [this](int id) {
        // An empty kept text means that TranslateForm has not run yet or that the translation
        // itself is empty; in both cases the translator is asked directly.
        const QString kept = MessageText(id);
        return kept.isEmpty() ? m_dm.Translator()->GetString(id) : kept;
    };
    auto temperatureText = [&](TEnumMeasureUnit u) {
        // A choice between two: whatever is not Celsius gets the other text. That holds because
        // temperature can only be Fahrenheit or the system unit.
        return unitText(u == muCelsius ? kTextCelsius : kTextOtherTemperature);
    };
    const bool bar = pressure == muBar;
    auto pressureText = [&](TEnumMeasureUnit u) { return unitText(u == muBar ? kTextBar : kTextOtherPressure); };
    auto label = [this](const char *name) { return Named<QLabel>(name); };

    // The comparison is with what the captions name now, not with the system unit, so going back
    // from psi to bar counts as a change as well.
    const bool temperatureChanged = temperature != CaptionTemperatureUnit;
    const bool pressureChanged = pressure != CaptionPressureUnit;
    if (temperatureChanged) {
        // The old text is derived from the recorded unit, and must be the very text now in the
        // captions for the replacement to find it. That is why the record is updated only further
        // down.
        const QString from = temperatureText(CaptionTemperatureUnit), to = temperatureText(temperature);
        // The temperature headings of the reducer and gas references and of
        // the OBD temperatures (the screen has no other temperature caption).
        for (const char *name : {"LabelRiferimentiRid", "LabelRiferimentiGas", "UnitLabelTAriaObdBaf",
                                 "UnitLabelTMotoreObdBaf"})
            ReplaceUnitText(label(name), from, to);
    }
    if (pressureChanged) {
        const QString from = pressureText(CaptionPressureUnit), to = pressureText(pressure);
        for (const char *name : {"LabelCorrezioniPressione", "LabelCorrezioniPressioneColl", "LabelRifSplitFuel"})
            ReplaceUnitText(label(name), from, to);
    }
    // Without a change the recorded units already hold, and the walk over all components is saved.
    if (!temperatureChanged && !pressureChanged)
        return;
    // Updated only after both replacements, which still needed the old units. Setting them earlier
    // would make the old and new texts equal and leave the captions unchanged.
    CaptionTemperatureUnit = temperature;
    CaptionPressureUnit = pressure;

    // All four texts are filled even if only one kind of unit changed, because RelabelComponents
    // gets both units in a single call. With Fahrenheit and psi the ids are 1031, 1032, 1041 and
    // 1043; with Celsius and bar they are 113, 115, 1040 and 1042.
    unitrelabel::TUnitTexts texts;
    texts.Temperature = temperatureText(temperature);
    texts.Pressure = pressureText(pressure);
    // The milli units have no setting of their own and follow the pressure unit, so an edit in
    // thousandths changes together with the full pressures.
    texts.Milli = unitText(bar ? kTextMilliBar : kTextMilliOther);
    texts.MilliPerVolt = unitText(bar ? kTextMilliBarPerVolt : kTextMilliOtherPerVolt);
    unitrelabel::RelabelComponents(*this, temperature, pressure, texts);
}
