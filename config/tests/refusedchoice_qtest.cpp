// A write the ECU refuses leaves no list or check box of the vehicle screen
// showing the refused choice: each writable list and box, chosen or clicked
// as a person does while the ECU refuses every write, shows afterwards what
// the ECU still holds. (The MAP sensor's "Custom" writes nothing: it opens
// the edits; the reducer type has its own test with the curve.)
#include <QAbstractButton>
#include <QApplication>
#include <QStringList>
#include <QtTest>

#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "KeyComboBox.h"

using namespace qevtest;

class RefusedChoiceTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init() { QVERIFY2(openScreen(), qPrintable(m_ecu.errorString())); }
    void cleanup() { closeScreen(); }
    void refusedChoiceIsNotShown_data();
    void refusedChoiceIsNotShown();
};

void RefusedChoiceTest::refusedChoiceIsNotShown_data()
{
    QTest::addColumn<QString>("name");
    const char *lists[] = {"ComboCambio",      "ComboSegnaleGiri",     "ComboAccensione",  "ComboCilindri",
                           "ComboCarburante",  "ComboFullGroup",       "ComboTipoIniettore", "ComboTipoLambda",
                           "ComboSonda1",      "ComboSonda2",          "ComboNumeroSonde", "ComboTipoObd",
                           "ComboSensore",     "ComboSensorePressione", "ComboTempRiduttore",
                           "ComboTempMotore",  "ComboVariatore"};
    const char *boxes[] = {"CheckSegnaleGiri",       "CheckPartenzaGasCaldo",
                           "CheckValvetronik",       "CheckStartAndStop",
                           "CheckTempGasBassa",      "CheckMultiAir",
                           "CheckTempRiduttore",     "CheckTempGas",
                           "CheckTempMotore",        "CheckExtraInj",
                           "CheckTagliaExtraIniettate", "CheckAdattativita",
                           "CheckAzzeraErroriObd",   "CheckAzzeraBlackListObd",
                           "CheckBloccoAdattativitaAlMinimo", "CheckIstantaneo",
                           "CheckParzializza",       "CheckSplitFuel",
                           "CheckGoToPetrolWhenTGasMin", "CheckRetropassaggioBenzinaMilOn",
                           "CheckRetropassaggioSelettivoBenzinaMilOn", "CheckSmagrimentoMin",
                           "CheckEmulazioneAttiva",  "CheckRitornoBenzina",
                           "CheckElettrovalvole",    "CheckPosteriore",
                           "CheckRiscaldamentoIniettori", "CheckSvuotamentoSerbatoio",
                           "CheckCompensazioneAutoPressGas", "CheckVariatore",
                           "CheckTempoMaxCorrente",  "CheckIniezioneContinua",
                           "CheckRetroazioneInCorrente"};
    for (const char *name : lists)
        QTest::newRow(name) << QString::fromLatin1(name);
    for (const char *name : boxes)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void RefusedChoiceTest::refusedChoiceIsNotShown()
{
    QFETCH(QString, name);
    QWidget *control = m_form->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    // Its page, as the installer opens it.
    QWidget *w = control->parentWidget();
    while (w && !qobject_cast<TConfigPageBase *>(w))
        w = w->parentWidget();
    QVERIFY(w);
    showPage(static_cast<TConfigPageBase *>(w)->Page());
    if (!control->isVisible() || !control->isEnabled())
        QSKIP(qPrintable(QStringLiteral("not offered here: visible %1, enabled %2").arg(control->isVisible()).arg(control->isEnabled())));
    if (auto *list = qobject_cast<TKeyComboBox *>(control); list && list->count() < 2)
        QSKIP("a list of one item");
    QVERIFY(qevtest::refusedChangeLeavesTheControl(m_ecu, control, m_form->TimerDati));
}

QTEST_MAIN(RefusedChoiceTest)
#include "refusedchoice_qtest.moc"
