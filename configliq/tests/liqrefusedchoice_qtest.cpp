// A write the ECU refuses leaves no list, check box or radio button of the
// liquid-injection screen showing the refused choice: each writable list and
// box, chosen or clicked as a person does while the ECU refuses every write, shows
// afterwards what the ECU still holds. Each runs on a car that offers it: the
// ECU's configuration read as the connect reads it, on an ECU whose
// capability block offers the function where the default one does not, on a
// model 50 through the liquid edition for the commutator. A control the car
// does not offer fails its row.
#include <QAbstractButton>
#include <QApplication>
#include <QStringList>
#include <QtTest>

#include "ConfigLiqInj.h"
#include "LiqPages.h"
#include "LiqScreenFixture.h"

class LiqRefusedChoiceTest : public QObject, protected liqtest::LiqScreenFixture<qevtest::TCountingDialogs> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeScreen(); }
    void refusedChoiceIsNotShown_data();
    void refusedChoiceIsNotShown();
};

void LiqRefusedChoiceTest::refusedChoiceIsNotShown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("capabilities");  // offered beside the ECU's own, "byte:mask,..."
    QTest::addColumn<int>("model");
    const char *names[] = {"ComboSegnaleGiri",  "ComboAccensione",   "ComboCilindri",        "ComboCarburante",
                           "ComboTipoIniettore", "ComboTipoLambda",  "ComboSonda1",          "ComboSonda2",
                           "ComboNumeroSonde",  "ComboTipoObd",      "ComboSensore",
                           "CheckTempRiduttore", "CheckTempGas",     "CheckIstantaneo",      "CheckGoToPetrolWhenTGasMin",
                           "CheckAdattativita", "CheckAzzeraErroriObd", "CheckAzzeraBlackListObd",
                           "CheckExtraInj", "CheckTagliaExtraIniettate",
                           "CheckTempoMaxCorrente", "CheckIniezioneContinua",
                           // The adaptivity's correctors: the car's are straight.
                           "RadioAdattaInvertiti"};
    for (const char *name : names)
        QTest::newRow(name) << QString::fromLatin1(name) << QString() << 99;
    // What the simulated ECU's own capability block lacks: the idle
    // adaptivity lock, the current feedback.
    QTest::newRow("CheckBloccoAdattativitaAlMinimo")
        << QStringLiteral("CheckBloccoAdattativitaAlMinimo") << QStringLiteral("9:0x02") << 99;
    QTest::newRow("CheckRetroazioneInCorrente")
        << QStringLiteral("CheckRetroazioneInCorrente") << QStringLiteral("9:0x01") << 99;
    // The commutator is a model 50's, with its edition feature; the liquid
    // edition's code opens this screen for it.
    QTest::newRow("ComboCommutatore") << QStringLiteral("ComboCommutatore") << QString() << 50;
}

void LiqRefusedChoiceTest::refusedChoiceIsNotShown()
{
    QFETCH(QString, name);
    QFETCH(QString, capabilities);
    QFETCH(int, model);
    // The car, read as the connect reads it, then the screen over it.
    TPersonalisation *edition = nullptr;
    if (model != 99) {
        QVERIFY(bindEdition({0x800000, 0x4}, 35));
        edition = &m_bound;
    }
    QEV_VERIFY_READY(connectEcu(model, edition));
    QVERIFY2(qevtest::offerCapabilities(m_ecu, capabilities), qPrintable(capabilities));
    QVERIFY(qevtest::readConfiguration(*m_dm));
    m_dm->ClearModified();
    QEV_VERIFY_READY(showScreen());

    QWidget *control = m_form->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QWidget *w = control->parentWidget();
    while (w && !qobject_cast<liq::TLiqPageBase *>(w))
        w = w->parentWidget();
    QVERIFY(w);
    m_form->SetActivePage(static_cast<liq::TLiqPageBase *>(w)->Page());
    QCoreApplication::processEvents();
    m_form->TimerDati->stop();
    const QString why = qevtest::refusedChangeLeavesTheControl(m_ecu, control, m_form->TimerDati);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

QTEST_MAIN(LiqRefusedChoiceTest)
#include "liqrefusedchoice_qtest.moc"
