// The keys go back to the window that opened a screen when the screen closes
// (offscreen): the opener active again, its focus on the control that opened
// the screen, however the opener was disabled meanwhile.
#include <QApplication>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "ScreenWindow.h"

namespace {

// When the opener is disabled while its screen is open: before the screen
// shows, after it, or not at all.
enum class TDisable { BeforeShow, AfterShow, Never };

// A screen as the program's screens are: a window of its own, activated when
// it shows, that enables its opener again when it closes.
class TScreen : public QWidget {
public:
    TScreen(QWidget *opener, bool reenable) : m_opener(opener), m_reenable(reenable)
    {
        setObjectName(QStringLiteral("Screen"));
        setGeometry(100, 100, 300, 200);
        m_exit = new QPushButton(QStringLiteral("Exit"), this);
        m_exit->setObjectName(QStringLiteral("ButtonExit"));
        m_exit->setGeometry(10, 10, 80, 30);
        connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    }
    QPushButton *m_exit;

protected:
    void showEvent(QShowEvent *e) override
    {
        QWidget::showEvent(e);
        m_exit->setFocus(Qt::TabFocusReason);
        activateWindow();
    }
    void closeEvent(QCloseEvent *e) override
    {
        if (m_reenable)
            m_opener->setEnabled(true);
        QWidget::closeEvent(e);
    }

private:
    QWidget *m_opener;
    bool m_reenable;
};

}  // namespace

Q_DECLARE_METATYPE(TDisable)

class KeysReturnTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { screenwindow::ReturnKeysToOpener(); }
    void init();
    void cleanup();
    void closedScreenGivesTheKeysBack_data();
    void closedScreenGivesTheKeysBack();
    void screenOpenedInItsPlaceKeepsTheKeys();
    void openerStillDisabledIsLeftAlone();
    void windowEnabledAgainGetsItsControlBack();

private:
    // Opens a screen from the opener's second button, reached by Tab and
    // pressed with Space; the screen is active with the keys after. A
    // disabled opener is enabled again by the screen's close unless told.
    void openByKeys(TDisable disable, bool reenable = true);
    // Every event posted so far has run (the work a closing posts among
    // them), and then what that work asked of the window system (an
    // activation): counted in events, not in time.
    static void runPostedWork()
    {
        bool reached = false;
        QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
        while (!reached)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> m_main;
    QPushButton *m_first = nullptr;
    QPushButton *m_opens = nullptr;
    std::unique_ptr<TScreen> m_screen;
    std::unique_ptr<QWidget> m_next;
};

void KeysReturnTest::init()
{
    m_main = std::make_unique<QWidget>();
    m_main->setObjectName(QStringLiteral("Main"));
    m_main->setGeometry(50, 50, 400, 300);
    m_first = new QPushButton(QStringLiteral("First"), m_main.get());
    m_first->setGeometry(10, 10, 80, 30);
    m_opens = new QPushButton(QStringLiteral("Opens"), m_main.get());
    m_opens->setObjectName(QStringLiteral("ButtonOpens"));
    m_opens->setGeometry(10, 50, 80, 30);
    m_main->show();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    m_first->setFocus();
}

void KeysReturnTest::cleanup()
{
    m_next.reset();
    m_screen.reset();
    m_main.reset();
}

void KeysReturnTest::openByKeys(TDisable disable, bool reenable)
{
    m_screen = std::make_unique<TScreen>(m_main.get(), reenable && disable != TDisable::Never);
    connect(m_opens, &QPushButton::clicked, m_screen.get(), [this, disable] {
        if (disable == TDisable::BeforeShow)
            m_main->setEnabled(false);
        m_screen->show();
        if (disable == TDisable::AfterShow)
            m_main->setEnabled(false);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_opens);
    QTest::keyClick(m_opens, Qt::Key_Space);
    QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
    QCOMPARE(QApplication::focusWidget(), m_screen->m_exit);
}

void KeysReturnTest::closedScreenGivesTheKeysBack_data()
{
    QTest::addColumn<TDisable>("disable");
    QTest::newRow("opener disabled before the screen shows") << TDisable::BeforeShow;
    QTest::newRow("opener disabled after the screen shows") << TDisable::AfterShow;
    QTest::newRow("opener left enabled") << TDisable::Never;
}

void KeysReturnTest::closedScreenGivesTheKeysBack()
{
    QFETCH(TDisable, disable);
    openByKeys(disable);
    QTest::keyClick(m_screen->m_exit, Qt::Key_Space);
    QVERIFY(!m_screen->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
    QCOMPARE(QApplication::focusWidget(), m_opens);
    // The keys work there: Tab goes on from the button that opened the screen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_first);
}

void KeysReturnTest::screenOpenedInItsPlaceKeepsTheKeys()
{
    openByKeys(TDisable::BeforeShow);
    // The screen closes and opens another in its place, as a screen that
    // hands over to another does.
    m_next = std::make_unique<QWidget>();
    m_next->setGeometry(120, 120, 200, 100);
    connect(m_screen->m_exit, &QPushButton::clicked, m_next.get(), [this] {
        m_next->show();
        m_next->activateWindow();
    });
    QTest::keyClick(m_screen->m_exit, Qt::Key_Space);
    QVERIFY(QTest::qWaitForWindowActive(m_next.get()));
    runPostedWork();
    QCOMPARE(QApplication::activeWindow(), m_next.get());
}

void KeysReturnTest::openerStillDisabledIsLeftAlone()
{
    // A screen that leaves its opener disabled when it closes (the opener
    // waits for something else): the keys are not sent to a window that
    // takes none.
    openByKeys(TDisable::BeforeShow, false);
    QTest::keyClick(m_screen->m_exit, Qt::Key_Space);
    QVERIFY(!m_screen->isVisible());
    runPostedWork();
    QVERIFY(!m_main->isEnabled());
    QVERIFY(QApplication::activeWindow() != m_main.get());
    QVERIFY(!m_main->focusWidget());
}

// A window disabled and enabled again while it stays open (as a wait dialog
// does to every window): the keys go on from the control that had them.
void KeysReturnTest::windowEnabledAgainGetsItsControlBack()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_opens);
    m_main->setEnabled(false);
    QVERIFY(!m_main->focusWidget());
    m_main->setEnabled(true);
    QCOMPARE(QApplication::focusWidget(), m_opens);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_first);
}

QTEST_MAIN(KeysReturnTest)
#include "keysreturn_qtest.moc"
