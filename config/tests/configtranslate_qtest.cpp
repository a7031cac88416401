// Translation of the configuration screen and its measure-unit labels, with a
// translator that answers "T<id>" for every text.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "FormConfigFixture.h"
#include "LibraryLoader.h"
#include "ModMappa.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevLabel.h"
#include "Translator.h"
#include "iodata.h"

namespace {

// A scripted injector catalogue: the types _GetDefInjType answers in turn
// (the last one again when the script ends); type 13 has no name.
std::vector<uint8_t> g_types;
// injectorCatalogue() zeroes this after it has built its form, so the count covers only the
// questions that TranslateForm() asks.
int g_typeCalls = 0;
// Owns the bytes scriptedName() hands out. The next named type overwrites them, so a returned
// pointer is good only until the following call.
QByteArray g_name;
// The index is clamped to the last entry: with the script {7}, index 254 still answers 7. The
// script must hold at least one type, because size() - 1 wraps round on an empty vector and the
// clamp no longer protects the access.
uint8_t PERS_CALL scriptedType(int32_t, int32_t index)
{
    ++g_typeCalls;
    return g_types[std::min<size_t>(size_t(index), g_types.size() - 1)];
}
const char *PERS_CALL scriptedName(uint8_t type)
{
    if (type == 13)
        return nullptr;
    g_name = "N" + QByteArray::number(type);
    return g_name.constData();
}

// The caption a component shows, read as the translation writes it.
QString captionOf(QObject *o)
{
    if (auto *b = qobject_cast<TButtonImage *>(o))
        return b->Caption();
    if (auto *p = qobject_cast<TPanelImage *>(o))
        return p->Caption();
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *a = qobject_cast<QAbstractButton *>(o))
        return a->text();
    if (auto *g = qobject_cast<QGroupBox *>(o))
        return g->title();
    if (auto *act = qobject_cast<QAction *>(o))
        return act->text();
    // Reached for a null object too, since every cast then yields null. The marker equals no
    // "T<id>" text, so a component of another kind fails the comparison instead of passing
    // unnoticed.
    return QStringLiteral("<unknown kind>");
}

QStringList itemsOf(QComboBox *c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

// Serves both as the translator's answer and as the expected value, so t(115), "T115", on a label
// proves which text id the label was written from.
QString t(int id) { return QStringLiteral("T%1").arg(id); }

}  // namespace

// Each test, and each data row of a test, gets its own data module and form from init() and loses
// them in cleanup(), so units, captions and selections never carry over from one to the next.
class ConfigTranslateTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    // Runs once, ahead of the first init(), which builds its data module on m_pers.
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup();
    void captionsByTextId();
    void dialogPagesAndKeptTexts();
    void listsRebuiltWithoutSelection();
    void injectorCatalogue_data();
    void injectorCatalogue();
    void pressureUnitRoundTripRestoresCaptions();
    void temperatureOnlyChange();
    void languageChangeWithPsiThenShowing();
    void unitNotSetCountsAsSystemUnit();
    void headingWithoutTheUnitIsLeftAlone();

private:
    // Hides the fixture's function of the same name. It takes the personalisation as a parameter
    // so that injectorCatalogue() can pass one with scripted getters in place of m_pers.
    std::unique_ptr<TStreamDati> makeDataModule(TPersonalisation &pers);
    QLabel *heading(const char *name, const QString &text);
    // Gives null when the form has no child of that type and name. Tests that use the result
    // unchecked rely on the component being there.
    template <class T> T *child(const char *name) { return m_form->findChild<T *>(QString::fromLatin1(name)); }
};

std::unique_ptr<TStreamDati> ConfigTranslateTest::makeDataModule(TPersonalisation &pers)
{
    // The qualification is needed: unqualified, the name finds this class's own function, which
    // takes a reference and not a pointer.
    auto dm = FormConfigFixture::makeDataModule(&pers);
    // No language library: every text is "T<id>".
    dm->Translator()->SetDllName(QString());
    dm->Translator()->LoadLanguageLibrary();
    // Writes the id itself into the text, so two different ids can never give the same caption and
    // a mixed-up id shows in the comparison.
    dm->Translator()->OnMissingString = [](TTranslator *, int id, QString &text) { text = t(id); };
    return dm;
}

// The user units are set before the form opens, so every test starts from bar and Celsius and
// changes them itself where it needs others.
void ConfigTranslateTest::init()
{
    m_dm = makeDataModule(m_pers);
    m_dm->SetPressureUnitUser(muBar);
    m_dm->SetTemperatureUnitUser(muCelsius);
    openForm();
}

void ConfigTranslateTest::cleanup()
{
    // The form goes first because it works on the data module, which must outlive it.
    m_form.reset();
    m_dm.reset();
}

// A unit heading of the screen; a stand-in of that name when its page does
// not place one.
QLabel *ConfigTranslateTest::heading(const char *name, const QString &text)
{
    // Call this after TranslateForm(): the text given here replaces whatever the translation
    // wrote. A newly made label is a child of the form, so a search by name finds it and the form
    // deletes it.
    auto *l = child<QLabel>(name);
    if (!l) {
        l = new QLabel(m_form.get());
        l->setObjectName(QString::fromLatin1(name));
    }
    l->setText(text);
    return l;
}

// Captions over the screen's caption tables: component -> text id.
void ConfigTranslateTest::captionsByTextId()
{
    m_form->TranslateForm();
    const struct {
        const char *name;
        int id;
    } rows[] = {
        {"ButtonCambio", 87},          {"ButtonVariatore", 696},      {"ButtonAutocalibrazione", 872},
        {"MenuUndoMappa", 941},        {"MenuEstendiRigaSelezioneMappa", 939},
        {"LabelCarburante", 131},      {"LabelFullGroup", 924},       {"CheckSegnaleGiri", 121},
        {"LabelSegnaleGiri", 121},     {"CheckInjAcquisition", 1005}, {"LabelTAriaObdBaf", 1003},
        {"CheckMultiAir", 716},        {"LabelCicchetto", 509},       {"ButtonReset", 147},
        {"ButtonPartenze", 870},       {"LabelTempoMonofuel", 815},   {"LabelRedAttention", 626},
        {"LabelTipoLambda", 581},      {"LabelCorrBancata2", 541},    {"LabelTempoSondaFredda", 161},
        {"ButtonAccetta", 110},        {"LabelCorrBancata2KX46", 541}, {"LabelOffsetDiff", 330},
        {"LabelPendenza", 331},        {"CheckCompensazioneAutoPressGas", 977},
        {"LabelLivelloAD", 533},       {"LabelSensore4", 173},        {"LabelTipoMisuratorePressione", 412},
        {"RadioMapEsterno", 328},      {"GroupParametri", 329},       {"ButtonRicercaParametri", 332},
        {"CheckTempMotore", 367},      {"LabelInstr", 370},           {"ButtonNuoviParametri", 375},
    };
    for (const auto &r : rows) {
        // Searched as a plain QObject because the rows mix widgets with menu entries, and a
        // QAction is not a widget.
        QObject *o = m_form->findChild<QObject *>(QString::fromLatin1(r.name));
        QVERIFY2(o, r.name);
        // The message names the component and the caption it really shows, as one loop serves all
        // rows.
        QVERIFY2(captionOf(o) == t(r.id), qPrintable(QStringLiteral("%1: %2").arg(r.name, captionOf(o))));
    }
}

void ConfigTranslateTest::dialogPagesAndKeptTexts()
{
    m_form->TranslateForm();
    // Page captions; VARIATORE and FLEX FUEL keep theirs.
    QCOMPARE(m_form->Page(TConfigPage::Temp)->Caption(), t(308));
    QCOMPARE(m_form->Page(TConfigPage::Autocalibrazione)->Caption(), t(872));
    QCOMPARE(m_form->Page(TConfigPage::FlexFuel)->Caption(), QStringLiteral("FLEX FUEL"));
    QCOMPARE(m_form->Page(TConfigPage::Variatore)->Caption(), QStringLiteral("VARIATORE"));
    // The probe labels follow the edition's feature 0x2000 only.
    const bool wires = m_pers.IsPersFeatureEnabled(m_pers.persCode(0x2000));
    // With the feature the two labels carry texts 822 and 823, without it 583 and 584. The
    // expectation is taken from the edition under test, so the same test holds for either kind.
    QCOMPARE(child<QLabel>("LabelTipoSonda1")->text(), t(wires ? 822 : 583));
    QCOMPARE(child<QLabel>("LabelTipoSonda2")->text(), t(wires ? 823 : 584));
    // The cell-change dialog: items absolute, linear, percent are 226, 228, 227.
    TFormModificaMappa *d = m_form->CellChangeDialog;
    QCOMPARE(d->windowTitle(), t(224));
    QCOMPARE(d->GroupModalita->title(), t(225));
    QCOMPARE(d->RadioAssoluto->text(), t(226));
    QCOMPARE(d->RadioLineare->text(), t(228));
    QCOMPARE(d->RadioPercentuale->text(), t(227));
    QCOMPARE(d->ButtonOK->text(), t(80));
    QCOMPARE(d->ButtonAnnulla->text(), t(81));
    // Kept texts: the page-change question first; an id that is not kept.
    QCOMPARE(m_form->MessageTexts.size(), int(TFormConfig::MessageTextCount));
    // value(0) gives an empty string on an empty list, where an index operator would assert.
    QCOMPARE(m_form->MessageTexts.value(0), t(300));
    for (int id : {118, 418, 419, 634, 1043, 981, 1017, 86})
        QCOMPARE(m_form->MessageText(id), t(id));
    // An id that is not kept must give index -1 and an empty text, not the text of some other
    // message.
    QCOMPARE(m_form->MessageTextIndex(12345), -1);
    QVERIFY(m_form->MessageText(12345).isEmpty());
    // Unit labels in the system units.
    QCOMPARE(child<TNumericEdit>("EditRiduttore")->UnitLabel()->text(), t(115));
    QCOMPARE(child<TNumericEdit>("EditTempGasCaldo")->UnitLabel()->text(), t(113));
    QCOMPARE(child<TNumericEdit>("EditRitMin")->UnitLabel()->text(), t(114));
    QCOMPARE(child<TNumericEdit>("EditPiccoRiscaldamento")->UnitLabel()->text(), t(119));
    // A unit shown by a plain label, not by an edit's own unit label, has to be translated as
    // well.
    QCOMPARE(child<QLabel>("UnitLabelTMotoreObdBaf")->text(), t(113));
}

void ConfigTranslateTest::listsRebuiltWithoutSelection()
{
    // Selects the last entry everywhere first, so that a selection of -1 later can only come from
    // the rebuild. On an empty list count() - 1 is already -1, which means no selection.
    for (QComboBox *c : m_form->findChildren<QComboBox *>())
        c->setCurrentIndex(c->count() - 1);
    m_form->TranslateForm();
    // The objects column holds the item data expected at each position, and an empty one means the
    // data is not checked. Position and data differ: the first entry of ComboTempRiduttore carries
    // 1 and the fourth carries 0, so code that reads a choice must use the data and not the row.
    const struct {
        const char *name;
        QStringList items;
        QList<int> objects;
    } lists[] = {
        {"ComboCarburante", {t(297), t(298)}, {}},
        {"ComboRiduttore", {"STD", "MP", "HP"}, {}},
        {"ComboSegnaleGiri", {t(122), t(123)}, {}},
        {"ComboAccensione", {t(134), t(135), t(136), t(136) + " 2"}, {}},
        {"ComboSonda1", {t(585), t(586), t(587)}, {}},
        {"ComboSonda2", {t(585), t(586), t(587)}, {}},
        {"ComboTempRiduttore",
         {"1k Movrel", "2k Pelmik", "2k2 Bosch", "4k7 Qev", "8k5 Brascotte", "10k Fujicura", "10k Sensata"},
         {1, 6, 2, 0, 3, 4, 5}},
        {"ComboTempMotore", {"2k2", "4k7", "10k"}, {1, 0, 2}},
        {"ComboVariatore", {t(610), t(611), t(612), t(613), t(614)}, {}},
        {"ComboCommutatore", {t(563), t(564)}, {}},
        {"ComboMisuratorePressione", {t(413), t(414)}, {}},
        {"ComboPressioneMisurata", {t(416), t(417)}, {}},
        // Without an ECU: model 0, no two-cylinder option.
        {"ComboCilindri", {t(125), t(126)}, {3, 4}},
        {"ComboTipoLambda", {t(150), t(151), t(152), t(153), "UEGO", t(631)}, {}},
    };
    for (const auto &l : lists) {
        auto *c = child<QComboBox>(l.name);
        QVERIFY2(c, l.name);
        // Compares number, order and text together, so entries left over from before the rebuild
        // would fail here.
        QCOMPARE(itemsOf(c), l.items);
        for (int i = 0; i < l.objects.size(); ++i)
            QCOMPARE(c->itemData(i).toInt(), l.objects[i]);
    }
    // The changeover list offers monofuel only to the editions of the joined code.
    const QByteArray joined = m_pers.persCode(0x10) + m_pers.persCode(0x8000) + m_pers.persCode(0x400) +
                              m_pers.persCode(0x80) + m_pers.persCode(0x100000);
    // The first two entries are expected in every edition; the other two are appended after them,
    // so the positions of the first two stay the same.
    QStringList changeover = {t(138), t(139)};
    if (m_pers.IsPersFeatureEnabled(joined))
        changeover << t(140) << "Monofuel";
    QCOMPARE(itemsOf(child<QComboBox>("ComboCambio")), changeover);
    // The level sensors end with the two non-standard types.
    auto *sensors = child<QComboBox>("ComboSensore");
    QVERIFY(sensors->count() >= 4);
    QCOMPARE(sensors->itemText(sensors->count() - 1), t(166));
    QCOMPARE(sensors->itemData(sensors->count() - 1).toInt(), 8);
    // Every rebuilt list lost its selection.
    for (const auto &l : lists)
        QVERIFY2(child<QComboBox>(l.name)->currentIndex() == -1, l.name);
    // These three are missing from the table because their contents are checked separately, here
    // or in injectorCatalogue(), but they must lose their selection too.
    for (const char *name : {"ComboCambio", "ComboSensore", "ComboTipoIniettore"})
        QVERIFY2(child<QComboBox>(name)->currentIndex() == -1, name);
}

void ConfigTranslateTest::injectorCatalogue_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("calls");
    // Index 0 answers 10, index 1 answers 11 and index 2 answers 255, which ends the list: two
    // names after three questions, and the 12 is never asked for.
    QTest::newRow("ends at 255") << QList<int>{10, 11, 255, 12} << QStringList{"N10", "N11"} << 3;
    // The first answer is listed whatever it is; 255 ends the list from the second on.
    QTest::newRow("first answer 255") << QList<int>{255, 10, 255} << QStringList{"N255", "N10"} << 3;
    // Type 13 has a null name and is listed as an empty entry. Dropping it would move type 11 from
    // row 2 to row 1, and rows would no longer match catalogue indexes.
    QTest::newRow("nameless type keeps its place") << QList<int>{10, 13, 11, 255} << QStringList{"N10", "", "N11"}
                                                   << 4;
    QStringList many;
    for (int i = 0; i < 255; ++i)
        many << "N7";
    // The script repeats 7 for ever and never gives the end mark, so only the limit of 255
    // questions stops the loop.
    QTest::newRow("never ends: 255 questions") << QList<int>{7} << many << 255;
}

void ConfigTranslateTest::injectorCatalogue()
{
    QFETCH(QList<int>, types);
    QFETCH(QStringList, names);
    QFETCH(int, calls);
    // Filled before the getters are bound and the form is built, so scriptedType() never meets an
    // empty script.
    g_types.assign(types.begin(), types.end());
    // A copy of the edition's getters with two of them replaced; the others still answer as the
    // edition does. Binding the copy to a local personalisation leaves m_pers alone for the other
    // tests.
    TPersGetters getters = m_pers.getters();
    getters.GetDefInjType = scriptedType;
    getters.GetInjName = scriptedName;
    TPersonalisation pers;
    QVERIFY(pers.bind(getters));
    // Declared after pers and before form, so the locals are destroyed in the order form, data
    // module, personalisation, each before what it was built on.
    auto dm = makeDataModule(pers);
    TFormConfig form(*dm, &m_dialogs);
    // Reset only now, so questions asked while the form was being built do not count.
    g_typeCalls = 0;
    form.TranslateForm();
    QCOMPARE(g_typeCalls, calls);
    auto *combo = form.findChild<QComboBox *>(QStringLiteral("ComboTipoIniettore"));
    QCOMPARE(itemsOf(combo), names);
    QCOMPARE(combo->currentIndex(), -1);
}

void ConfigTranslateTest::pressureUnitRoundTripRestoresCaptions()
{
    m_form->TranslateForm();
    // The headings are given the bar text inside a longer caption, once in the middle and once at
    // the start, because relabelling replaces the unit within the caption and must keep the words
    // around it.
    QLabel *heading1 = heading("LabelCorrezioniPressione", QStringLiteral("Correzione (%1) pressione").arg(t(115)));
    QLabel *heading2 = heading("LabelRifSplitFuel", QStringLiteral("%1 rif").arg(t(115)));
    const QString before1 = heading1->text(), before2 = heading2->text();
    auto *reducer = child<TNumericEdit>("EditRiduttore");
    auto *offset = child<TNumericEdit>("EditOffset");
    auto *slope = child<TNumericEdit>("EditPendenzaDiff");

    // Setting the unit on the data module alone is not enough for the screen:
    // RelabelMeasureUnits() carries it over to headings and edits.
    m_dm->SetPressureUnitUser(muPsi);
    m_form->RelabelMeasureUnits();
    QCOMPARE(m_form->CaptionPressureUnit, muPsi);
    QCOMPARE(heading1->text(), QStringLiteral("Correzione (%1) pressione").arg(t(1032)));
    QCOMPARE(reducer->MeasureUnitUser(), muPsi);
    QCOMPARE(reducer->UnitLabel()->text(), t(1032));
    QCOMPARE(offset->MeasureUnitUser(), muMilliPsi);  // the mbar edit
    QCOMPARE(offset->UnitLabel()->text(), t(1041));
    // Each edit keeps its own scale through the change: the reducer goes from text 115 to 1032,
    // the offset from 1040 to 1041 and the slope from 1042 to 1043.
    QCOMPARE(slope->MeasureUnitUser(), muMilliPsiOnV);
    QCOMPARE(slope->UnitLabel()->text(), t(1043));
    // Temperatures unchanged.
    QCOMPARE(child<TNumericEdit>("EditTempRiduttore")->UnitLabel()->text(), t(113));

    m_dm->SetPressureUnitUser(muBar);
    m_form->RelabelMeasureUnits();
    // The way back looks for the psi text, now in the caption, and puts bar in its place, so the
    // result must equal the first caption letter for letter.
    QCOMPARE(heading1->text(), before1);
    QCOMPARE(heading2->text(), before2);
    QCOMPARE(reducer->MeasureUnitUser(), muBar);
    QCOMPARE(reducer->UnitLabel()->text(), t(115));
    QCOMPARE(offset->MeasureUnitUser(), muMilliBar);
    QCOMPARE(offset->UnitLabel()->text(), t(1040));
    QCOMPARE(slope->UnitLabel()->text(), t(1042));
}

void ConfigTranslateTest::temperatureOnlyChange()
{
    m_form->TranslateForm();
    QLabel *gas = heading("LabelRiferimentiGas", QStringLiteral("Gas %1").arg(t(113)));
    m_dm->SetTemperatureUnitUser(muFahrenheit);
    m_form->RelabelMeasureUnits();
    QCOMPARE(m_form->CaptionTemperatureUnit, muFahrenheit);
    // The two units are tracked separately, so a change of temperature must leave the pressure one
    // as it was.
    QCOMPARE(m_form->CaptionPressureUnit, muBar);
    QCOMPARE(gas->text(), QStringLiteral("Gas %1").arg(t(1031)));
    for (const char *name : {"EditTempRiduttore", "EditTempGasCaldo", "EditTempGas", "EditTempRiscaldamento"}) {
        auto *e = child<TNumericEdit>(name);
        QCOMPARE(e->MeasureUnitUser(), muFahrenheit);
        QCOMPARE(e->UnitLabel()->text(), t(1031));
    }
    // Every control was visited: the pressure edits keep bar, relabelled alike.
    QCOMPARE(child<TNumericEdit>("EditBassaPressione")->MeasureUnitUser(), muBar);
    QCOMPARE(child<TNumericEdit>("EditBassaPressione")->UnitLabel()->text(), t(115));
    // Unchanged units: a second showing changes nothing.
    gas->setText(QStringLiteral("untouched"));
    // The caption units already equal the user's, so there is nothing to convert and the marker
    // text has to survive.
    m_form->RelabelMeasureUnits();
    QCOMPARE(gas->text(), QStringLiteral("untouched"));
}

// A language change while psi is in force writes the captions in bar again;
// the next showing puts psi back everywhere, so no label says bar beside a
// value in psi.
void ConfigTranslateTest::languageChangeWithPsiThenShowing()
{
    m_form->TranslateForm();
    m_dm->SetPressureUnitUser(muPsi);
    m_dm->SetTemperatureUnitUser(muFahrenheit);
    m_form->RelabelMeasureUnits();
    auto *reducer = child<TNumericEdit>("EditRiduttore");
    auto *temp = child<TNumericEdit>("EditTempRiduttore");
    QCOMPARE(reducer->UnitLabel()->text(), t(1032));

    // The user's units are still psi and Fahrenheit here, but the caption units go back to bar and
    // Celsius along with the texts. That reset matters: if they stayed at psi, the next
    // relabelling would see no change and leave the bar labels standing.
    m_form->TranslateForm();
    QCOMPARE(m_form->CaptionPressureUnit, muBar);
    QCOMPARE(m_form->CaptionTemperatureUnit, muCelsius);
    // Between the two, labels and values agree (bar with bar).
    QCOMPARE(reducer->UnitLabel()->text(), t(115));
    QCOMPARE(reducer->MeasureUnitUser(), muBar);

    m_form->RelabelMeasureUnits();
    QCOMPARE(reducer->UnitLabel()->text(), t(1032));
    QCOMPARE(reducer->MeasureUnitUser(), muPsi);
    // Edits beyond the one followed above are checked as well, including the offset with its
    // smaller unit, since the switch must reach all of them.
    QCOMPARE(child<TNumericEdit>("EditBassaPressione")->UnitLabel()->text(), t(1032));
    QCOMPARE(temp->UnitLabel()->text(), t(1031));
    QCOMPARE(temp->MeasureUnitUser(), muFahrenheit);
    QCOMPARE(child<TNumericEdit>("EditOffset")->UnitLabel()->text(), t(1041));
}

void ConfigTranslateTest::unitNotSetCountsAsSystemUnit()
{
    m_form->TranslateForm();
    m_dm->SetPressureUnitUser(muNone);
    m_dm->SetTemperatureUnitUser(muNone);
    m_form->RelabelMeasureUnits();
    // The caption unit is recorded as bar and not as muNone, so a later change to psi still knows
    // which text to look for.
    QCOMPARE(m_form->CaptionPressureUnit, muBar);
    QCOMPARE(child<TNumericEdit>("EditRiduttore")->MeasureUnitUser(), muBar);
    QCOMPARE(child<TNumericEdit>("EditRiduttore")->UnitLabel()->text(), t(115));
    QCOMPARE(child<TNumericEdit>("EditTempRiduttore")->MeasureUnitUser(), muCelsius);
}

void ConfigTranslateTest::headingWithoutTheUnitIsLeftAlone()
{
    // Calls the static helper on a bare label, without the form. A caption that lacks the old unit
    // must come back unchanged.
    QLabel label(QStringLiteral("Pressione gas"));
    TFormConfig::ReplaceUnitText(&label, QStringLiteral("bar"), QStringLiteral("psi"));
    QCOMPARE(label.text(), QStringLiteral("Pressione gas"));
    label.setText(QStringLiteral("bar / bar"));
    TFormConfig::ReplaceUnitText(&label, QStringLiteral("bar"), QStringLiteral("psi"));
    // Only the first occurrence is replaced: "bar / bar" becomes "psi / bar".
    QCOMPARE(label.text(), QStringLiteral("psi / bar"));
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(ConfigTranslateTest)
#include "configtranslate_qtest.moc"
