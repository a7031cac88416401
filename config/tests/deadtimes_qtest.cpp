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
    QTest::addColumn<QString>("typed");  // the edit typed into, none: only shown
    QTest::newRow("shown") << QString();
    QTest::newRow("petrol typed") << QStringLiteral("EditTempoMortoBenz");
    QTest::newRow("gas typed") << QStringLiteral("EditTempoMortoGas");
}

void DeadTimesTest::eachTimeWhereItBelongs()
{
    QFETCH(QString, typed);
    QVERIFY(TEditionOverride::bind(m_pers, m_edition, {0x8000}, m_pers.GetSubCliCode()));
    QVERIFY2(openDataModule(&m_edition), qPrintable(m_ecu.errorString()));
    // The ECU's own times, apart from each other and from the default's.
    QVERIFY(m_ecu.poke(125, 0, 200) && m_ecu.poke(126, 0, 500));
    QVERIFY(readConfiguration(*m_dm));
    m_dm->ClearModified();
    openForm();
    m_form->TranslateForm();
    QVERIFY(showForm() && activateForm());
    click(m_form->ButtonCorrezioni);
    TTabCorrezioni *k = m_form->TabCorrezioni;
    TTranslator *tr = m_dm->Translator();
    const struct {
        TNumericEdit *edit;
        QLabel *label;
        int code, caption;
    } times[] = {{k->EditTempoMortoBenz, k->LabelTempoMortoBenz, 125, 318},
                 {k->EditTempoMortoGas, k->LabelTempoMortoGas, 126, 319}};
    for (const auto &t : times) {
        QVERIFY2(t.edit->isVisible() && t.label->isVisible(), qPrintable(t.edit->objectName()));
        // Its caption on its row, left of it.
        QCOMPARE(t.label->text(), tr->GetString(t.caption));
        QCOMPARE(t.label->parentWidget(), t.edit->parentWidget());
        const QRect l = t.label->geometry(), e = t.edit->geometry();
        QVERIFY2(l.center().y() >= e.top() && l.center().y() <= e.bottom() && l.right() < e.left(),
                 qPrintable(t.label->objectName()));
    }

    QHash<int, int32_t> held{{125, 200}, {126, 500}};
    if (!typed.isEmpty()) {
        TNumericEdit *edit = m_form->findChild<TNumericEdit *>(typed);
        QVERIFY(edit);
        const double ms = edit == k->EditTempoMortoBenz ? 0.5 : 1.2;
        const std::optional<int32_t> ticks = m_dm->MsToTicks(ms);
        QVERIFY(ticks && *ticks != 200 && *ticks != 500);
        click(edit);
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(edit, QLocale().toString(ms));
        QTest::keyClick(edit, Qt::Key_Return);
        held[edit == k->EditTempoMortoBenz ? 125 : 126] = *ticks;
    }
    for (const auto &t : times) {
        QCOMPARE(m_ecu.peek(t.code), held[t.code]);
        const double ms = m_dm->TicksToMs(held[t.code]);
        QVERIFY2(qAbs(t.edit->GetValue() - ms) < 0.011, qPrintable(QStringLiteral("%1 shows %2, its time is %3")
                                                                        .arg(t.edit->objectName())
                                                                        .arg(t.edit->GetValue())
                                                                        .arg(ms)));
    }
    QVERIFY(qAbs(m_dm->TicksToMs(200) - m_dm->TicksToMs(500)) > 0.1);
    qevtest::saveGrab(m_form.get(), QStringLiteral("correzioni_dead_times.png"));
}

QTEST_MAIN(DeadTimesTest)
#include "deadtimes_qtest.moc"
