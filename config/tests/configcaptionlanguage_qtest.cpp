// With English chosen, no caption on any page of the configuration screen
// still reads as in Italian, but for the captions kept in every language,
// which read exactly their text in both languages.
#include <QtTest>

#include "CaptionLanguage.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "TransferEngine.h"
#include "Translator.h"

namespace {

// Captions that read the same in every language, by component (a grid's
// drawn text as "grid: text"), with their text.
const QMap<QString, QString> kKeptCaptions = {
    // Buttons and check boxes of the SENSORI, MODIFICA CALIBR, INIETTORI,
    // EMISSIONI and FLEX FUEL pages.
    {"ButtonMinLevel", "MIN level"},
    {"ButtonMaxLevel", "MAX level"},
    {"ButtonFindLevel", "FIND"},
    {"ButtonObdTool", "OBD Scan tool"},
    {"CheckRetroazioneInCorrente", "Retroazione in corrente"},
    {"CheckSmagrimentoMin", "Leaning entering into idle"},
    {"CheckEmulazioneAttiva", "Emulation always active in gas mode"},
    {"ButtonFlexFuel", "Flex fuel calibration"},
    {"ButtonResetFlexFuel", "Reset"},
    {"StaticFlexFuel", "FLEX FUEL DISABLED"},  // flex fuel is off in the default configuration
    {"LabelOpenLoop", "OPEN LOOP"},
    {"LabelNumeroSondeKX46", "Numero bancate"},
    {"RadioMonofuel1", "Avviamento stand-alone"},
    {"RadioMonofuel2", "Filtro"},
    // The adaptive-calibration panel.
    {"RadioMappaK", "MappaK"},
    {"RadioPetroMap", "Tempi"},
    {"RadioPetrolNum", "Num. acq."},
    {"RadioDiffK", "Diff. k"},
    {"RadioParametriAutocal", "Parametri"},
    {"RadioModificaRiga", "Modifica riga"},
    {"RadioModificaIntorno", "Modifica intorno"},
    {"LabelNumElemPerMedia", "Numero di elementi per media"},
    {"LabelTempoAttesaInizioAcq", "Tempo attesa inizio acquisizione"},
    {"LabelMaxDeltaTempoAcquisito", "Max delta per tempo acquisito"},
    {"LabelMaxCorrezioneSuK", "Massima correzione sui k"},
    {"LabelSogliaNumAcqValide", "Soglia numero acquisizioni valide"},
    {"LabelSogliaGiriPerInterpol", "Soglia giri per interpolazione"},
    {"LabelSogliaMAPPerInterpol", "Soglia MAP per interpolazione"},
    {"CheckCalibrazioneAutomaticaAv", "Abilita calibrazione automatica"},
    {"CheckAbilitaModificaCelleAdiacenti", "Abilita modifica celle adiacenti"},
    {"CheckAbilitaInterpolMappa", "Abilita interpolazione mappa acquisita"},
    {"CheckAbilitaAdattativitaConLambda", "Abilita adattatività sonda lambda"},
    // The petrol-filter fields.
    {"LabelGiriFiltro", "Limite giri per filtro extrainiettate"},
    {"LabelTempoFiltro", "Filtro su iniettate benzina in avviamento"},
    {"LabelAttivitaFiltro", "Tempo di attività filtro in avviamento"},
    // Grid captions.
    {"DrawGridAnticipo: Enrich.", "Enrich."},
    {"DrawGridFiltro: bar/rpm", "bar/rpm"},
    {"DrawGridSgancio: Options", "Options"},
    {"DrawGridTest: BYTE", "BYTE"},
    {"DrawGridTest: WORD", "WORD"},
    {"DrawGridTest: TIME", "TIME"},
};

// Hidden components whose designed caption is never shown: their handlers
// give them a translated text as they show them.
const QMap<QString, QString> kSetWhenShown = {
    {"ButtonSequenceAcquisition", "Acquisisci"},
    {"LabelStatoAcquisizioneSequenzaIniezione", "Acquisizione in corso..."},
    {"LabelProcGuidata", "Dare solo il sotto chiave ed attendere l'apprendimento dei dati necessari..."},
};

}  // namespace

class ConfigCaptionLanguageTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void captionsChangeWithTheLanguage_data();
    void captionsChangeWithTheLanguage();
};

void ConfigCaptionLanguageTest::initTestCase()
{
    QEV_VERIFY_READY(prepareEdition());
    m_dm = makeDataModule();
    QVERIFY(m_dm->Translator()->IsLoaded());
    openForm();
    QVERIFY(loadBuiltInDefault());
}

void ConfigCaptionLanguageTest::cleanupTestCase()
{
    m_form.reset();
    m_dm.reset();
}

void ConfigCaptionLanguageTest::captionsChangeWithTheLanguage_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("shown captions") << false;
    // The components other ECU models and editions show.
    QTest::newRow("every component") << true;
}

void ConfigCaptionLanguageTest::captionsChangeWithTheLanguage()
{
    QFETCH(bool, hidden);
    TTranslator *tr = m_dm->Translator();
    QCOMPARE(tr->GetLanguageName(0), QStringLiteral("Italiano"));
    QCOMPARE(tr->GetLanguageName(1), QStringLiteral("English"));
    const QSet<QString> alike = qevtest::alikeTexts(*tr, 0, 1);
    m_form->show();
    m_form->setWindowState(Qt::WindowNoState);
    m_form->resize(1024, 745);
    // Each page as its show handler fills it, in one language.
    auto captions = [this, hidden](int language) {
        m_dm->Translator()->SetLanguage(language);
        m_form->TranslateForm();
        QMap<QString, QString> all;
        for (int i = 0; i < kConfigPageCount; ++i) {
            TConfigPageBase *page = m_form->Page(TConfigPage(i));
            if (TConfigPage(i) != TConfigPage::Test)  // never opened on this screen
                m_form->SetActivePage(TConfigPage(i));
            const QMap<QString, QString> shown = qevtest::shownCaptions(page, hidden);
            for (auto it = shown.cbegin(); it != shown.cend(); ++it)
                all.insert(it.key(), it.value());
        }
        return all;
    };
    const QMap<QString, QString> italian = captions(0), english = captions(1);
    tr->SetLanguage(0);
    m_form->TranslateForm();
    m_form->hide();
    QVERIFY(italian.size() > 100);
    QSet<QString> kept = qevtest::keysOf(kKeptCaptions);
    if (hidden)
        kept += qevtest::keysOf(kSetWhenShown);
    QStringList same = qevtest::sameInBothLanguages(italian, english, kept, alike);
    same += qevtest::keptCaptionFaults(kKeptCaptions, {italian, english});
    for (const QString &s : same)
        qWarning("%s", qPrintable(s));
    QVERIFY2(same.isEmpty(), qPrintable(QString::number(same.size()) + QStringLiteral(" captions still Italian (listed above)")));
}

QTEST_MAIN(ConfigCaptionLanguageTest)
#include "configcaptionlanguage_qtest.moc"
