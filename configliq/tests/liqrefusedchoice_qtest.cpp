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

namespace {

// Every serial code the ECU's writes may carry.
QString everyCode()
{
    QStringList codes;
    for (int code = 0; code <= 300; ++code)
        codes << QString::number(code);
    return codes.join(QLatin1Char(','));
}

}  // namespace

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
    auto *list = qobject_cast<TKeyComboBox *>(control);
    auto *box = qobject_cast<QAbstractButton *>(control);
    QVERIFY(list || box);
    if (list && list->count() < 2)
        QSKIP("a list of one item");
    const int index = list ? list->currentIndex() : -1;
    const bool checked = box && box->isChecked();

    QVERIFY(m_ecu.setSwitch("refuse_write", everyCode()));
    if (list)
        qevtest::chooseItem(list, (std::max(index, 0) + 1) % list->count());
    else
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    m_form->TimerDati->stop();

    if (list)
        QCOMPARE(list->currentIndex(), index);
    else
        QCOMPARE(box->isChecked(), checked);
}

QTEST_MAIN(LiqRefusedChoiceTest)
#include "liqrefusedchoice_qtest.moc"
