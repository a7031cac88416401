// The keys that move and close on a screen, through a small window
// (offscreen): the Tab order by layout, the focus chain of the fields and the
// Escape preview.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "EscapePreview.h"
#include "FocusChain.h"
#include "TabOrder.h"

namespace {

// A field that takes part in chains.
class TField : public QLineEdit, public qev::TChainedField {
public:
    TField(const QString &name, const QRect &r, QWidget *parent) : QLineEdit(parent)
    {
        setObjectName(name);
        setGeometry(r);
    }
};

// Counts the Escape presses its widget gets.
class TEscapeCount : public QObject {
public:
    TEscapeCount(int &count, QObject *parent) : QObject(parent), m_count(count) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
            ++m_count;
        return false;
    }

private:
    int &m_count;
};

QStringList names(const QList<QWidget *> &list)
{
    QStringList out;
    for (QWidget *w : list)
        out << w->objectName();
    return out;
}

}  // namespace

class FocusKeysTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tabFollowsTheLayout();
    void tabFollowsTheLayoutAsItStandsWhenTheKeyComes();
    void firstControlTakesTheFocus();
    void chainPassesHiddenFieldsOn();
    void escapeClosesOnlyPlain_data();
    void escapeClosesOnlyPlain();

private:
    QString focused() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    void key(int k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m); }

    std::unique_ptr<QWidget> m_window;
    QWidget *m_page = nullptr;
    // Made in the reverse of their places: the chain the platform builds is
    // not the page's.
    TField *m_c = nullptr, *m_b2 = nullptr, *m_b1 = nullptr, *m_a = nullptr;
    QPushButton *m_outside = nullptr;
};

void FocusKeysTest::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_outside = new QPushButton(QStringLiteral("Esci"), m_window.get());
    m_outside->setObjectName(QStringLiteral("outside"));
    m_outside->setGeometry(300, 260, 80, 30);
    m_page = new QWidget(m_window.get());
    m_page->setObjectName(QStringLiteral("page"));
    m_page->setGeometry(0, 0, 280, 250);
    // A on top; B1 and B2 on one line; C at the bottom.
    m_c = new TField(QStringLiteral("C"), QRect(10, 200, 100, 22), m_page);
    m_b2 = new TField(QStringLiteral("B2"), QRect(150, 100, 100, 22), m_page);
    m_b1 = new TField(QStringLiteral("B1"), QRect(10, 102, 100, 22), m_page);
    m_a = new TField(QStringLiteral("A"), QRect(10, 10, 100, 22), m_page);
    auto *label = new QWidget(m_page);  // no Tab stop
    label->setGeometry(10, 50, 100, 20);
    qev::InstallTabOrderByLayout(m_window.get(), [this] { return m_page; });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QApplication::setActiveWindow(m_window.get());
}

void FocusKeysTest::cleanup()
{
    m_window.reset();
}

void FocusKeysTest::tabFollowsTheLayout()
{
    QCOMPARE(names(qev::TabOrderByLayout(m_page)), QStringList({"A", "B1", "B2", "C"}));
    // Hidden controls stand nowhere.
    m_b1->hide();
    QCOMPARE(names(qev::TabOrderByLayout(m_page)), QStringList({"A", "B2", "C"}));
    m_b1->show();
    // From the first field, Tab and Shift+Tab by real keys walk the layout,
    // the first pair too.
    m_a->setFocus();
    QStringList walked;
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Tab);
        walked << focused();
    }
    QCOMPARE(walked, QStringList({"B1", "B2", "C"}));
    walked.clear();
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        walked << focused();
    }
    QCOMPARE(walked, QStringList({"B2", "B1", "A"}));
}

// The page changes while the screen is open: a field moves, one shows.
void FocusKeysTest::tabFollowsTheLayoutAsItStandsWhenTheKeyComes()
{
    m_c->setFocus();
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), QStringLiteral("B2"));
    // C moves between A and B1: Shift+Tab from it goes to A, Tab to B1.
    m_c->move(10, 60);
    m_c->setFocus();
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), QStringLiteral("A"));
    key(Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("C"));
    key(Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("B1"));
    // A field hidden when the page was ordered, shown since, takes its place.
    m_b2->hide();
    qev::OrderTabsByLayout(m_page);
    m_b2->show();
    m_b1->setFocus();
    key(Qt::Key_Tab);
    QCOMPARE(focused(), QStringLiteral("B2"));
}

void FocusKeysTest::firstControlTakesTheFocus()
{
    m_outside->setFocus();
    QCOMPARE(qev::FocusFirstControl(m_page), m_a);
    QCOMPARE(focused(), QStringLiteral("A"));
    // A disabled first field: the next one.
    m_a->setEnabled(false);
    QCOMPARE(qev::FocusFirstControl(m_page), m_b1);
    QCOMPARE(focused(), QStringLiteral("B1"));
    QWidget empty;
    QCOMPARE(qev::FocusFirstControl(&empty), nullptr);
    QCOMPARE(qev::FocusFirstControl(nullptr), nullptr);
}

// Enter's walk: hidden or disabled chained fields pass it on; any other
// control that cannot take the focus ends it; a loop ends with nothing.
void FocusKeysTest::chainPassesHiddenFieldsOn()
{
    m_a->SetNextControl(m_b1);
    m_b1->SetNextControl(m_b2);
    m_b2->SetNextControl(m_c);
    m_c->SetPrevControl(m_b2);
    m_b2->SetPrevControl(m_b1);
    m_b1->SetPrevControl(m_a);
    QCOMPARE(m_a->FindNextControl(), m_b1);
    m_b1->hide();
    m_b2->setEnabled(false);
    QCOMPARE(m_a->FindNextControl(), m_c);
    QCOMPARE(m_c->FindPrevControl(), m_a);
    // A control that is not a chained field ends the walk.
    m_b1->SetNextControl(m_outside);
    m_outside->hide();
    QCOMPARE(m_a->FindNextControl(), nullptr);
    // A loop of fields that cannot take the focus.
    m_b1->SetNextControl(m_b2);
    m_b2->SetNextControl(m_b1);
    QCOMPARE(m_a->FindNextControl(), nullptr);
    QCOMPARE(m_c->FindNextControl(), nullptr);  // no next control
}

void FocusKeysTest::escapeClosesOnlyPlain_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Escape") << int(Qt::NoModifier) << true;
    QTest::newRow("Escape on the keypad") << int(Qt::KeypadModifier) << true;
    QTest::newRow("Shift+Escape") << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Escape") << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt+Escape") << int(Qt::AltModifier) << false;
}

void FocusKeysTest::escapeClosesOnlyPlain()
{
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    int escapes = 0;
    qev::InstallEscapePreview(m_window.get(), [&escapes] { ++escapes; });
    qev::InstallEscapePreview(m_window.get(), [] { QFAIL("a second preview"); });
    // What a field gets of the key.
    int seen = 0;
    auto *seeing = new QLineEdit(m_window.get());
    seeing->setGeometry(300, 10, 80, 22);
    seeing->show();
    seeing->installEventFilter(new TEscapeCount(seen, seeing));
    seeing->setFocus();
    QTest::keyClick(seeing, Qt::Key_Escape, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(escapes, closes ? 1 : 0);
    QCOMPARE(seen, closes ? 0 : 1);  // used up, or left to the field
    // Escape in another window is that window's.
    QWidget other;
    auto *field = new QLineEdit(&other);
    other.show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(escapes, closes ? 1 : 0);
    // A hidden screen has no Escape of its own.
    m_window->hide();
    QTest::keyClick(seeing, Qt::Key_Escape);
    QCOMPARE(escapes, closes ? 1 : 0);
}

QTEST_MAIN(FocusKeysTest)
#include "focuskeys_qtest.moc"
