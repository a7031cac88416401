// The configuration screen as a person uses it with the mouse and the
// keyboard: the rpm reading from the variator ticked on either page that
// shows it, and Tab walking every page in the order the page shows.
#include <QAbstractButton>
#include <QCheckBox>
#include <QtTest>

#include "FormConfigFixture.h"
#include "Grab.h"
#include "QevCheckBox.h"
#include "TabSensore.h"
#include "TabVariatore.h"
#include "TabWalk.h"

using namespace qevtest;

class PageKeysTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init() { QVERIFY2(openScreen(), qPrintable(m_ecu.errorString())); }
    void cleanup() { closeScreen(); }
    void variatorReadingClicked_data();
    void variatorReadingClicked();
    void tabFollowsEveryPage_data();
    void tabFollowsEveryPage();
};

void PageKeysTest::variatorReadingClicked_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("SENSORI") << "SENSORI";
    QTest::newRow("VARIATORE") << "VARIATORE";
}

// A click sets general flag 6 (and parameter 20 to 1) and restarts the ECU;
// a second click clears the flag and restarts again; the page shows the
// stored state when it opens again.
void PageKeysTest::variatorReadingClicked()
{
    QFETCH(QString, page);
    const bool sensors = page == QLatin1String("SENSORI");
    TButtonImage *button = sensors ? m_form->ButtonSensori : m_form->ButtonVariatore;
    QAbstractButton *box = sensors ? static_cast<QAbstractButton *>(m_form->TabSensore->CheckVariatore)
                                   : m_form->TabVariatore->CheckVariatore2;
    QVERIFY(m_dm->SetGeneralFlag(6, false));
    QVERIFY(m_dm->SetParamValue(20, 0));
    m_dm->ClearModified();
    openPage(button);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isChecked());
    QVERIFY(!m_dm->IsModified());  // showing it writes nothing

    const QPoint onTheBox(8, box->height() / 2);
    int busy = m_dialogs.busyCount;
    click(box, onTheBox);
    QVERIFY(box->isChecked());
    QVERIFY(m_dm->GetGeneralFlag(6));
    QCOMPARE(m_dm->GetParamValue(20), 1.0);
    QVERIFY(m_dialogs.busyCount > busy);  // the ECU restarted
    openPage(m_form->ButtonCambio);
    openPage(button);
    QVERIFY(box->isChecked());

    busy = m_dialogs.busyCount;
    click(box, onTheBox);
    QVERIFY(!box->isChecked());
    QVERIFY(!m_dm->GetGeneralFlag(6));
    QCOMPARE(m_dm->GetParamValue(20), 1.0);  // the count stays
    QVERIFY(m_dialogs.busyCount > busy);
    openPage(m_form->ButtonCambio);
    openPage(button);
    QVERIFY(!box->isChecked());
}

void PageKeysTest::tabFollowsEveryPage_data()
{
    QTest::addColumn<int>("model");
    QTest::newRow("model 55") << 55;
    QTest::newRow("model 93") << 93;
}

// Every page that a page button or a tab opens: Tab meets its controls top
// to bottom and left to right, each once.
void PageKeysTest::tabFollowsEveryPage()
{
    QFETCH(int, model);
    m_dm->setModel(model);
    m_form->close();
    QVERIFY(readyForm());
    int pages = 0;
    QList<QAbstractButton *> openers;
    for (TButtonImage *b : m_form->PageButtons())
        if (b && b->isVisible() && b->isEnabled())
            openers.append(b);
    for (QAbstractButton *tab : m_form->PageTabBar->findChildren<QAbstractButton *>())
        if (tab->isVisible() && tab->isEnabled())
            openers.append(tab);
    for (QAbstractButton *opener : openers) {
        click(opener);
        QWidget *page = m_form->ActivePage();
        QVERIFY(page);
        m_form->TimerDati->stop();
        const QString why = checkTabWalk(page);
        QVERIFY2(why.isEmpty(), qPrintable(page->objectName() + QStringLiteral(": ") + why));
        ++pages;
    }
    QVERIFY(pages >= 8);
    qevtest::saveGrab(m_form.get(), QStringLiteral("pagekeys_last_page_m%1.png").arg(model));
}

QTEST_MAIN(PageKeysTest)
#include "pagekeys_qtest.moc"
