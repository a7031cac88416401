// CORREZIONI's petrol and gas dead times (the injectors' offsets, parameters
// 125 and 126) on the vehicle screen against the simulated ECU, with an
// edition that shows both: the ECU holding a different time in each, each
// edit shows its own beside its own caption, and a time typed into one and
// Enter pressed reaches its own parameter alone.
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QtTest>
#include <optional>

#include "DeadTimesCheck.h"
#include "ButtonImage.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "NumericEdit.h"
#include "Personalisation.h"
#include "TabCorrezioni.h"
#include "Translator.h"
#include "iodata.h"

using namespace qevtest;

class DeadTimesTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeScreen(); }
    void eachTimeWhereItBelongs_data();
    void eachTimeWhereItBelongs();

private:
    TPersonalisation m_edition;
};

void DeadTimesTest::eachTimeWhereItBelongs_data()
{
    addDeadTimeRows();
}

void DeadTimesTest::eachTimeWhereItBelongs()
{
    QFETCH(QString, typed);
    QVERIFY(TEditionOverride::bind(m_pers, m_edition, {0x8000}, m_pers.GetSubCliCode()));
    QVERIFY2(openDataModule(&m_edition), qPrintable(m_ecu.errorString()));
    QVERIFY(holdOwnDeadTimes(m_ecu));
    QVERIFY(readConfiguration(*m_dm));
    m_dm->ClearModified();
    openForm();
    m_form->TranslateForm();
    QVERIFY(showForm() && activateForm());
    click(m_form->ButtonCorrezioni);
    TTabCorrezioni *k = m_form->TabCorrezioni;
    TNumericEdit *edit = typed.isEmpty() ? nullptr : m_form->findChild<TNumericEdit *>(typed);
    QVERIFY(typed.isEmpty() || edit);
    checkDeadTimes(*m_dm, m_ecu, deadTimeRowsOf(k), edit, [this](QWidget *w) { click(w); });
    if (QTest::currentTestFailed())
        return;
    qevtest::saveGrab(m_form.get(), QStringLiteral("correzioni_dead_times.png"));
}

QTEST_MAIN(DeadTimesTest)
#include "deadtimes_qtest.moc"
