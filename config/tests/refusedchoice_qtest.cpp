// A write the ECU refuses leaves no list or check box of the vehicle screen
// showing the refused choice: each writable list and box, chosen or clicked
// as a person does while the ECU refuses every write, shows afterwards what
// the ECU still holds. Each runs on a car that offers it: the ECU's
// configuration read as the connect reads it, on an ECU whose capability
// block offers the function where the default one does not, a flag of the
// configuration set where the box needs it. A control the car does not offer
// fails its row. (The MAP sensor's "Custom" writes nothing: it opens the
// edits; the reducer type has its own test with the curve. The screen never
// shows CheckTempRiduttore, CheckTempMotore and CheckTempoMaxCorrente.)
#include <QAbstractButton>
#include <QApplication>
#include <QStringList>
#include <QtTest>

#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"

using namespace qevtest;

class RefusedChoiceTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeScreen(); }
    void refusedChoiceIsNotShown_data();
    void refusedChoiceIsNotShown();
};

void RefusedChoiceTest::refusedChoiceIsNotShown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("capabilities");  // offered beside the ECU's own, "byte:mask,..."
    QTest::addColumn<int>("flag");              // a general flag the car has set, or -1
    const char *lists[] = {"ComboCambio",      "ComboSegnaleGiri",     "ComboAccensione",  "ComboCilindri",
                           "ComboCarburante",  "ComboFullGroup",       "ComboTipoIniettore", "ComboTipoLambda",
                           "ComboSonda1",      "ComboSonda2",          "ComboNumeroSonde", "ComboTipoObd",
                           "ComboSensore",     "ComboSensorePressione", "ComboTempRiduttore",
                           "ComboTempMotore",  "ComboVariatore"};
    const char *boxes[] = {"CheckSegnaleGiri",       "CheckPartenzaGasCaldo",
                           "CheckValvetronik",       "CheckStartAndStop",
                           "CheckTempGasBassa",      "CheckMultiAir",
                           "CheckTempGas",           "CheckExtraInj",
                           "CheckTagliaExtraIniettate", "CheckAdattativita",
                           "CheckAzzeraErroriObd",   "CheckAzzeraBlackListObd",
                           "CheckIstantaneo",        "CheckParzializza",
                           "CheckSplitFuel",         "CheckGoToPetrolWhenTGasMin",
                           "CheckSmagrimentoMin",    "CheckEmulazioneAttiva",
                           "CheckRitornoBenzina",    "CheckElettrovalvole",
                           "CheckRiscaldamentoIniettori", "CheckVariatore",
                           "CheckIniezioneContinua"};
    for (const char *name : lists)
        QTest::newRow(name) << QString::fromLatin1(name) << QString() << -1;
    for (const char *name : boxes)
        QTest::newRow(name) << QString::fromLatin1(name) << QString() << -1;
    // What the simulated ECU's own capability block lacks: the idle
    // adaptivity lock, the MIL back-switch, tank emptying, the automatic
    // gas-pressure compensation, the current feedback.
    const struct {
        const char *name, *capabilities;
        int flag;
    } offered[] = {{"CheckBloccoAdattativitaAlMinimo", "9:0x02", -1},
                   {"CheckRetropassaggioBenzinaMilOn", "11:0x01", -1},
                   {"CheckRetropassaggioSelettivoBenzinaMilOn", "11:0x01", -1},
                   {"CheckSvuotamentoSerbatoio", "8:0x80", -1},
                   {"CheckCompensazioneAutoPressGas", "9:0x40", -1},
                   {"CheckRetroazioneInCorrente", "9:0x01", -1},
                   // The rear sensor's box is for a car configured with flag 11.
                   {"CheckPosteriore", "", 11}};
    for (const auto &row : offered)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.capabilities)
                                << row.flag;
}

void RefusedChoiceTest::refusedChoiceIsNotShown()
{
    QFETCH(QString, name);
    QFETCH(QString, capabilities);
    QFETCH(int, flag);
    // The car, read as the connect reads it, then the screen over it.
    QVERIFY2(openDataModule(), qPrintable(m_ecu.errorString()));
    QVERIFY2(offerCapabilities(m_ecu, capabilities), qPrintable(capabilities));
    QVERIFY(readConfiguration(*m_dm));
    if (flag >= 0)
        QVERIFY(m_dm->SetGeneralFlag(flag, true));
    m_dm->ClearModified();
    openForm();
    m_form->TranslateForm();
    QVERIFY(showForm() && activateForm());

    QWidget *control = m_form->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    // Its page, as the installer opens it.
    QWidget *w = control->parentWidget();
    while (w && !qobject_cast<TConfigPageBase *>(w))
        w = w->parentWidget();
    QVERIFY(w);
    showPage(static_cast<TConfigPageBase *>(w)->Page());
    const QString why = qevtest::refusedChangeLeavesTheControl(m_ecu, control, m_form->TimerDati);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

QTEST_MAIN(RefusedChoiceTest)
#include "refusedchoice_qtest.moc"
