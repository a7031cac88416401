// The MAPPA, BENZINA, MODIFICA CALIBR, CORREZIONI, EMISSIONI and FILTRO pages
// as built: every designed component under its page, designed-hidden ones
// hidden, and nothing reaching outside its parent (offscreen). With
// QEV_GRAB_DIR set, each page is also saved there as a PNG to look at.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "Clock.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "FormConfigFixture.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "iodata.h"

// Each row builds its own data module and its own screen, takes one page from it and judges it in
// the state construction left it in. Two name lists are checked first, one for controls that must
// be shown and one for controls that must exist but be hidden. After that the visible widgets of
// the page are measured against their parents. The screen itself is shown only when a picture is
// wanted, at the end of the row. What carries over between rows is the fixture's state, such as
// m_pers, m_clock and m_dialogs.
class ConfigPagesBTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    // Prepares the edition without opening a screen, since pages() makes one for each row. It has
    // to come first because the data module is constructed from m_pers.
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void pages_data();
    void pages();
};

// The three columns are the page, the names expected to be visible and the names expected to be
// hidden. A name in neither list is not looked up, but if its widget is visible it still goes
// through the bounds loop of pages(). When a control's initial visibility is changed, its name has
// to move to the other list.
void ConfigPagesBTest::pages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("MAPPA") << int(TConfigPage::KCoefficienti)
                           << QStringList{"PanelImageMappa",   "PanelLabelMappa",      "DrawGridK",
                                          "PanelSwitchMappa",  "RadioMappaCal",        "RadioAdatta",
                                          "CheckColor",        "PanelIncDecMappaK",    "ButtonMappaKUp",
                                          "ButtonMappaKDown",  "EditMappaKStep",       "PanelCorrettori",
                                          "LabelCorrSlow",     "LabelCorrFast",        "LabCorrSlow0",
                                          "LabCorrSlow1",      "LabCorrFast0",         "LabCorrFast1",
                                          "ImageCorrSlow0",    "ImageCorrFast1",       "LabelUnitCorrSlow",
                                          "LabelUnitCorrFast", "ButtonModificaRifTar", "ButtonAzzeraMappa"}
                           << QStringList{"DrawGridAdatta", "ImageFixedCell",    "ImageCellSel12",
                                          "ImageMap",       "ImageGreenBallEmi", "ImageRedBallEmi"};
    // The split fuel panel and its check box start out visible, while the grid, the edit and the
    // label that go with them start hidden. Both halves are listed, so a change to either one is
    // noticed.
    QTest::newRow("BENZINA") << int(TConfigPage::Benzina)
                             << QStringList{"PanelMinimoBenzina",
                                            "RadioGas",
                                            "RadioRientro",
                                            "RadioBenzina",
                                            "EditGiriMinimoPerBenzina",
                                            "PanelAltiGiriBenzina",
                                            "CheckParzializza",
                                            "ShapeBenzina",
                                            "RadioContributoAltiGiri",
                                            "EditGiriPerBenzina",
                                            "EditGiriSupBenzina",
                                            "EditTempoBenzina0",
                                            "EditTempoBenzina3",
                                            "PanelGasBenzina",
                                            "CheckIstantaneo",
                                            "CheckGoToPetrolWhenTGasMin",
                                            "CheckModificaSequenza",
                                            "GridSequenza",
                                            "PanelSplitFuel",
                                            "CheckSplitFuel",
                                            "PanelRetropassaggioMil",
                                            "CheckRetropassaggioSelettivoBenzinaMilOn",
                                            "ButtonBafErrorsHandling",
                                            "EditTempoBenzinaCutOffDefBaf"}
                             << QStringList{"ComboSequenza",     "DrawGridSplitFuel",   "EditRpmForSplitFuel",
                                            "LabelRifSplitFuel", "ImageCoeffSplitFuel", "ImageCellSeq"};
    // A control also counts as hidden when a panel around it is hidden, because visibility is
    // judged along the whole chain up to the page. Its own hidden flag need not be set for it to
    // belong in the second list.
    QTest::newRow("MODIFICA CALIBR") << int(TConfigPage::AutoTar)
                                     << QStringList{"PanelArricchimentoAcc",
                                                    "TrackBarArricchimento",
                                                    "ButtonMinus",
                                                    "ButtonPlus",
                                                    "PanelExtraInj",
                                                    "CheckExtraInj",
                                                    "TrackBarExtraInj",
                                                    "EditTempoExtrainiettate",
                                                    "CheckTagliaExtraIniettate",
                                                    "EditRiconoscimentoExtrainiettate",
                                                    "PanelSmagrimento",
                                                    "EditSmagrimento",
                                                    "PanelObd",
                                                    "ComboTipoObd",
                                                    "CheckAdattativita",
                                                    "RadioAdattaDiritti",
                                                    "RadioAdattaInvertiti"}
                                     << QStringList{"PanelCarburazione",  // not offered on this screen
                                                    "ShapeArricchimentoOn",
                                                    "ImageMappa",
                                                    "ImageMappaSel",
                                                    "LabelCurrObdConnectionType",
                                                    "CheckAzzeraErroriObd",
                                                    "CheckAzzeraBlackListObd",
                                                    "CheckBloccoAdattativitaAlMinimo",
                                                    "EditSogliaGiriPerAdattativita"};
    // Of the two pressure grids, DrawGridPressDiff is expected to be visible and DrawGridPressColl
    // hidden, so swapping them fails twice over.
    QTest::newRow("CORREZIONI")
        << int(TConfigPage::Correzioni)
        << QStringList{"PanelImageCorrezioni", "LabelCorrezioniPressione",      "DrawGridPressDiff",
                       "DrawGridTempRid",      "PanelCorrezioniTemperaturaGas", "DrawGridTempGas"}
        << QStringList{"PanelOffset", "PanelPressioni", "EditTempoMortoBenz", "EditTempoMortoGas", "DrawGridPressColl"};
    QTest::newRow("EMISSIONI") << int(TConfigPage::Emissioni)
                               << QStringList{"PanelMappaEmissioni",
                                              "DrawGridEmissioni",
                                              "PanelLabelEmissioni",
                                              "PanelParamEmissioni",
                                              "EditLivEmulAlto",
                                              "EditLivEmulCutoff",
                                              "PanelObdLambda",
                                              "LabOxigen0",
                                              "LabOxigen1",
                                              "PanelEmulazioneEmissioni",
                                              "CheckEmulazioneAttiva",
                                              "CheckSmagrimentoMin",
                                              "EditIntervalloBenzina0",
                                              "EditTempIntervallo",
                                              "EditChangeOverSim",
                                              "EditChangeOverReal"}
                               << QStringList{"PanelMappaDelay",          "PanelExtraEmissioni", "DrawGridDifMaxLevel",
                                              "DrawGridAnticipo",         "EditGiriCutoff",      "ShapeCutoff",
                                              "EditNumeroIniettateSmagr", "EditSmagrimentoMin"};
    QTest::newRow("FILTRO") << int(TConfigPage::FiltroBenzina)
                            << QStringList{"PanelImageFiltro", "LabelMappaFiltroBenzina", "DrawGridFiltro"}
                            << QStringList{"DrawGridSgancio", "LabelTInjSup22", "EditTInjSup22"};
}

void ConfigPagesBTest::pages()
{
    QFETCH(int, page);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    // Built anew for each row, so nothing a page does to the data reaches the next row. It is
    // declared before the form, which holds to it by reference in its constructor call, so that it
    // is destroyed after the form.
    TStreamDati dm(m_pers, &m_clock, &m_dialogs, &m_main);
    TFormConfig form(dm, &m_dialogs);
    // The page is examined while the form is still unshown, which is why the checks below use
    // isVisibleTo(p). Plain isVisible() would be false for each control here.
    TConfigPageBase *p = form.Page(TConfigPage(page));
    for (const QString &name : shown) {
        auto *w = p->findChild<QWidget *>(name);
        // QVERIFY2 returns from the function on failure, so the next line is reached only with a
        // real pointer. The message is the bare name, which tells which entry of the list failed.
        QVERIFY2(w, qPrintable(name));
        QVERIFY2(w->isVisibleTo(p), qPrintable(name));
    }
    for (const QString &name : hidden) {
        auto *w = p->findChild<QWidget *>(name);
        // Existence is required for hidden controls too. A misspelt or removed name therefore
        // fails here and cannot pass for a hidden one.
        QVERIFY2(w, qPrintable(name));
        QVERIFY2(!w->isVisibleTo(p), qPrintable(name));
    }
    // Nothing reaches outside its parent, the page itself fits the page area.
    QVERIFY(QRect(0, 0, TConfigPageBase::DesignWidth, TConfigPageBase::DesignHeight).contains(p->geometry()));
    // Widgets without a name are measured here as well, including those that Qt creates inside
    // compound controls.
    for (QWidget *w : p->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(p) || !w->parentWidget())
            continue;
        // rect() starts at 0,0 and the child's geometry() is relative to that same corner, so the
        // two compare directly. In a parent 200 wide, a child at x = 150 may be 50 wide, ending at
        // pixel 199, but not 51. As a visible widget has visible ancestors up to the page, passing
        // at each level means it also lies within the page.
        const QRect inside = w->parentWidget()->rect();
        // The class name is in the message because a widget without an object name could not be
        // told apart otherwise.
        QVERIFY2(inside.contains(w->geometry()),
                 qPrintable(QStringLiteral("%1 (%2) leaves %3")
                                .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                                     w->parentWidget()->objectName())));
    }

    const QString dir = qEnvironmentVariable("QEV_GRAB_DIR");
    if (!dir.isEmpty()) {
        // A stacked widget shows just its current page, so the page is made current before the
        // form is shown.
        form.PageControl->setCurrentWidget(p);
        form.show();
        // Lets pending show, resize and layout events run, so the picture has the settled layout.
        QCoreApplication::processEvents();
        // Saving is itself checked: with QEV_GRAB_DIR pointing to a directory that does not exist,
        // the row fails.
        QVERIFY(p->grab().save(QDir(dir).filePath(p->objectName() + QStringLiteral(".png"))));
        form.hide();
    }
}

// The generated main() runs initTestCase first and then pages() once for each row of pages_data().
QTEST_MAIN(ConfigPagesBTest)
#include "configpagesb_qtest.moc"
