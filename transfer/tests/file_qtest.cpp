// The load and save dialog over the real libraries (simulated ECU offline),
// offscreen: save and load back, the overwrite and save-first questions, a
// missing file, the offline identity by ECU type, refused names, mail, and
// every built-in default configuration of the edition.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <set>

#include "ConnectedByConnect.h"
#include "CaptionFit.h"
#include "Clock.h"
#include "ConfigFile.h"
#include "Dialogs.h"
#include "EcuSim.h"
#include "SimulatedEcu.h"
#include "EditionFixture.h"
#include "File.h"
#include "Grab.h"
#include "LibraryLoader.h"
#include "MessageRecorder.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevRegistryData.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "Translator.h"
#include "WidgetDialogs.h"
#include "Windows1252.h"
#include "WinMessages.h"
#include "iodata.h"

namespace {

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
public:
    // The filter is installed on the target, while the count belongs to the caller and must
    // outlive the events. Declare the counter after the widget and the int, so that it is
    // destroyed first; Qt drops the filter when the counter goes.
    EventCounter(QObject *target, QEvent::Type type, int *count) : m_type(type), m_count(count)
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == m_type)
            ++*m_count;
        // False passes the event on, so counting doesn't change how the widget behaves.
        return false;
    }

private:
    QEvent::Type m_type;
    int *m_count;
};

}  // namespace

// Qt Test runs each private slot as a test, except the four setup and cleanup slots and those
// ending in _data, which supply rows. init() and cleanup() run around every row, so each row
// starts with an empty data folder, a new TStreamDati and a default image.
class FileDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void savesAndLoadsBackAnEqualImage();
    void asksBeforeOverwriting_data();
    void asksBeforeOverwriting();
    void asksToSaveFirstOnLoad_data();
    void asksToSaveFirstOnLoad();
    void missingFileKeepsTheDialogOpen();
    void failedLoadKeepsImageAndDialog_data();
    void failedLoadKeepsImageAndDialog();
    void failedSaveKeepsTheDialogOpen();
    void offlineLoadSetsTheIdentityOfTheEcuType();
    void refusesBadNames_data();
    void refusesBadNames();
    void namesAndExtensions();
    void keepsTheNameAsTyped();
    void listedNamesLoadAndMailUnderTheirOwnName();
    void acceptedNamesStayInTheFolder_data();
    void acceptedNamesStayInTheFolder();
    void enterAnswersTheDefaultButton();
    void failedWriteIntoTheEcuIsNoSuccess();
    void linkLostDuringTheWriteIsToldAndKeepsTheOldConfiguration();
    void loadWhileTheLinkIsLostIsToldAndLoadsNothing();
    void sitsOverTheMainWindowAndGivesItTheFocusBack();
    void mailsThroughAnArgumentList();
    void everyBuiltInDefaultLoadsWhole();
    void looksFinished();
    void captionsFitInEveryLanguage();
    void wholeAtTheZoom_data();
    void wholeAtTheZoom();

private:
    // Shows the dialog without blocking, so a test can set fields, call the click handlers
    // directly and read result() afterwards. The dialog has no parent, which leaves the returned
    // pointer its only owner.
    std::unique_ptr<TFormFile> form(int mode);
    QString text(int id) const { return m_dm->Translator()->GetString(id); }
    QString lpg() const { return QDir(m_data.path()).filePath(QStringLiteral("ConfigLPG")); }
    // Helper that saves the current image under a name and expects success. Its QCOMPARE returns
    // only from the helper: on a failure the test is marked failed, but the calling test runs on.
    void saveAs(const QString &name);

    QTemporaryDir m_settings;
    TPersonalisation m_pers;
    // One folder for the whole run, emptied by init() before each row; the dialogs keep their
    // files in its ConfigLPG subfolder.
    QTemporaryDir m_data;
    qev::FakeClock m_clock;
    // TStreamDati gets the address of this object, so tests reset it by assignment or by clearing
    // its boxes; the pointer stays valid.
    qev::ScriptedDialogs m_dialogs;
    // Records the messages meant for the main window. TStreamDati holds a raw pointer to it, so it
    // is created before m_dm and released after it.
    std::unique_ptr<qevtest::MessageRecorder> m_main;
    std::unique_ptr<TStreamDati> m_dm;
    QString m_startDir;
};

void FileDialogTest::initTestCase()
{
    // An empty string means the edition is ready; otherwise it is the reason, shown as the failure
    // message.
    const QString why = qevtest::prepareEdition(m_settings, m_pers);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    m_startDir = QDir::currentPath();
}

void FileDialogTest::init()
{
    QVERIFY(m_data.isValid());
    // removeRecursively() deletes the folder itself as well, so it is made again under the same
    // path, which m_data keeps using.
    QDir(m_data.path()).removeRecursively();
    QDir().mkpath(m_data.path());
    // Drops the boxes and the queued answers of the previous row; a leftover answer would be given
    // to the wrong question.
    m_dialogs = qev::ScriptedDialogs();
    m_main = std::make_unique<qevtest::MessageRecorder>();
    m_dm = std::make_unique<TStreamDati>(m_pers, &m_clock, &m_dialogs, m_main.get());
    m_dm->LoadMessageTexts();
    m_dm->SetTimerIOEnabled(false);
    // The tests start offline with model 55. Those that need an ECU attach a simulated one and
    // connect it themselves.
    m_dm->QevConnection()->Link()->Disconnect();
    m_dm->SetOfflineIdentity(55);
    TTransferEngine engine(*m_dm);
    // With an empty path and id 0 this loads a default configuration, so every test has a filled
    // image to save or compare.
    QVERIFY(engine.TransferConfiguration(TransferLoad, QString(), 0, GroupAll, false));
    // Must follow the load: an image marked as modified would bring up the save-first question in
    // the load tests and shift the expected boxes.
    m_dm->ClearModified();
}

void FileDialogTest::cleanup()
{
    // m_dm goes first because it still points to the recorder.
    m_dm.reset();
    m_main.reset();
    QDir::setCurrent(m_startDir);
}

void FileDialogTest::cleanupTestCase()
{
    qev::LibraryLoader::setSearchFolder(QString());
}

std::unique_ptr<TFormFile> FileDialogTest::form(int mode)
{
    auto f = std::make_unique<TFormFile>(nullptr, nullptr, mode, m_data.path(), *m_dm);
    f->show();
    return f;
}

void FileDialogTest::saveAs(const QString &name)
{
    auto f = form(TFormFile::ModeSave);
    f->EditName->setText(name);
    f->ButtonOkClick();
    QCOMPARE(f->result(), int(QDialog::Accepted));
}

void FileDialogTest::savesAndLoadsBackAnEqualImage()
{
    // Both cells are changed before the save, so the checks at the end prove that the values came
    // out of the file and not from the default image.
    QVERIFY(m_dm->SetRifGiri(3, 4321));  // values of our own
    QVERIFY(m_dm->SetKDiffCell(1, 2, -5));
    {
        // The inner scope destroys the save dialog before the load dialog is opened.
        auto f = form(TFormFile::ModeSave);
        QCOMPARE(f->Extension(), QStringLiteral("qe0"));
        f->EditName->setText(QStringLiteral("Test"));
        f->ButtonOkClick();
        QCOMPARE(f->result(), int(QDialog::Accepted));
    }
    QVERIFY(QFile::exists(QDir(lpg()).filePath(QStringLiteral("Test.qe0"))));
    // Taken after the save, because saving also writes the typed name into the configuration in
    // memory.
    const auto saved = m_dm->TakeSnapshot();

    // Moves the value away from the saved 4321; without this the load could do nothing and still
    // pass.
    QVERIFY(m_dm->SetRifGiri(3, 1000));
    m_dm->ClearModified();
    auto f = form(TFormFile::ModeLoad);
    QCOMPARE(f->ListFile->topLevelItemCount(), 1);
    QCOMPARE(f->ListFile->topLevelItem(0)->text(0), QStringLiteral("Test"));
    QCOMPARE(f->EditName->text(), QStringLiteral("Test"));  // the first file is selected
    // A dot in this pattern stands for any character, so the column's digits and layout are
    // checked but not which separator is used.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d.\\d\\d.\\d{4} - \\d\\d.\\d\\d$"))
                .match(f->ListFile->topLevelItem(0)->text(1))
                .hasMatch());
    f->ButtonOkClick();
    QCOMPARE(f->result(), int(QDialog::Accepted));
    const auto loaded = m_dm->TakeSnapshot();
    QCOMPARE(loaded.slotValues.size(), saved.slotValues.size());
    for (size_t id = 0; id < saved.slotValues.size(); ++id)
        if (id != 30)  // the date stamp a load gives
            QVERIFY2(loaded.slotValues[id] == saved.slotValues[id], qPrintable(QStringLiteral("slot %1").arg(id)));
    QCOMPARE(m_dm->GetRifGiri(3), 4321);
    QCOMPARE(m_dm->GetKDiffFileCell(1, 2), -5);
    // The model is still the 55 that init() set, so loading a qe0 file offline kept it.
    QCOMPARE(m_dm->GetEcuModelCode(), 55);
}

void FileDialogTest::asksBeforeOverwriting_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("no keeps the file") << int(qev::BtnNo);
    // 0 is no button: nothing is queued for this row, and the box must then act on its default,
    // which is No.
    QTest::newRow("enter keeps the file") << 0;
    QTest::newRow("yes replaces it") << int(qev::BtnYes);
}

void FileDialogTest::asksBeforeOverwriting()
{
    QFETCH(int, answer);
    saveAs(QStringLiteral("Twice"));
    const QString path = QDir(lpg()).filePath(QStringLiteral("Twice.qe0"));
    // Cuts the file to 5 bytes as a marker. If it is still 5 bytes at the end it was kept; a
    // larger size means that a real configuration replaced it.
    QFile::resize(path, 5);
    m_dialogs.boxes.clear();
    if (answer != 0)
        m_dialogs.queueAnswer(answer);  // else the box answers as Enter would
    auto f = form(TFormFile::ModeSave);
    f->EditName->setText(QStringLiteral("Twice.qe0"));  // the extension is not added twice
    f->ButtonOkClick();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, text(272));
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Warning);
    QCOMPARE(m_dialogs.boxes[0].buttons, int(qev::BtnYes | qev::BtnNo));
    QCOMPARE(m_dialogs.boxes[0].defaultButton, int(qev::BtnNo));
    // Only Yes may close the dialog as accepted. For No and for 0 both sides are false, so the
    // dialog must not report success.
    QCOMPARE(f->result() == QDialog::Accepted, answer == qev::BtnYes);
    QCOMPARE(QFileInfo(path).size() > 5, answer == qev::BtnYes);
    // The typed name already ends in .qe0; a second file here would mean that the extension was
    // added again or the save went elsewhere.
    QCOMPARE(QDir(lpg()).entryList(QDir::Files).size(), 1);
}

void FileDialogTest::asksToSaveFirstOnLoad_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveAsked");
    QTest::addColumn<bool>("saved");  // the main window's save (its name dialog) went through
    QTest::addColumn<bool>("loaded");
    QTest::newRow("yes") << int(qev::BtnYes) << true << true << true;
    // A save cancelled in its name dialog leaves the configuration modified:
    // the load stops, the edits kept.
    QTest::newRow("yes, the save cancelled") << int(qev::BtnYes) << true << false << false;
    QTest::newRow("no") << int(qev::BtnNo) << false << false << true;
    QTest::newRow("cancel") << int(qev::BtnCancel) << false << false << false;
}

void FileDialogTest::asksToSaveFirstOnLoad()
{
    QFETCH(int, answer);
    QFETCH(bool, saveAsked);
    QFETCH(bool, saved);
    QFETCH(bool, loaded);
    // Saved before the edit below, so the file holds a different value from the one in memory, and
    // a load shows in GetRifGiri(3).
    saveAs(QStringLiteral("Other"));
    QVERIFY(m_dm->SetRifGiri(3, 2222));  // an accepted write marks the configuration modified
    QVERIFY(m_dm->IsModified());
    const int before = m_dm->GetRifGiri(3);
    m_dialogs.boxes.clear();
    m_main->clear();
    m_dialogs.queueAnswer(answer);
    // The main window saves on kind 4 (sent): done, or cancelled in its
    // name dialog.
    m_main->onMessage = [&](const qevtest::MessageRecorder::Msg &m) {
        if (saved && m.msg == qev::WM_MAIN_NOTIFY && m.lParam == qev::NotifyRunSave)
            m_dm->ClearModified();
    };
    // The recorder outlives this function but the handler refers to its locals, so the handler
    // must be removed on every exit, including a failed check. The dialog is created later and
    // destroyed earlier, so its last messages still find a valid handler.
    const auto noSaver = qScopeGuard([&] { m_main->onMessage = nullptr; });
    auto f = form(TFormFile::ModeLoad);
    f->ButtonOkClick();
    QVERIFY(!m_dialogs.boxes.isEmpty());
    QCOMPARE(m_dialogs.boxes[0].text, text(273));
    QCOMPARE(m_dialogs.boxes[0].buttons, int(qev::BtnYes | qev::BtnNo | qev::BtnCancel));
    bool kind4 = false;
    // Looks through all recorded messages, as the save request need not be the only or the last
    // one.
    for (const auto &m : m_main->got)
        kind4 = kind4 || (m.msg == qev::WM_MAIN_NOTIFY && m.lParam == qev::NotifyRunSave);
    QCOMPARE(kind4, saveAsked);
    QCOMPARE(f->result() == QDialog::Accepted, loaded);
    // An unchanged value means nothing was loaded. For "yes, the save cancelled" and "cancel" the
    // 2222 must survive.
    QCOMPARE(m_dm->GetRifGiri(3) == before, !loaded);
}

void FileDialogTest::missingFileKeepsTheDialogOpen()
{
    auto f = form(TFormFile::ModeLoad);
    f->EditName->setEnabled(true);
    f->EditName->setText(QStringLiteral("Nowhere"));
    f->ButtonOkClick();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, text(271));
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Error);
    // Rejected is 0, which is also the result of a dialog that has not finished. Visibility is
    // what tells an open dialog from one that was closed by cancelling.
    QVERIFY(f->isVisible());
    QVERIFY(f->isEnabled());  // the wait dialog is gone
    QCOMPARE(f->result(), int(QDialog::Rejected));
}

void FileDialogTest::failedLoadKeepsImageAndDialog_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("broken container") << QByteArray("ENCRYPTED_QNDR_FILE\r\n\x01\x02 not a configuration");
    QByteArray noise(2048, '\0');
    // A fixed seed gives the same noise in every run, so a failure can be repeated.
    quint32 seed = 12345;
    for (char &c : noise) {
        // The product wraps at 32 bits, which is defined for quint32. Each byte is taken from bits
        // 16 to 23: the first step gives 3554416254, shifted right by 16 that is 54236, and its
        // low byte is 0xDC.
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    QTest::newRow("2 kB of noise") << noise;
}

// A file that cannot be read: the box asks its question in its text, with
// No the default, and No keeps the image; the dialog stays open, in front and
// with the keys, over a main window that nothing raised.
void FileDialogTest::failedLoadKeepsImageAndDialog()
{
    QFETCH(QByteArray, content);
    QDir().mkpath(lpg());
    QFile bad(QDir(lpg()).filePath(QStringLiteral("Broken.qe0")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(content);
    bad.close();
    QVERIFY(m_dm->SetRifGiri(3, 3333));
    m_dm->ClearModified();
    // Compared in full afterwards. A successful load changes slot 30, so even that slot shows
    // whether a failed load touched the image.
    const auto before = m_dm->TakeSnapshot();

    QWidget main;
    main.setGeometry(40, 60, 1024, 745);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    int raised = 0;
    // Counts changes of the main window's stacking order, the sign that something raised or
    // lowered it.
    EventCounter mainRaised(&main, QEvent::ZOrderChange, &raised);
    TFormFileHost host;
    host.mainWindow = &main;
    // The dialog is a child of main but lives on the stack. It must be declared after main so that
    // it is destroyed first; in the other order main would delete an object it doesn't own.
    TFormFile f(&main, nullptr, TFormFile::ModeLoad, m_data.path(), *m_dm, host);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    // Activation arrives through the event loop, so it is waited for and not checked at once.
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    // Showing and activating the windows may have counted already; only what happens from the
    // click on matters.
    raised = 0;
    m_dialogs.queueAnswer(qev::BtnNo);  // the engine's retry question
    f.EditName->setEnabled(true);
    f.EditName->setText(QStringLiteral("Broken"));
    f.ButtonOkClick();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    const qev::ScriptedDialogs::Box &box = m_dialogs.boxes[0];
    QVERIFY2(box.text.endsWith(m_dm->MessRetray), qPrintable(box.text));
    QCOMPARE(box.buttons, int(qev::BtnYes | qev::BtnNo));
    QCOMPARE(box.defaultButton, int(qev::BtnNo));
    QVERIFY(f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QVERIFY(m_dm->TakeSnapshot().slotValues == before.slotValues);
    QCOMPARE(raised, 0);
    QTRY_COMPARE(QApplication::activeWindow(), &f);
}

void FileDialogTest::failedSaveKeepsTheDialogOpen()
{
    // A folder named Blocked.qe0 counts as existing, so the overwrite question comes first, but it
    // can't be opened as a file, so the write fails even after Yes.
    QVERIFY(QDir().mkpath(QDir(lpg()).filePath(QStringLiteral("Blocked.qe0"))));  // a folder in the way
    // Answers are used in the order they are queued, so these two must stand in the order of the
    // questions.
    m_dialogs.queueAnswer(qev::BtnYes);  // overwrite
    m_dialogs.queueAnswer(qev::BtnNo);   // no retry
    auto f = form(TFormFile::ModeSave);
    f->EditName->setText(QStringLiteral("Blocked"));
    f->ButtonOkClick();
    QCOMPARE(m_dialogs.boxes.size(), 2);
    QVERIFY(f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Rejected));
    // The folder is still there: agreeing to overwrite must not remove it.
    QVERIFY(QFileInfo(QDir(lpg()).filePath(QStringLiteral("Blocked.qe0"))).isDir());
}

void FileDialogTest::offlineLoadSetsTheIdentityOfTheEcuType()
{
    saveAs(QStringLiteral("Kind"));
    const QString plain = QDir(lpg()).filePath(QStringLiteral("Kind.qe0"));
    auto f = form(TFormFile::ModeLoad);
    // A copy of the list, so it stays valid after the dialog is released.
    const std::vector<TFileEcuType> types = f->EcuTypes();
    QVERIFY(types.size() >= 4);
    f.reset();
    for (size_t i = 0; i < types.size(); ++i) {
        // All types load the same content under different extensions, so a changed model code can
        // come only from the type chosen in the dialog.
        const QString ext = FileExtensionOf(m_pers, types[i].fileKind, types[i].liquidVariant);
        const QString copy = QDir(lpg()).filePath(QStringLiteral("Kind.") + ext);
        // QFile::copy doesn't replace an existing file. The original is therefore skipped, and two
        // types sharing any other extension would make the check fail.
        if (copy != plain)
            QVERIFY(QFile::copy(plain, copy));
        // Set before every load so that the identity left by the previous type can't satisfy the
        // check for the next one.
        m_dm->SetOfflineIdentity(30);
        m_dm->ClearModified();  // nothing to save first (asksToSaveFirstOnLoad)
        auto g = form(TFormFile::ModeLoad);
        g->ComboEcuType->setCurrentIndex(int(i));
        // Called directly after the index is set, so that the extension and the file list belong
        // to the new type before they are read.
        g->ComboEcuTypeChange();
        QCOMPARE(g->Extension(), ext);
        QCOMPARE(g->EditName->text(), QStringLiteral("Kind"));
        g->ButtonOkClick();
        QCOMPARE(g->result(), int(QDialog::Accepted));
        QCOMPARE(m_dm->GetEcuModelCode(), types[i].offlineModel);
    }
    // The liquid variant lists the files whose extension has the "i".
    QCOMPARE(FileExtensionOf(m_pers, 99, true), QStringLiteral("qei"));
}

void FileDialogTest::refusesBadNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << QStringLiteral("..");
    QTest::newRow("up and out") << QStringLiteral("../x");
    QTest::newRow("slash") << QStringLiteral("a/b");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("tab") << QStringLiteral("a\tb");
    QTest::newRow("newline") << QStringLiteral("a\nb");
}

void FileDialogTest::refusesBadNames()
{
    QFETCH(QString, name);
    // Both roads are tried, since a bad name could write outside the folder when saving and read
    // outside it when loading.
    for (int mode : {int(TFormFile::ModeSave), int(TFormFile::ModeLoad)}) {
        m_dialogs.boxes.clear();
        auto f = form(mode);
        f->EditName->setText(name);
        f->ButtonOkClick();
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(m_dialogs.boxes[0].text, f->BadNameText());
        QVERIFY(f->isVisible());
    }
    // The parent is searched as well: "../x" joined to ConfigLPG would end up as x.qe0 here. A
    // folder that was never created lists as empty, so the second check holds in that case too.
    QVERIFY(QDir(m_data.path()).entryList({QStringLiteral("*.qe0")}, QDir::Files).isEmpty());
    QVERIFY(QDir(lpg()).entryList(QDir::Files).isEmpty());
}

void FileDialogTest::namesAndExtensions()
{
    // The extension is recognised whatever its case and left as typed. A foreign one such as .txt
    // is kept as part of the name, and the right one is added behind it.
    QCOMPARE(filename::forSave(QStringLiteral("a.QE0"), QStringLiteral("qe0")), QStringLiteral("a.QE0"));
    QCOMPARE(filename::forSave(QStringLiteral("a.txt"), QStringLiteral("qe0")), QStringLiteral("a.txt.qe0"));
    // Here qe0 stands inside the name without a dot, so it must not be mistaken for an extension.
    QCOMPARE(filename::forLoad(QStringLiteral("myqe0name"), QStringLiteral("qe0")), QStringLiteral("myqe0name"));
    // Cleaning a typed name drops quotes, commas and semicolons but keeps dots. Making a file name
    // from a configuration name, below, drops dots and slashes too and shortens the result, here
    // to 22 characters.
    QCOMPARE(filename::clean(QStringLiteral("a\"b,c;d.e")), QStringLiteral("abcd.e"));
    QCOMPARE(filename::fromConfigurationName(QStringLiteral("v1.2/3\\4\"5,6;7 and a name longer than that")),
             QStringLiteral("1234567 and a name lo").prepend(QStringLiteral("v")));
    // The pre-filled name of the save road.
    QVERIFY(m_dm->SetConfigurationName(QByteArrayLiteral("Car.1,A;B")));
    auto f = form(TFormFile::ModeSave);
    QCOMPARE(f->EditName->text(), QStringLiteral("Car1AB"));
    QCOMPARE(f->EditName->maxLength(), 50);
    QVERIFY(!f->ComboCarburante->isEnabled());
}

void FileDialogTest::keepsTheNameAsTyped()
{
    // What is typed, the file it must produce, and the name the configuration must carry
    // afterwards.
    struct Case {
        QString typed, file, name;
    };
    // Only one trailing extension is taken off for the name: "Vesk.qe0.qe0" is saved as it stands
    // and named "Vesk.qe0". In "Talma 1.2" the ".2" is no extension, so the dot stays and .qe0 is
    // added.
    for (const Case &c : {Case{"Talma 1.2", "Talma 1.2.qe0", "Talma 1.2"}, Case{"Orvo.QE0", "Orvo.QE0", "Orvo"},
                          Case{"Vesk.qe0.qe0", "Vesk.qe0.qe0", "Vesk.qe0"}}) {
        saveAs(c.typed);
        QVERIFY2(QFile::exists(QDir(lpg()).filePath(c.file)), qPrintable(c.file));
        // The save puts the name into two places of the image, the configuration name and vehicle
        // text 1; both must agree, here and after the load.
        QCOMPARE(qev::fromWindows1252(m_dm->GetConfigurationName()), c.name);
        QCOMPARE(qev::fromWindows1252(m_dm->GetVehicleText(1)), c.name);
        // Replaces the name in memory, so that the check after the load proves it was restored.
        QVERIFY(m_dm->SetConfigurationName(QByteArrayLiteral("Other")));
        m_dm->ClearModified();
        auto f = form(TFormFile::ModeLoad);
        if (c.typed == QLatin1String("Talma 1.2"))
            qevtest::saveGrab(f.get(), QStringLiteral("file_load_typed_name.png"));
        f->EditName->setEnabled(true);
        f->EditName->setText(c.file);
        f->ButtonOkClick();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(qev::fromWindows1252(m_dm->GetConfigurationName()), c.name);
        QCOMPARE(qev::fromWindows1252(m_dm->GetVehicleText(1)), c.name);
    }
    // A save that fails keeps the name the configuration had.
    QVERIFY(QDir().mkpath(QDir(lpg()).filePath(QStringLiteral("Blocked.qe0"))));
    // Set after the loop, because the saves and loads in it have changed the name.
    QVERIFY(m_dm->SetConfigurationName(QByteArrayLiteral("Before")));
    m_dialogs.queueAnswer(qev::BtnYes);  // overwrite
    m_dialogs.queueAnswer(qev::BtnNo);   // no retry
    auto f = form(TFormFile::ModeSave);
    f->EditName->setText(QStringLiteral("Blocked"));
    f->ButtonOkClick();
    QCOMPARE(f->result(), int(QDialog::Rejected));
    QCOMPARE(m_dm->GetConfigurationName(), QByteArrayLiteral("Before"));
}

void FileDialogTest::listedNamesLoadAndMailUnderTheirOwnName()
{
    saveAs(QStringLiteral("Plain"));
    // Holds the characters that a save would strip, so the file can't be made through the dialog
    // and is copied into place. A load must use such a name unchanged, or it would look for a file
    // that isn't there.
    const QString listed = QStringLiteral("Car, \"A\"; B");
    QVERIFY(QFile::copy(QDir(lpg()).filePath(QStringLiteral("Plain.qe0")),
                        QDir(lpg()).filePath(listed + QStringLiteral(".qe0"))));
    m_dm->ClearModified();
    m_dialogs.boxes.clear();

    // Chosen from the list with the mouse, then OK.
    auto f = form(TFormFile::ModeLoad);
    QList<QTreeWidgetItem *> items = f->ListFile->findItems(listed, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    // visualItemRect() gives viewport coordinates, so the click must go to the viewport and not to
    // the tree widget itself.
    const QRect at = f->ListFile->visualItemRect(items[0]);
    QTest::mouseClick(f->ListFile->viewport(), Qt::LeftButton, {}, at.center());
    QCOMPARE(f->EditName->text(), listed);
    QStringList args;
    TFormFileHost host;
    host.mailProgram = QCoreApplication::applicationFilePath();  // any executable
    // Keeps the arguments and reports success without starting a program.
    host.startMail = [&args](const QString &, const QStringList &a) {
        args = a;
        return true;
    };
    TFormFile mail(nullptr, nullptr, TFormFile::ModeLoad, m_data.path(), *m_dm, host);
    mail.show();
    mail.EditName->setEnabled(true);
    mail.EditName->setText(listed);
    mail.ButtonSendClick();
    QVERIFY(m_dialogs.boxes.isEmpty());
    // Position 1 is the subject and 3 the attachment path. value() returns an empty string for a
    // missing position, so a short list fails the check instead of stopping the program.
    QCOMPARE(args.value(1), listed + QStringLiteral(".qe0"));
    QCOMPARE(QFileInfo(args.value(3)).fileName(), listed + QStringLiteral(".qe0"));

    // The first dialog has stayed open with its selection while the second one mailed; the file
    // must still load under the listed name.
    QTest::mouseClick(f->ButtonOk, Qt::LeftButton);
    QVERIFY(m_dialogs.boxes.isEmpty());
    QCOMPARE(f->result(), int(QDialog::Accepted));
}

void FileDialogTest::acceptedNamesStayInTheFolder_data()
{
    QTest::addColumn<QString>("typed");
    // Names with a special meaning to Qt paths, shells or command lines, next to odd but plain
    // ones. Qt takes a leading colon for a resource path, which counts as absolute, so joining it
    // carelessly would ignore the folder.
    for (const char *name : {":resource", ":/qt-project.org", ".\".", ".", "..", "...", "a..b", "x:y", "~", "~/x",
                             "$HOME", "-rf", "*", " ", "con", ".hidden", "a\"b", ",;", "\"..\"", "\u00e8 caf\u00e9"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

// Every name the dialog accepts, joined to its folder, is a file directly in
// that folder; the rest are refused with the message.
void FileDialogTest::acceptedNamesStayInTheFolder()
{
    QFETCH(QString, typed);
    for (int mode : {int(TFormFile::ModeSave), int(TFormFile::ModeLoad)}) {
        m_dialogs.boxes.clear();
        // An answer that the save pass leaves unused stays queued for the load pass, where it is
        // again a No.
        m_dialogs.queueAnswer(qev::BtnNo);  // a failing transfer's retry
        auto f = form(mode);
        f->EditName->setEnabled(true);
        f->EditName->setText(typed);
        f->ButtonOkClick();
        // A box alone doesn't mean refusal, because a failing load shows one too; the text
        // decides.
        const bool refused = !m_dialogs.boxes.isEmpty() && m_dialogs.boxes[0].text == f->BadNameText();
        // Saving judges the cleaned name and loading the typed one. For example .". becomes ..
        // when saved and must be refused, while a"b becomes ab and is accepted.
        const QString cleaned = mode == TFormFile::ModeSave ? filename::clean(typed) : typed;
        QCOMPARE(refused, !filename::isSafe(cleaned));
        if (refused)
            continue;
        const QString file = mode == TFormFile::ModeSave ? filename::forSave(cleaned, f->Extension())
                                                         : filename::forLoad(cleaned, f->Extension());
        const QFileInfo joined(filename::inFolder(lpg(), file));
        // Canonical paths resolve links and dot parts, so this compares the real folders. The next
        // check makes sure that no part of the name was taken for a folder.
        QCOMPARE(QDir(joined.absolutePath()).canonicalPath(), QDir(lpg()).canonicalPath());
        QCOMPARE(joined.fileName(), file);
        // Only a save has to succeed here; a load of such a name may find no readable file.
        if (mode == TFormFile::ModeSave) {
            QCOMPARE(f->result(), int(QDialog::Accepted));
            QVERIFY(joined.isFile());
        }
    }
    // Nothing lands anywhere but in the folder.
    QCOMPARE(QDir(m_data.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

void FileDialogTest::enterAnswersTheDefaultButton()
{
    // The real message box: Enter presses the button named the default.
    qev::WidgetDialogs real;
    // Both defaults are tried, which shows that Enter follows the default passed in and not a
    // fixed button.
    for (int def : {int(qev::BtnNo), int(qev::BtnYes)}) {
        int answer = 0;
        // The message box blocks in its own event loop, so the key press is scheduled beforehand
        // and runs once that loop turns. QVERIFY in it leaves only the lambda.
        QTimer::singleShot(0, [] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        answer = real.messageBoxWithDefault(text(272), QStringLiteral("File"), qev::MsgIcon::Warning,
                                            qev::BtnYes | qev::BtnNo, def);
        QCOMPARE(answer, def);
    }

    // The overwrite question of the dialog, answered with Enter: the old file stays.
    saveAs(QStringLiteral("Kept"));
    const QString path = QDir(lpg()).filePath(QStringLiteral("Kept.qe0"));
    QFile::resize(path, 5);
    TStreamDati *dm = m_dm.get();
    // The real boxes are needed because a scripted one never sees a key. The scripted ones must be
    // put back before this function ends, as m_dm outlives the local object.
    dm->SetDialogs(&real);
    auto f = form(TFormFile::ModeSave);
    f->activateWindow();
    f->EditName->setFocus();
    f->EditName->selectAll();
    QTest::keyClicks(f->EditName, QStringLiteral("Kept"));
    // Scheduled before Return is pressed: that key click comes back only after the overwrite box
    // has closed.
    QTimer::singleShot(0, [] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(f->EditName, Qt::Key_Return);
    dm->SetDialogs(&m_dialogs);
    // Still the 5 bytes set above, so nothing was written.
    QCOMPARE(QFileInfo(path).size(), 5);
    QVERIFY(f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Rejected));
}

void FileDialogTest::failedWriteIntoTheEcuIsNoSuccess()
{
    ecu::EcuLink *link = m_dm->QevConnection()->Link();
    qevtest::SimulatedEcu ecu;
    QVERIFY(ecu.attach(link, false));
    ecu.useClock(&m_clock);  // the ECU restarts on the dialog's clock
    ecu::EcuSimulation *sim = link->Simulation();
    int32_t injector = 0;  // the file holds the ECU's injector type: no question
    // Slot 148 is set to the simulated ECU's own value at both indexes before the save, so the
    // file and the ECU agree when it is loaded later.
    QVERIFY(sim->PeekValue(148, 1, &injector));
    m_dm->SetRawValue(148, 0, injector);
    m_dm->SetRawValue(148, 1, injector);
    // Saved while offline; the connect comes only inside the loop.
    saveAs(QStringLiteral("ToEcu"));
    // The same file is loaded twice, first with writes accepted and then refused, so the refusal
    // alone accounts for the different result.
    for (const bool fails : {false, true}) {
        QVERIFY(link->Connect());
        qevtest::connectedAsByTheConnect(*m_dm);
        QVERIFY(sim->SetSwitch("refuse_write", fails ? "12" : ""));
        m_dm->ClearModified();
        // Assigned in place because m_dm keeps its address; this also removes a No that the
        // successful pass didn't use.
        m_dialogs = qev::ScriptedDialogs();
        m_dialogs.queueAnswer(qev::BtnNo);  // no retry
        auto f = form(TFormFile::ModeLoad);
        f->EditName->setEnabled(true);
        f->EditName->setText(QStringLiteral("ToEcu"));
        f->ButtonOkClick();
        QCOMPARE(f->result() == QDialog::Accepted, !fails);
        QCOMPARE(!m_dialogs.boxes.isEmpty(), fails);  // the engine said why
    }
    link->Disconnect();
}

// The link lost at the third row of the K map while the loaded file goes into
// the ECU: a real message box tells the transfer's failure, the configuration
// in memory keeps its old name and is marked as no longer the ECU's, and the
// main window is asked for the connect.
void FileDialogTest::linkLostDuringTheWriteIsToldAndKeepsTheOldConfiguration()
{
    ecu::EcuLink *link = m_dm->QevConnection()->Link();
    qevtest::SimulatedEcu ecu;
    QVERIFY(ecu.attach(link, false));
    ecu.useClock(&m_clock);
    ecu::EcuSimulation *sim = link->Simulation();
    int32_t injector = 0;  // the file holds the ECU's injector type: no question
    QVERIFY(sim->PeekValue(148, 1, &injector));
    m_dm->SetRawValue(148, 0, injector);
    m_dm->SetRawValue(148, 1, injector);
    // Saving also gives the configuration in memory this name, so "OLD NAME" is set again
    // afterwards to tell the two states apart.
    saveAs(QStringLiteral("NEW NAME"));
    QVERIFY(link->Connect());
    qevtest::connectedAsByTheConnect(*m_dm);
    QVERIFY(m_dm->SetConfigurationName("OLD NAME"));
    m_dm->SetModified();  // the user answers No to "save first?"
    // Taken after the last change made by the setup, so any difference later comes from the failed
    // load.
    const auto before = m_dm->TakeSnapshot();
    QVERIFY(sim->SetSwitch("lose_link_at", "WriteRow:3"));
    // Clears away what the setup posted before the load begins.
    m_main->deliverPosted();
    m_main->clear();

    qev::WidgetDialogs real;
    m_dm->SetDialogs(&real);
    // The texts and buttons are stored side by side, one entry per box in the order shown.
    QStringList shown;
    QList<QMessageBox::StandardButtons> buttons;
    // A repeating timer, since two boxes come one after the other, each with its own event loop in
    // which the timer fires.
    QTimer answer;  // each real box gets the key a user would press
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, [&] {
        // The cast passes over a modal widget that is not a message box, so no key is sent to it.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown << box->text();
            buttons << box->standardButtons();
            // Save-first has to be answered No, so it is clicked; any other box gets Enter, which
            // presses its default.
            if (box->text() == text(273))
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Return);
        }
    });
    answer.start();
    auto f = form(TFormFile::ModeLoad);
    // Key events don't reach a disabled widget, so the field is enabled before typing.
    f->EditName->setEnabled(true);
    f->EditName->setFocus();
    QTest::keyClick(f->EditName, Qt::Key_A, Qt::ControlModifier);  // typed over what stands there
    QTest::keyClicks(f->EditName, QStringLiteral("NEW NAME"));
    // The whole load, with both boxes, runs inside this key click; when it returns the results are
    // ready.
    QTest::keyClick(f->EditName, Qt::Key_Return);
    answer.stop();
    // Must happen before the local dialogs object is destroyed, because m_dm lives on until
    // cleanup().
    m_dm->SetDialogs(&m_dialogs);

    QCOMPARE(f->result(), int(QDialog::Rejected));
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], text(273));  // save first? No
    // The failure alone, with OK: no question that cannot be answered.
    QCOMPARE(shown[1], m_dm->MessErrInitLoadSave);
    QCOMPARE(buttons[1], QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(m_dm->GetConfigurationName(), QByteArray("OLD NAME"));
    // The row writes before the third had gone out, yet the image must hold none of the file's
    // values.
    QVERIFY(m_dm->TakeSnapshot().slotValues == before.slotValues);
    QVERIFY(m_dm->IsModified());
    // The image is no longer the ECU's: the connect that reads it follows
    // once the ECU answers.
    QVERIFY(!m_dm->ImageIsEcus());
    QVERIFY(m_dm->LinkLost());
    QVERIFY(sim->SetSwitch("lose_link_at", ""));
}

// A file loaded while the link is lost behind the user's back (a live read
// found it gone) could reach neither the ECU nor the image as offline
// editing: told as any write then, nothing loaded, the dialog stays open.
void FileDialogTest::loadWhileTheLinkIsLostIsToldAndLoadsNothing()
{
    // The file is made while still offline. The name is changed afterwards because the save had
    // set it to "ToEcu".
    saveAs(QStringLiteral("ToEcu"));
    QVERIFY(m_dm->SetConfigurationName("OLD NAME"));
    ecu::EcuLink *link = m_dm->QevConnection()->Link();
    qevtest::SimulatedEcu ecu;
    QVERIFY(ecu.attach(link, false));
    ecu.useClock(&m_clock);
    QVERIFY(link->Connect());
    qevtest::connectedAsByTheConnect(*m_dm);
    // Both switches must be set before the read below, which is the call that meets the loss.
    QVERIFY(link->Simulation()->SetSwitch("link_down_ms", "6000"));
    QVERIFY(link->Simulation()->SetSwitch("lose_link_at", "ReadPacket"));
    // Called directly instead of waiting for a timer, so the link is lost at a known point, before
    // the dialog opens.
    m_dm->TimerRefreshTimer();
    QVERIFY(m_dm->LinkLost());
    // With nothing to save, the box about the lost link is the only one expected.
    m_dm->ClearModified();
    const auto before = m_dm->TakeSnapshot();
    m_dialogs = qev::ScriptedDialogs();

    auto f = form(TFormFile::ModeLoad);
    f->EditName->setEnabled(true);
    f->EditName->setText(QStringLiteral("ToEcu"));
    f->ButtonOkClick();
    QVERIFY(f->isVisible());
    QCOMPARE(f->result(), 0);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_dm->LinkLostText());
    QVERIFY(m_dm->TakeSnapshot().slotValues == before.slotValues);
    QCOMPARE(m_dm->GetConfigurationName(), QByteArray("OLD NAME"));
    QVERIFY(!m_dm->IsModified());
    QVERIFY(m_dm->LinkLost());
}

void FileDialogTest::sitsOverTheMainWindowAndGivesItTheFocusBack()
{
    QWidget main;
    main.setObjectName(QStringLiteral("Main"));
    main.setGeometry(40, 60, 1024, 745);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    TFormFileHost host;
    host.mainWindow = &main;
    TFormFile f(&main, nullptr, TFormFile::ModeSave, m_data.path(), *m_dm, host);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The dialog must cover the main window exactly, with the same place and size.
    QCOMPARE(f.pos(), main.pos());
    QCOMPARE(f.size(), main.size());
    f.activateWindow();
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    // The focus comes back through the event loop after Escape has closed the dialog, so it is
    // waited for.
    QTRY_COMPARE(QApplication::activeWindow(), &main);
}

void FileDialogTest::mailsThroughAnArgumentList()
{
    // The save strips the semicolon, so the file is "Mail me rm -rf.qe0", the name used from here
    // on.
    saveAs(QStringLiteral("Mail me; rm -rf"));
    QStringList args;
    QString program;
    TFormFileHost host;
    // A program that doesn't exist must lead to the message and not to a silent failure.
    host.mailProgram = QStringLiteral("/nonexistent/xdg-email");
    auto f = std::make_unique<TFormFile>(nullptr, nullptr, int(TFormFile::ModeLoad), m_data.path(), *m_dm, host);
    f->EditName->setText(QStringLiteral("Mail me rm -rf"));
    f->ButtonSendClick();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, f->NoMailProgramText());

    host.mailProgram = QStringLiteral("/bin/true");
    // Takes the place of the real start and keeps what would have been run.
    host.startMail = [&](const QString &p, const QStringList &a) {
        program = p;
        args = a;
        return true;
    };
    m_dialogs.boxes.clear();
    f = std::make_unique<TFormFile>(nullptr, nullptr, int(TFormFile::ModeLoad), m_data.path(), *m_dm, host);
    f->EditName->setText(QStringLiteral("Mail me rm -rf"));
    f->ButtonSendClick();
    QVERIFY(m_dialogs.boxes.isEmpty());
    QCOMPARE(program, QStringLiteral("/bin/true"));
    // The name stays a single argument despite its spaces and "-rf", since it goes through a list
    // and no shell splits it. Subject and attachment each follow their own option.
    QCOMPARE(args,
             (QStringList{QStringLiteral("--subject"), QStringLiteral("Mail me rm -rf.qe0"), QStringLiteral("--attach"),
                          QDir(lpg()).filePath(QStringLiteral("Mail me rm -rf.qe0"))}));

    // A missing file gives the same message as loading one does.
    f->EditName->setText(QStringLiteral("Absent"));
    f->ButtonSendClick();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, text(271));
}

void FileDialogTest::everyBuiltInDefaultLoadsWhole()
{
    // The sections of a whole save of the image.
    const QString whole = QDir(m_data.path()).filePath(QStringLiteral("whole.cfg"));
    TTransferEngine engine(*m_dm);
    QVERIFY(engine.TransferConfiguration(TransferSave, whole, 0, GroupAll, false));
    // Unscrambles the text and keeps only lines starting with a bracket, in order; trimming
    // removes a carriage return left by the split.
    auto sectionsOf = [this](const QByteArray &scrambled) {
        QStringList out;
        for (const QByteArray &line : qev::scrambler::unscramble(scrambled, m_pers.GetPass()).split('\n'))
            if (line.startsWith('['))
                out << QString::fromLatin1(line.trimmed());
        return out;
    };
    QFile f(whole);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList want = sectionsOf(f.readAll());
    // Guards the comparisons below: if unscrambling failed, two empty lists would be equal and
    // every default would seem complete.
    QVERIFY(want.contains(QStringLiteral("[Sez0000]")));

    // Different combinations may lead to the same default, so a set keeps each once. The 15 models
    // with two values each for fuel and full give 60 combinations, of which 20 distinct ids must
    // remain; an id of 0 is skipped.
    std::set<int> ids;
    for (int model : {30, 31, 37, 38, 50, 53, 54, 55, 56, 79, 80, 88, 93, 94, 99})
        for (int fuel : {0, 1})
            for (int full : {0, 1})
                if (const int id = m_pers.GetResourceId(model, fuel, full, 10, m_pers.GetCliCode(), 0))
                    ids.insert(id);
    QCOMPARE(int(ids.size()), 20);
    for (int id : ids) {
        const auto data = m_pers.ReadDefaultConfiguration(id);
        QVERIFY2(data.has_value(), qPrintable(QStringLiteral("default %1 is missing").arg(id)));
        // The same sections in the same order as a whole save, so no default is partial.
        QCOMPARE(sectionsOf(*data), want);
        m_dialogs.boxes.clear();
        QVERIFY2(engine.TransferConfiguration(TransferLoad, QString(), id, GroupAll, false),
                 qPrintable(QStringLiteral("default %1").arg(id)));
        QVERIFY(m_dialogs.boxes.isEmpty());
        // Takes the fuel back out of the id, whose last digit repeats in tens from 101: 101 gives
        // 0 / 2 = 0, while 103 and 113 give 2 / 2 = 1.
        const int fuel = ((id - 101) % 10) / 2;
        QCOMPARE(m_dm->GetGeneralFlag(1), fuel == 1);
        // The contents follow the default's own fuel and injector type: the
        // changeover delays of the fuel, the injector type's timing.
        const QString what = QStringLiteral("default %1").arg(id);
        const std::vector<int32_t> delays = fuel == 1 ? std::vector<int32_t>{1800, 1800, 1900, 2000, 2000, 2000, 2100,
                                                                              2100, 2100, 2140, 2140, 2200}
                                                      : std::vector<int32_t>{1000, 1000, 1040, 1100, 1140, 1180, 1240,
                                                                              1300, 1300, 1340, 1400, 1440};
        for (int i = 0; i < int(delays.size()); ++i)
            QVERIFY2(m_dm->RawValue(189, i, 1) == delays[size_t(i)], qPrintable(what));
        // The same 10 that was passed to GetResourceId above.
        QVERIFY2(m_dm->RawValue(148, 1) == 10, qPrintable(what));
        QVERIFY2(m_dm->RawValue(219, 1) == 22, qPrintable(what));
    }
}

void FileDialogTest::looksFinished()
{
    saveAs(QStringLiteral("Vehicle A"));
    saveAs(QStringLiteral("Vehicle B"));
    auto f = form(TFormFile::ModeLoad);
    // The full size, as no zoom has been set in this test.
    QCOMPARE(f->size(), QSize(1024, 745));
    const QImage shot = f->grab().toImage();
    QVERIFY(!shot.isNull());
    // The pictures are for viewing; the test itself checks only the size and that the grab isn't
    // empty.
    qevtest::saveGrab(shot, QStringLiteral("file_dialog_load.png"));
    auto s = form(TFormFile::ModeSave);
    qevtest::saveGrab(s.get(), QStringLiteral("file_dialog_save.png"));
}

// Every caption of the dialog, saving and loading, fits in every language,
// and its own messages speak that language.
void FileDialogTest::captionsFitInEveryLanguage()
{
    TTranslator *tr = m_dm->Translator();
    QVERIFY(tr->LanguageCount() >= 2);
    // Faults are collected over all languages and both modes, so one run reports them all.
    QStringList faults;
    QSet<QString> messages;
    for (int language = 0; language < tr->LanguageCount(); ++language) {
        // The language is set before the dialog is created, so its captions are built in that
        // language.
        tr->SetLanguage(language);
        const QString name = tr->GetLanguageName(language);
        for (int mode : {int(TFormFile::ModeSave), int(TFormFile::ModeLoad)}) {
            auto f = form(mode);
            faults << qevtest::languageFaults(f.get(), name);
            qevtest::saveGrab(f.get(), QStringLiteral("file_%1_%2.png").arg(mode).arg(name));
            for (const QString &m : {f->BadNameText(), f->NoMailProgramText(), f->NoExtensionText()}) {
                QVERIFY2(!m.isEmpty(), qPrintable(name));
                messages.insert(m);
            }
        }
    }
    // Each language its own words.
    QCOMPARE(messages.size(), 3 * int(tr->LanguageCount()));
    for (const QString &f : faults)
        qWarning("%s", qPrintable(f));
    QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) +
                                          QStringLiteral(" captions cut or under a field (listed above)")));
}

void FileDialogTest::wholeAtTheZoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("85") << 85;
    QTest::newRow("118") << 118;
}

// At the zooms of the main window's menu the dialog is that much larger or
// smaller as a whole: its texts and pictures with it, every text whole in
// every language, and every control inside the dialog.
void FileDialogTest::wholeAtTheZoom()
{
    QFETCH(int, zoom);
    saveAs(QStringLiteral("Vehicle A"));
    // Stored before any dialog is created, so each one is built at this zoom.
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), zoom);
    TTranslator *tr = m_dm->Translator();
    QStringList faults;
    for (int language = 0; language < tr->LanguageCount(); ++language) {
        tr->SetLanguage(language);
        const QString name = tr->GetLanguageName(language);
        for (int mode : {int(TFormFile::ModeSave), int(TFormFile::ModeLoad)}) {
            auto f = form(mode);
            // Whole-number division rounds down: at 85 the size is 870 by 633 with icons of 27, at
            // 118 it is 1208 by 879 with icons of 37.
            QCOMPARE(f->size(), QSize(1024 * zoom / 100, 745 * zoom / 100));
            QCOMPARE(f->ListFile->iconSize(), QSize(32 * zoom / 100, 32 * zoom / 100));  // the pictures with it
            // The texts at the zoom, not at the design's size.
            const int designPixels = QFontInfo(QApplication::font()).pixelSize();
            const int pixels = QFontInfo(f->LabelCarburante->font()).pixelSize();
            // One pixel of rounding is allowed. A design size of 13 at 118 gives 15, so 14 to 16
            // would pass.
            if (std::abs(pixels - designPixels * zoom / 100) > 1)
                faults << QStringLiteral("[%1] texts of %2 pixels, designed %3")
                              .arg(name)
                              .arg(pixels)
                              .arg(designPixels);
            faults << qevtest::languageFaults(f.get(), name);
            for (const QString &outside : qevtest::controlsOutside(f.get(), f->rect()))
                faults << QStringLiteral("[%1] %2").arg(name, outside);
            qevtest::saveGrab(f.get(), QStringLiteral("file_zoom%1_%2_%3.png").arg(zoom).arg(mode).arg(name));
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Supplies main() with the QApplication that widgets need. The class with Q_OBJECT is declared in
// this source file, so its generated moc code has to be included after it.
QTEST_MAIN(FileDialogTest)
#include "file_qtest.moc"
