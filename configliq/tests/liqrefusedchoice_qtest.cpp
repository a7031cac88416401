// A write the ECU refuses leaves no list or check box of the liquid-injection
// screen showing the refused choice: each writable list and box, chosen or
// clicked as a person does while the ECU refuses every write, shows
// afterwards what the ECU still holds.
#include <QAbstractButton>
#include <QApplication>
#include <QStringList>
#include <QtTest>

#include "ConfigLiqInj.h"
#include "KeyComboBox.h"
#include "LiqPages.h"
#include "LiqScreenFixture.h"

class LiqRefusedChoiceTest : public QObject, protected liqtest::LiqScreenFixture<qevtest::TCountingDialogs> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init() { QEV_VERIFY_READY(openScreen()); }
    void cleanup() { closeScreen(); }
    void refusedChoiceIsNotShown_data();
    void refusedChoiceIsNotShown();
};

void LiqRefusedChoiceTest::refusedChoiceIsNotShown_data()
{
    QTest::addColumn<QString>("name");
    const char *names[] = {"ComboSegnaleGiri",  "ComboAccensione",   "ComboCilindri",        "ComboCarburante",
                           "ComboTipoIniettore", "ComboTipoLambda",  "ComboSonda1",          "ComboSonda2",
                           "ComboNumeroSonde",  "ComboTipoObd",      "ComboSensore",         "ComboCommutatore",
                           "CheckTempRiduttore", "CheckTempGas",     "CheckIstantaneo",      "CheckGoToPetrolWhenTGasMin",
                           "CheckAdattativita", "CheckAzzeraErroriObd", "CheckAzzeraBlackListObd",
                           "CheckBloccoAdattativitaAlMinimo", "CheckExtraInj", "CheckTagliaExtraIniettate",
                           "CheckTempoMaxCorrente", "CheckIniezioneContinua", "CheckRetroazioneInCorrente"};
    for (const char *name : names)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void LiqRefusedChoiceTest::refusedChoiceIsNotShown()
{
    QFETCH(QString, name);
    QWidget *control = m_form->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QWidget *w = control->parentWidget();
    while (w && !qobject_cast<liq::TLiqPageBase *>(w))
        w = w->parentWidget();
    QVERIFY(w);
    m_form->SetActivePage(static_cast<liq::TLiqPageBase *>(w)->Page());
    QCoreApplication::processEvents();
    m_form->TimerDati->stop();
    if (!control->isVisible() || !control->isEnabled())
        QSKIP("not offered for this ECU and edition");
    if (auto *list = qobject_cast<TKeyComboBox *>(control); list && list->count() < 2)
        QSKIP("a list of one item");
    QVERIFY(qevtest::refusedChangeLeavesTheControl(m_ecu, control, m_form->TimerDati));
}

QTEST_MAIN(LiqRefusedChoiceTest)
#include "liqrefusedchoice_qtest.moc"
