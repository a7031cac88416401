// The cell-change dialog driven as the user drives it: keys into the value,
// Alt+letter for the mode, Enter and Escape; what reaches the caller.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "ErrorBeep.h"
#include "Grab.h"
#include "ModMappa.h"

namespace {

// Keys go to whatever holds the focus, as they do for a person.
void type(const QString &keys)
{
    for (const QChar c : keys) {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClick(w, c.toLatin1());
    }
}
void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, k, mods);
}

}  // namespace

class CellChangeDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void integerEntryReachesTheCaller();
    void realValueShownFixed_data();
    void realValueShownFixed();
    void keyFilter_data();
    void keyFilter();
    void okRefusedOnNoNumber_data();
    void okRefusedOnNoNumber();
    void cancelWritesBackButCallerSeesCancel();
    void realEntryInACommaLocale();
    void runsModallyWithoutARunner();

private:
    // Opens the dialog (integer or real) and runs `drive` while it shows.
    int open(bool real, std::function<void()> drive);
    QWidget m_owner;
    TFormModificaMappa *m_dialog = nullptr;
    int32_t m_int = 0;
    double m_real = 0;
    int m_mode = 0;
    int m_beeps = 0;
};

void CellChangeDialogTest::init()
{
    QLocale::setDefault(QLocale::c());
    m_dialog = new TFormModificaMappa(&m_owner);
    m_beeps = 0;
    qev::setErrorBeepHook([this] { ++m_beeps; });
}

void CellChangeDialogTest::cleanup()
{
    delete m_dialog;
    m_dialog = nullptr;
    qev::setErrorBeepHook(nullptr);
    QLocale::setDefault(QLocale::c());
}

int CellChangeDialogTest::open(bool real, std::function<void()> drive)
{
    m_dialog->SetModalRunner([drive](TFormModificaMappa *d) {
        QApplication::setActiveWindow(d);
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        drive();
    });
    return real ? m_dialog->EditRealCell(&m_real, &m_mode) : m_dialog->EditIntegerCell(&m_int, &m_mode);
}

void CellChangeDialogTest::integerEntryReachesTheCaller()
{
    m_int = 37;
    m_mode = 1;
    const int result = open(false, [this] {
        // The value shows whole and selected, the mode as the caller gave it.
        QCOMPARE(QApplication::focusWidget(), m_dialog->EditData);
        QCOMPARE(m_dialog->EditData->text(), QStringLiteral("37"));
        QCOMPARE(m_dialog->EditData->selectedText(), QStringLiteral("37"));
        QVERIFY(m_dialog->RadioLineare->isChecked());
        type(QStringLiteral("-12"));  // types over the selection
        key(Qt::Key_P, Qt::AltModifier);  // &Percentuale (a button's mnemonic clicks it after a moment)
        QTRY_VERIFY(m_dialog->RadioPercentuale->isChecked());
        m_dialog->EditData->setFocus();
        qevtest::saveGrab(m_dialog, QStringLiteral("cell_change_dialog.png"));
        key(Qt::Key_Return);
    });
    QCOMPARE(result, TFormModificaMappa::ResultOk);
    QCOMPARE(m_int, -12);
    QCOMPARE(m_mode, 2);
    QVERIFY(!m_dialog->isVisible());
}

void CellChangeDialogTest::realValueShownFixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("2.5") << 2.5 << "2.500";
    QTest::newRow("five significant") << 12.34567 << "12.346";
    QTest::newRow("negative") << -0.25 << "-0.250";
    QTest::newRow("zero") << 0.0 << "0.000";
    QTest::newRow("six whole digits") << 123456.0 << "1.2346E+05";
}

void CellChangeDialogTest::realValueShownFixed()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    m_real = value;
    QString text;
    open(true, [&] {
        text = m_dialog->EditData->text();
        key(Qt::Key_Escape);
    });
    QCOMPARE(text, shown.left(10));
}

void CellChangeDialogTest::keyFilter_data()
{
    QTest::addColumn<bool>("real");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("integer: no separator, no letters") << false << "1.5a" << "15";
    QTest::newRow("minus only first") << false << "-1-2" << "-12";
    QTest::newRow("real: one separator") << true << "1.2.5" << "1.25";
    QTest::newRow("real: thousands separator types the decimal") << true << "3,5" << "3.5";
    QTest::newRow("ten characters at most") << false << "123456789012" << "1234567890";
}

void CellChangeDialogTest::keyFilter()
{
    QFETCH(bool, real);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QString text;
    open(real, [&] {
        type(keys);
        text = m_dialog->EditData->text();
        key(Qt::Key_Escape);
    });
    QCOMPARE(text, shown);
}

// OK on a text that is no number keeps the dialog open with a beep (it would
// otherwise write 0 into every selected cell); correcting the text goes on.
void CellChangeDialogTest::okRefusedOnNoNumber_data()
{
    QTest::addColumn<bool>("real");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("empty") << false << "";
    QTest::newRow("lone minus") << false << "-";
    QTest::newRow("pasted letters") << false << "12a";
    QTest::newRow("beyond 32 bits") << false << "2147483648";
    QTest::newRow("real: pasted letters") << true << "1.5x";
    QTest::newRow("real: lone minus") << true << "-";
}

void CellChangeDialogTest::okRefusedOnNoNumber()
{
    QFETCH(bool, real);
    QFETCH(QString, pasted);
    m_int = 5;
    m_real = 5;
    bool stayedOpen = false;
    const int result = open(real, [&] {
        QApplication::clipboard()->setText(pasted);
        key(Qt::Key_Delete);
        key(Qt::Key_V, Qt::ControlModifier);  // pasting passes by the key filter
        QCOMPARE(m_dialog->EditData->text(), pasted);
        key(Qt::Key_Return);
        stayedOpen = m_dialog->isVisible();
        QCOMPARE(QApplication::focusWidget(), m_dialog->EditData);
        type(QStringLiteral("7"));  // the text was selected: typed over
        key(Qt::Key_Return);
    });
    QVERIFY(stayedOpen);
    QCOMPARE(m_beeps, 1);
    QCOMPARE(result, TFormModificaMappa::ResultOk);
    if (real)
        QCOMPARE(m_real, 7.0);
    else
        QCOMPARE(m_int, 7);
}

void CellChangeDialogTest::cancelWritesBackButCallerSeesCancel()
{
    m_int = 40;
    m_mode = 0;
    const int result = open(false, [this] {
        type(QStringLiteral("9"));
        key(Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(m_dialog->RadioLineare->isChecked());
        key(Qt::Key_Escape);
    });
    QCOMPARE(result, TFormModificaMappa::ResultCancel);
    // Written back as the dialog closed; the result says not to use them.
    QCOMPARE(m_int, 9);
    QCOMPARE(m_mode, 1);
    // The last mode stays selected for the next caller that does not set one.
    QVERIFY(m_dialog->RadioLineare->isChecked());
    // A runner that leaves the dialog open counts as Cancel.
    QCOMPARE(open(false, [] {}), TFormModificaMappa::ResultCancel);
    QVERIFY(!m_dialog->isVisible());
}

void CellChangeDialogTest::realEntryInACommaLocale()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_real = 2.5;
    QString shown, typed;
    const int result = open(true, [&] {
        shown = m_dialog->EditData->text();
        type(QStringLiteral("1.2"));  // "." types the decimal comma
        typed = m_dialog->EditData->text();
        key(Qt::Key_Home);
        key(Qt::Key_Right);
        type(QStringLiteral("-,"));  // a minus after the first digit, a second separator: refused
        QCOMPARE(m_dialog->EditData->text(), typed);
        key(Qt::Key_Return);
    });
    QCOMPARE(shown, QStringLiteral("2,500"));
    QCOMPARE(typed, QStringLiteral("1,2"));
    QCOMPARE(result, TFormModificaMappa::ResultOk);
    QCOMPARE(m_real, 1.2);
}

void CellChangeDialogTest::runsModallyWithoutARunner()
{
    m_int = 3;
    QTimer::singleShot(0, this, [this] {
        QVERIFY(m_dialog->isModal() && m_dialog->isVisible());
        QTest::keyClicks(m_dialog->EditData, QStringLiteral("44"));
        QTest::keyClick(m_dialog->EditData, Qt::Key_Return);
    });
    QTimer::singleShot(5000, m_dialog, &QDialog::reject);  // never hangs the run
    QCOMPARE(m_dialog->EditIntegerCell(&m_int, &m_mode), TFormModificaMappa::ResultOk);
    QCOMPARE(m_int, 44);
}

QTEST_MAIN(CellChangeDialogTest)
#include "cellchangedialog_qtest.moc"
