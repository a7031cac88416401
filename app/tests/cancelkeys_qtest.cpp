// The cancel and default buttons of the program's screens and dialogs, from
// the keyboard (offscreen, the data module over the simulated ECU): each one
// shown and active as it opens, Escape pressed where the focus is closes it
// without accepting; Enter accepts the ones with a default button.
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "About.h"
#include "CentriCelle.h"
#include "CentriCelleK.h"
#include "DataModuleSimFixture.h"
#include "Diagnosi.h"
#include "File.h"
#include "HelpScope.h"
#include "ModMappa.h"
#include "ModificaMappa.h"
#include "RetropassaggioMil.h"

// Each data row names one window and build() makes it afresh for each key pressed, so no state
// passes from the Escape run to the Enter run. The data module is attached before each row and
// closed after it, and the windows built over it live only inside the test function, so they are
// gone before cleanup() runs.
class CancelKeysTest : public QObject, protected qevtest::DataModuleSimFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void escapeAndEnter_data();
    void escapeAndEnter();

private:
    // The window of a row, built over the data module.
    std::unique_ptr<QWidget> build(const QString &name);
    QTemporaryDir m_folder;
};

void CancelKeysTest::initTestCase()
{
    // An empty string means success; any other text is the reason, shown as the failure message. A
    // failure here keeps all the rows from running.
    const QString why = prepareLiveEdition();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void CancelKeysTest::init()
{
    // QtTest calls init() before each data row, so no row meets dialog state left by the one
    // before.
    m_dialogs = qev::ScriptedDialogs();
    const QString why = attachDataModule();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void CancelKeysTest::cleanup() { closeDataModule(); }

// The caller owns the window. A name without a branch here gives null, which fails the row, so a
// new row in the data table needs its branch too.
std::unique_ptr<QWidget> CancelKeysTest::build(const QString &name)
{
    if (name == QLatin1String("TAboutBox"))
        return std::make_unique<TAboutBox>(m_pers);
    if (name == QLatin1String("TFormModificaMappa"))
        return std::make_unique<TFormModificaMappa>(nullptr);
    if (name == QLatin1String("TFormModMappa"))
        return std::make_unique<TFormModMappa>();
    if (name == QLatin1String("TFormCentriCelle"))
        return std::make_unique<TFormCentriCelle>(nullptr, *m_dm, m_dialogs);
    if (name == QLatin1String("TFormCentriCelleK"))
        return std::make_unique<TFormCentriCelleK>(nullptr, *m_dm, m_dialogs);
    if (name == QLatin1String("TFormRetropassaggioMil"))
        return std::make_unique<TFormRetropassaggioMil>(nullptr, *m_dm, m_dialogs);
    if (name == QLatin1String("TFormHelpScope"))
        return std::make_unique<TFormHelpScope>(*m_dm, nullptr);
    if (name == QLatin1String("TFormDiagnosi"))
        return std::make_unique<TFormDiagnosi>(*m_dm, nullptr, &m_dialogs);
    if (name == QLatin1String("TFormFile"))
        return std::make_unique<TFormFile>(nullptr, nullptr, TFormFile::ModeSave, m_folder.path(), *m_dm);
    return nullptr;
}

void CancelKeysTest::escapeAndEnter_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("enterAccepts");
    // Left empty where Enter is pressed with nothing typed first, or not pressed at all.
    QTest::addColumn<QString>("typed");  // before Enter
    QTest::newRow("About box") << "TAboutBox" << true << "";
    QTest::newRow("cell change") << "TFormModificaMappa" << true << "12";
    QTest::newRow("map change") << "TFormModMappa" << true << "12";
    QTest::newRow("cell centres") << "TFormCentriCelle" << false << "";
    QTest::newRow("K map axes") << "TFormCentriCelleK" << false << "";
    QTest::newRow("MIL codes") << "TFormRetropassaggioMil" << false << "";
    QTest::newRow("marker legend") << "TFormHelpScope" << false << "";
    QTest::newRow("diagnosis") << "TFormDiagnosi" << false << "";
    QTest::newRow("load and save") << "TFormFile" << false << "";
}

void CancelKeysTest::escapeAndEnter()
{
    QFETCH(QString, window);
    QFETCH(bool, enterAccepts);
    QFETCH(QString, typed);
    for (const Qt::Key k : {Qt::Key_Escape, Qt::Key_Return}) {
        // Escape comes first in the list, so a row without a default button ends after one pass.
        if (k == Qt::Key_Return && !enterAccepts)
            break;
        std::unique_ptr<QWidget> w = build(window);
        QVERIFY(w);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // A window where no widget has taken the focus gets the keys itself.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QVERIFY(focus->window() == w.get());
        if (k == Qt::Key_Return && !typed.isEmpty())
            QTest::keyClicks(focus, typed);
        // The focus is looked up again because typing may have moved it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus, k);
        QVERIFY2(!w->isVisible(), qPrintable(window + QStringLiteral(" stays open, focus on ") + focus->objectName()));
        // Closing alone does not tell accepting from cancelling, so the result must be Accepted
        // for Enter and anything else for Escape: "cell change" closed by Escape compares false
        // with false. A window that is not a QDialog is checked only for closing.
        if (auto *dialog = qobject_cast<QDialog *>(w.get()))
            QCOMPARE(dialog->result() == QDialog::Accepted, k == Qt::Key_Return);
    }
}

QTEST_MAIN(CancelKeysTest)
#include "cancelkeys_qtest.moc"
