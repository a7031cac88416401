// The CAMBIO, LAMBDA, SENSORI, PRESSIONE, TEMPERATURA and FLEX FUEL pages:
// every designed component exists with its name on its page, inside the page
// area, and no two shown fields of a panel overlap.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "Clock.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "FormConfigFixture.h"
#include "KeyComboBox.h"
#include "LibraryLoader.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "Translator.h"
#include "iodata.h"

// The two tests walk a single screen, m_form, which initTestCase opens once and which stays up
// between rows. Each data function supplies a page number, and its test turns that back into a
// TConfigPage and fetches the page from the form. One test looks controls up by object name, the
// other measures the ones that are shown. Because the form is shared, whatever a row shows, hides
// or translates is what the next row starts from. The pictures are taken after the measurements of
// a row for that reason.
class ConfigPagesATest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    // QtTest runs this before the other slots and skips them when it fails, so the tests can use
    // m_form without checking it.
    void initTestCase() { QEV_VERIFY_READY(openFormConfig()); }
    void componentsOnTheirPages_data();
    void componentsOnTheirPages();
    void shownFieldsFitAndDoNotOverlap_data();
    void shownFieldsFitAndDoNotOverlap();
};

// A row is a page and the object names expected on it. The page is stored as a plain int, so the
// column needs no metatype for the enum, and the test casts it back. The names must match exactly,
// including case, since findChild compares them that way. Being listed says nothing about
// visibility: this test accepts hidden controls too.
void ConfigPagesATest::componentsOnTheirPages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("CAMBIO") << int(TConfigPage::Cambio)
                            << QStringList{"PanelTipoCambio", "PanelParametriCambio", "PanelNote",
                                           "PanelCheckFlagExtra", "PanelBaf", "PanelMonofuel", "PanelMonofuel2",
                                           "PanelSequenceAcquisition", "ComboCarburante", "ComboFullGroup",
                                           "ComboTipoIniettore", "EditNameIniettore", "ShapeNameIniettore",
                                           "ShapeCodeIniettore", "ComboRiduttore", "EditRiduttore",
                                           "ComboSegnaleGiri", "CheckSegnaleGiri", "ComboCilindri",
                                           "ComboAccensione", "ComboCambio", "LabelCicchetto", "EditCicchetto",
                                           "CheckMultiAir", "EditTempGasBassa", "ButtonPartenze", "LabelPartenze",
                                           "EditIstantaneoValue", "ButtonSequenceAcquisition", "EditRpmTachimetro",
                                           "UnitLabelTAriaObdBaf", "UnitLabelTMotoreObdBaf", "RadioMonofuel1",
                                           "RadioMonofuel2", "EditTempMinMonofuel", "EditTempMaxMonofuel",
                                           "MemoNoteConfig", "ButtonReset", "ImageAttenzione",
                                           "LabelRedAttention", "LabelAttention"};
    QTest::newRow("LAMBDA") << int(TConfigPage::Lambda)
                            << QStringList{"PanelLambdaType", "PanelBancate", "PanelLambdaParam", "ComboTipoLambda",
                                           "ComboSonda1", "ComboSonda2", "ComboNumeroSonde", "LabelTipoSonda1",
                                           "LabelTipoSonda2", "EditRitardoLbd", "EditRifLambda", "EditRifSupCalda",
                                           "EditRifInfCalda", "EditRifSupFredda", "EditRifInfFredda",
                                           "EditSondaFredda", "EditCorrBancata2"};
    QTest::newRow("SENSORI") << int(TConfigPage::Sensore)
                             << QStringList{"PanelSensori", "PanelPressione", "PanelElettrovalvole",
                                            "PanelRiscaldamento", "PanelBancateKX46", "ComboSensore",
                                            "EditLivello1", "EditLivello4", "ButtonAccetta", "ButtonMinLevel",
                                            "ButtonMaxLevel", "ButtonFindLevel", "LabelMinLevel", "LabelMaxLevel",
                                            "CheckRitornoBenzina", "EditBassaPressione", "EditHighTemp",
                                            "ComboSensorePressione", "EditOffsetDiff", "EditPendenzaDiff",
                                            "ComboSensoreMap", "EditOffset", "EditPendenza", "ComboTempRiduttore",
                                            "ComboTempMotore", "ComboVariatore", "CheckVariatore",
                                            "ComboCommutatore", "CheckCompensazioneAutoPressGas",
                                            "ComboNumeroSondeKX46", "EditCorrBancata2KX46"};
    QTest::newRow("PRESSIONE") << int(TConfigPage::Pressione)
                               << QStringList{"PanelImagePressione", "ComboMisuratorePressione",
                                              "ComboPressioneMisurata", "LabelTipoMap", "RadioMapInterno",
                                              "RadioMapEsterno", "GroupParametri", "LabelProcGuidata",
                                              "ButtonRicercaParametri"};
    QTest::newRow("TEMPERATURA") << int(TConfigPage::Temp)
                                 << QStringList{"PanelImageTemp", "CheckTempRiduttore", "CheckTempGas",
                                                "CheckTempMotore", "EditRPullUp", "EditDeltaT", "EditTMin",
                                                "EditTMax", "ButtonNuoviParametri", "DrawGridTemp", "LabelInstr"};
    QTest::newRow("FLEX FUEL") << int(TConfigPage::FlexFuel)
                               << QStringList{"PanelImageFlex", "StaticFlexFuel", "LabelFlexFuel", "LabFlexFuel",
                                              "ButtonResetFlexFuel", "ButtonFlexFuel"};
}

void ConfigPagesATest::componentsOnTheirPages()
{
    QFETCH(int, page);
    QFETCH(QStringList, names);
    TConfigPageBase *p = m_form->Page(TConfigPage(page));
    for (const QString &name : names) {
        // findChild searches the whole subtree, so a control nested inside a panel is found as
        // well as one placed directly on the page.
        auto *w = p->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        // The control just found accounts for one match, so a size of 2 means the same name exists
        // again, perhaps on another page. A lookup by name from the form would then be ambiguous.
        QVERIFY2(m_form->findChildren<QWidget *>(name).size() == 1, qPrintable(name + " is not unique"));
    }
}

// The rows are named by the page's number, so a failure is reported under that number and not
// under a caption.
void ConfigPagesATest::shownFieldsFitAndDoNotOverlap_data()
{
    QTest::addColumn<int>("page");
    for (TConfigPage page : {TConfigPage::Cambio, TConfigPage::Lambda, TConfigPage::Sensore, TConfigPage::Pressione,
                             TConfigPage::Temp, TConfigPage::FlexFuel})
        QTest::newRow(qPrintable(QString::number(int(page)))) << int(page);
}

// Every shown control lies inside the page area, and the shown fields (edits,
// combo boxes, check boxes, buttons) of one parent do not overlap.
void ConfigPagesATest::shownFieldsFitAndDoNotOverlap()
{
    QFETCH(int, page);
    TConfigPageBase *p = m_form->Page(TConfigPage(page));
    // QRect counts the edge pixels as inside, so a control 10 wide at x = DesignWidth - 10 just
    // fits, while one 11 wide there fails.
    const QRect area(0, 0, TConfigPageBase::DesignWidth, TConfigPageBase::DesignHeight);
    QList<QWidget *> fields;
    for (QWidget *w : p->findChildren<QWidget *>()) {
        // isVisibleTo(p) asks whether the control would be seen if the page were shown, so pages
        // that are not the current one can be measured. Controls without a name are passed over.
        if (!w->isVisibleTo(p) || w->objectName().isEmpty())
            continue;
        // A widget's own position is relative to its parent, so it is mapped to the page first. A
        // control at 10,5 in a panel that sits at 100,50 on the page is measured at 110,55.
        const QRect r(w->mapTo(p, QPoint(0, 0)), w->size());
        QVERIFY2(area.contains(r), qPrintable(w->objectName() + QStringLiteral(" %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        // QAbstractButton takes in push buttons, check boxes and radio buttons. Labels and panels
        // are held to the page area above but take no part in the overlap test.
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w))
            fields.append(w);
    }
    // Starting j at i + 1 tests a pair once and never a field against itself. Only siblings are
    // compared, because geometry() of fields in different panels is measured from different
    // origins. Fields that merely touch pass: one at x = 0 with width 10 covers 0 to 9, and its
    // neighbour may start at 10.
    for (int i = 0; i < fields.size(); ++i)
        for (int j = i + 1; j < fields.size(); ++j)
            if (fields[i]->parentWidget() == fields[j]->parentWidget())
                QVERIFY2(!fields[i]->geometry().intersects(fields[j]->geometry()),
                         qPrintable(fields[i]->objectName() + " / " + fields[j]->objectName()));

    // Looked at by eye: QEV_GRAB_DIR=/tmp/x saves the page as a picture.
    const QString dir = qEnvironmentVariable("QEV_GRAB_DIR");
    // A failed check above leaves the function, so a page that breaks a rule gets no picture in
    // that run.
    if (!dir.isEmpty()) {
        // grab() draws the widget at its current size, so the page is first brought to the design
        // size.
        p->resize(TConfigPageBase::DesignWidth, TConfigPageBase::DesignHeight);
        p->grab().save(dir + QStringLiteral("/page_%1.png").arg(p->objectName()));
        // And with every component shown.
        QList<QWidget *> hidden;
        // Visibility is asked again at each widget, so a child that appears because its panel was
        // shown earlier in the loop is not recorded. The list therefore holds just the controls
        // this loop showed itself. Grids are left out by class name, which needs no header for
        // their type.
        for (QWidget *w : p->findChildren<QWidget *>())
            if (!w->isVisibleTo(p) && !w->objectName().isEmpty() && !w->inherits("QevDrawGrid")) {
                hidden.append(w);
                w->show();
            }
        p->grab().save(dir + QStringLiteral("/page_%1_all.png").arg(p->objectName()));
        // Puts the recorded controls back before the next picture and before the next row measures
        // the shared form.
        for (QWidget *w : hidden)
            w->hide();
        // And in English.
        m_dm->Translator()->SetLanguage(1);
        // The captions are redone after the language is set and before the grab. The form lives
        // on, so language 1 stays in force for the rows that follow.
        m_form->TranslateForm();
        p->grab().save(dir + QStringLiteral("/page_%1_en.png").arg(p->objectName()));
    }
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ConfigPagesATest)
#include "configpages_a_qtest.moc"
