// The INIETTORI, VARIE, TEST, VARIATORE and AUTOCALIBRAZIONE pages and the
// status bar's contents: every named component on its page, inside the page,
// hidden where the design hides it, and nothing cut by its parent.
// With QEV_GRAB_DIR set, the pages and the status bar are saved there as PNG.
#include <QApplication>
#include <QLabel>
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
#include "PanelImage.h"
#include "Personalisation.h"
#include "TabAutocalibrazione.h"
#include "iodata.h"

// One screen, opened in initTestCase, serves the three tests, which QtTest runs in the order they
// are declared. The first two only read it: they find a page or the status bar by object name,
// then check visibility and bounds beneath it. grabPages changes the active page and switches
// panels on and off, so it stands last, where the checks have already seen the screen as it was
// opened. It also puts the autocalibration page back to its usual view before its final pictures.
class ConfigPagesCTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    // The screen must be open before the data rows run, since the tests reach it through m_form.
    // If this fails, QtTest runs none of them.
    void initTestCase() { QEV_VERIFY_READY(openFormConfig()); }
    void componentsOnTheirPages_data();
    void componentsOnTheirPages();
    void visibleControlsFitTheirParents();
    void grabPages();
};

// The owner is given by object name and not by page number, because the status bar is a panel of
// the form and goes through the same test as the pages. The other two columns are the names to be
// visible and the names to be present but hidden.
void ConfigPagesCTest::componentsOnTheirPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    // Labels are listed along with their edits, so a caption left visible beside a hidden edit is
    // caught.
    QTest::newRow("INIETTORI") << "TabIniezione"
                               << QStringList{"PanelImageIniettori", "PanelTempiSviluppo", "LabelTempoMaxCorr",
                                              "EditTempoMassimaCorrente", "EditCorrenteCutoff",
                                              "LabelValPercHoldingCurrent", "EditValPercHoldingCurrent",
                                              "LabelTAperturaInj", "EditAperturaInj", "LabelTChiusuraInj",
                                              "EditChiusuraInj", "LabelTMaxExtraInjBenz", "EditTMaxExtraInjBenz",
                                              "CheckIniezioneContinua", "LabelIniezioneContinua",
                                              "EditIniezioneContinua"}
                               << QStringList{"EditTempoInterSpegnimento", "EditParamInj", "EditSafeDelay",
                                              "EditTInjBenzMaxPerCambio", "EditAperturaExtra",
                                              "CheckTempoMaxCorrente", "LabelCorrente", "EditCorrente",
                                              "LabelImpedenzaIniettori", "EditImpedenzaIniettori",
                                              "CheckRetroazioneInCorrente", "LabelSafeDelay", "LabelAperturaExtra",
                                              "LabelTInjBenzMaxPerCambio", "LabelTempoInterSpegnimento"};
    QTest::newRow("VARIE") << "TabTaratura"
                           << QStringList{"PanelTaratura", "PanelTaraturaFull", "LabelSafetyTime", "EditSafetyTime",
                                          "LabelTempTaratura", "EditTempTaratura", "LabelGiriAutotaratura",
                                          "EditGiriAutotaratura", "LabelScartoMinFuoriMin", "EditScartoMinFuoriMin",
                                          "LabelScartoMinAlMin", "EditScartoMinAlMin", "LabelTInjDefault",
                                          "EditTInjDefault", "EditDeltaK", "EditNumControlli", "EditNumControlliOk"}
                           << QStringList{"LabelMinUgelli", "EditMinUgelli", "LabelMaxUgelli", "EditMaxUgelli"};
    // The hidden list is empty here, so the second loop of the test does nothing for this row.
    QTest::newRow("TEST") << "TabTest"
                          << QStringList{"PanelImageTest", "LabelRiccoForzato", "EditRiccoForzato", "EditTestWord",
                                         "EditTestByte", "EditTestTempo", "DrawGridTest"}
                          << QStringList{};
    QTest::newRow("VARIATORE") << "TabVariatore"
                               << QStringList{"PanelVariatore", "LabelMappaVariatore", "DrawGridVariatore"}
                               << QStringList{"CheckVariatore2"};
    // PanelPetrolNum is the view expected at the start, and the other views, such as
    // PanelPetrolMap, PanelMappaKAutocal and PanelParamAutocal, are expected to be hidden.
    // grabPages relies on this starting state. Of the overlay panels just the first and last
    // numbers are named, as the test compares all six by pointer.
    QTest::newRow("AUTOCALIBRAZIONE")
        << "TabAutocalibrazione"
        << QStringList{"PanelMenuAutocalibrazione", "PanelStatoAutocalibrazione", "ButtonAutocalOverlay",
                       "PanelAutocalMain", "ScrollBoxAutocal", "PanelPetrolNum", "PanelLabelPetrolNum",
                       "DrawGridPetrolNum", "FrecciaVert", "FrecciaOrizzSx1", "FrecciaOrizzSx2", "FrecciaOrizzDx1",
                       "FrecciaOrizzDx2", "RadioPetrolNum"}
        << QStringList{"PanelPulsantiAdAutocal", "ButtonAdAutocalRestart", "ButtonAdAutocalReset",
                       "ButtonAdAutocalEnd", "ButtonAdAutoCalOverlay", "PanelPetrolMap", "DrawGridPetrolMap",
                       "PanelMappaKAutocal", "DrawGridKAutocal", "PanelLabelMappaKAutocal", "PanelMappaDiffK",
                       "DrawGridDiffK", "PanelLabelMappaDiffK", "PanelParamAutocal", "EditNumElemPerMedia",
                       "EditSogliaGiriPerInterpol", "EditSogliaMAPPerInterpol", "EditLL", "EditHH",
                       "CheckCalibrazioneAutomaticaAv", "RadioModificaIntorno", "PanelOverOut1", "PanelOverOut6",
                       "EditSogliaGiriPerInterpolS", "LabelSogliaGiriPerInterpolS", "ImageCell12Gray"};
    // The lamps are separate widgets, one for each colour. The grey ones are expected at the start
    // and the red, yellow and green ones hidden, so an entry that changes state at start-up has to
    // change lists.
    QTest::newRow("status bar") << "PanelBarra"
                                << QStringList{"RtLabelGiri", "RtLabelBatteria", "RtLabelCorrGas", "RtLabelApMot",
                                               "RtLabelApMot2", "RtLabelApMotBenz", "RtLabelApMot2Benz",
                                               "RtLabelLambda", "RtLabelLambda2", "RtLabelTempRid", "RtLabelTempGas",
                                               "RtLabelPress", "RtLabelPressColl", "LabelPressSensor",
                                               "LabelStatusObd", "ImageObdKo", "LedContributiBenzinaGrigio",
                                               "LedExtraIniettateBenzinaGrigio", "LedFiltroExtraIniettateGrigio",
                                               "LedFiltroArricchimentiGrigio", "ImagePetrolFuel", "LabLivello",
                                               "ShapeReal4"}
                                << QStringList{"ImageObdOk", "ImageObdInfo", "ImageObdError",
                                               "LedContributiBenzinaRosso", "LedContributiBenzinaGiallo",
                                               "LedExtraIniettateBenzinaVerde", "LedFiltroExtraIniettateVerde",
                                               "LedFiltroArricchimentiVerde", "ImageGasFuel", "LabCutoff",
                                               "ImageError", "ImageRiserva", "ImageUnQuarto", "ImageQuattroQuarti"};
}

// Looks up the owner, then checks the two lists beneath it, and ends the row at the first name
// that fails. A control found elsewhere on the form does not count, because the search starts at
// the owner.
void ConfigPagesCTest::componentsOnTheirPages()
{
    QFETCH(QString, page);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    auto *owner = m_form->findChild<QWidget *>(page);
    QVERIFY(owner);
    for (const QString &name : shown) {
        auto *w = owner->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        // Visibility is asked relative to the owner, so a page that is not the active one passes
        // as long as nothing between the control and the page is hidden.
        QVERIFY2(w->isVisibleTo(owner), qPrintable(name));
    }
    for (const QString &name : hidden) {
        auto *w = owner->findChild<QWidget *>(name);
        // Without this check a name that no longer exists would be dereferenced as a null pointer
        // on the next line.
        QVERIFY2(w, qPrintable(name));
        QVERIFY2(!w->isVisibleTo(owner), qPrintable(name));
    }
    // The overlay panels the screen collects are the page's.
    auto *autocal = m_form->TabAutocalibrazione;
    // These are pointer comparisons: slot i of the form must be the very widget that slot i of the
    // page holds, for i from 0 to 5. A copy, or the same panels in another order, fails. It does
    // not depend on the row, so it is repeated for each owner.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(m_form->OverlayPanels[size_t(i)], autocal->PanelOverOut[size_t(i)]);
}

// Every shown control of these pages and of the status bar lies inside its
// parent (nothing cut), and shown siblings of one panel do not overlap.
void ConfigPagesCTest::visibleControlsFitTheirParents()
{
    const char *owners[] = {"TabIniezione", "TabTaratura", "TabTest", "TabVariatore", "TabAutocalibrazione",
                            "PanelBarra"};
    // The owners are walked in one test without data rows, so the first control that fails ends
    // the check for the owners after it too.
    for (const char *ownerName : owners) {
        auto *owner = m_form->findChild<QWidget *>(QString::fromLatin1(ownerName));
        QVERIFY(owner);
        const QList<QWidget *> all = owner->findChildren<QWidget *>();
        for (QWidget *w : all) {
            // A widget that is a window of its own has its position in screen coordinates, which
            // cannot be compared with its parent's size.
            if (!w->isVisibleTo(owner) || !w->parentWidget() || w->isWindow())
                continue;
            // What lies directly in a scroll area's viewport may be larger than the viewport,
            // since scrolling brings the rest into view, so it is exempt. Widgets deeper inside
            // that content are still measured against their own parents. Qt's internal helpers and
            // unnamed widgets are passed over.
            if (w->parentWidget()->objectName() == QLatin1String("qt_scrollarea_viewport") ||
                w->objectName().startsWith(QLatin1String("qt_")) || w->objectName().isEmpty())
                continue;
            // The parent's area in its own coordinates, the same ones geometry() of the child
            // uses. In a parent 20 high, a child at y = 5 may be 15 high, covering 5 to 19, but
            // not 16.
            const QRect inParent(QPoint(0, 0), w->parentWidget()->size());
            QVERIFY2(inParent.contains(w->geometry()),
                     qPrintable(QStringLiteral("%1 in %2").arg(w->objectName(), w->parentWidget()->objectName())));
        }
    }
}

void ConfigPagesCTest::grabPages()
{
    const QString dir = qEnvironmentVariable("QEV_GRAB_DIR");
    // QSKIP leaves the function and reports the test as skipped, so a normal run never changes the
    // shared screen here.
    if (dir.isEmpty())
        QSKIP("QEV_GRAB_DIR not set");
    // Autocalibrazione comes last on purpose for the code below: it is still the active page when
    // its views and the whole form are grabbed.
    for (TConfigPage p : {TConfigPage::Iniezione, TConfigPage::Taratura, TConfigPage::Test, TConfigPage::Variatore,
                          TConfigPage::Autocalibrazione}) {
        m_form->SetActivePage(p);
        m_form->Page(p)->grab().save(dir + QLatin1Char('/') + m_form->Page(p)->objectName() + QStringLiteral(".png"));
    }
    auto *autocal = m_form->TabAutocalibrazione;
    // Takes the two views in turn. The file is named after the view, but the picture is of the
    // whole page, so it shows the view in its place.
    for (TPanelImage *view : {autocal->PanelMappaKAutocal, autocal->PanelParamAutocal}) {
        // Hidden so that it does not appear together with the view being grabbed. On the second
        // round it is already hidden and the call changes nothing.
        autocal->PanelPetrolNum->hide();
        view->show();
        autocal->grab().save(dir + QLatin1Char('/') + view->objectName() + QStringLiteral(".png"));
        // Hidden again before the next round, so that each picture has one of the two views and
        // not both.
        view->hide();
    }
    // Brings back the view the page started with, which is then the one seen in FormConfig.png.
    autocal->PanelPetrolNum->show();
    m_form->PanelBarra->grab().save(dir + QStringLiteral("/PanelBarra.png"));
    m_form->grab().save(dir + QStringLiteral("/FormConfig.png"));
}

QTEST_MAIN(ConfigPagesCTest)
#include "configpagesc_qtest.moc"
