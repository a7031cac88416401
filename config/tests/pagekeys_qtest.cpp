// The configuration screen as a person uses it with the mouse and the
// keyboard: the rpm reading from the variator ticked on either page that
// shows it, Tab walking every page in the order the page shows, every Tab
// stop showing the focus, the tab row and the page buttons by keys.
#include <QAbstractButton>
#include <QCheckBox>
#include <QtTest>

#include "FormConfigFixture.h"
#include "Grab.h"
#include "QevCheckBox.h"
#include "TabSensore.h"
#include "TabCambio.h"
#include "TabOrder.h"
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
    void everyTabStopShowsTheFocus();
    void tabRowAndPageButtonsByKeys();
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

// From the screen's opening, Tab round the whole window: the focus starts on
// the page's first field and every stop looks different while it has the
// focus; the tab row is one of them.
void PageKeysTest::everyTabStopShowsTheFocus()
{
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first);
    QVERIFY(m_form->ActivePage()->isAncestorOf(first));
    QCOMPARE(first, qev::TabOrderByLayout(m_form->ActivePage()).first());
    QList<QWidget *> stops{first};
    QStringList unmarked;
    for (int i = 0; i < 200; ++i) {
        QWidget *w = QApplication::focusWidget();
        const QImage focused = w->grab().toImage();
        key(Qt::Key_Tab);
        if (w->grab().toImage() == focused)
            unmarked << describe(w);
        if (QApplication::focusWidget() == stops.first())
            break;
        stops.append(QApplication::focusWidget());
    }
    QCOMPARE(QApplication::focusWidget(), stops.first());  // round the window
    QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(QStringLiteral("; "))));
    QVERIFY(stops.contains(m_form->PageTabBar));
    QVERIFY(stops.contains(m_form->ButtonSensori));
    QVERIFY(stops.contains(m_form->TabCambio->ButtonReset));
    qevtest::saveGrab(m_form.get(), QStringLiteral("pagekeys_focus.png"));
}

// Tab to the tab row: Space opens the framed tab, Right the next tab (the
// first while a page button's page is open), Left the one before; Tab on to a
// page button: Enter (and Return) opens its page.
void PageKeysTest::tabRowAndPageButtonsByKeys()
{
    const QList<QAbstractButton *> tabs = m_form->PageTabButtons();
    QVERIFY(tabs.size() >= 3);
    auto tabTo = [](QWidget *target) {
        for (int i = 0; i < 200 && QApplication::focusWidget() != target; ++i)
            key(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };
    QVERIFY(tabTo(m_form->PageTabBar));
    // No tab active: the first is framed, Space opens it.
    key(Qt::Key_Space);
    QCOMPARE(m_form->ActivePage(), m_form->Page(TConfigPage::Pressione));
    click(m_form->ButtonCambio);
    QVERIFY(tabTo(m_form->PageTabBar));
    key(Qt::Key_Right);
    QCOMPARE(m_form->ActivePage(), m_form->Page(TConfigPage::Pressione));
    QVERIFY(tabs[0]->isChecked());
    key(Qt::Key_Right);
    QVERIFY(tabs[1]->isChecked());
    QCOMPARE(QApplication::focusWidget(), m_form->PageTabBar);
    key(Qt::Key_Left);
    key(Qt::Key_Left);  // no wrap at the row's start
    QCOMPARE(m_form->ActivePage(), m_form->Page(TConfigPage::Pressione));
    qevtest::saveGrab(m_form.get(), QStringLiteral("pagekeys_tabrow.png"));
    // Tab from the row goes on into the page, Shift+Tab from there back.
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), qev::TabOrderByLayout(m_form->ActivePage()).first());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), m_form->PageTabBar);

    QVERIFY(tabTo(m_form->ButtonSensori));
    key(Qt::Key_Enter);
    QCOMPARE(m_form->ActivePage(), m_form->Page(TConfigPage::Sensore));
    QVERIFY(m_form->ButtonSensori->Selected());
    QVERIFY(tabTo(m_form->ButtonCambio));
    key(Qt::Key_Return);
    QCOMPARE(m_form->ActivePage(), m_form->Page(TConfigPage::Cambio));
}

QTEST_MAIN(PageKeysTest)
#include "pagekeys_qtest.moc"
