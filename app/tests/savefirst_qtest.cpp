// Every road that replaces the configuration in memory asks "save first?"
// over a modified one, and a Cancel anywhere in that save stops the road:
// a table of the roads (a file's load through the load dialog, the user's
// connect, the reprogramming that reads the ECU first, the reprogramming of
// an ECU without a program, the reset from the PC offline and connected)
// by the answers (No; Yes, then a name; Yes, then Annulla in the name
// dialog; Cancel), with the real question box and the real save dialog
// answered by keys and clicks. Beside it, the reset from the PC while the
// link is lost.
#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "Dialogs.h"
#include "EncryptedFile.h"
#include "File.h"
#include "FirmwareHeader.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "ModalScript.h"
#include "Personalisation.h"
#include "SimulatedEcu.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "Translator.h"
#include "WidgetDialogs.h"
#include "iodata.h"

namespace {

// The save question (either road's text) and the save's name dialog are the
// real widgets; every other box is scripted (answered from the queue, else
// as Enter would).
class SaveFirstDialogs : public qev::ScriptedDialogs {
public:
    QStringList questions;  // the texts that ask to save first
    int saveDialogs = 0;    // the save's name dialogs shown

    int messageBox(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons) override
    {
        if (!questions.contains(text))
            return ScriptedDialogs::messageBox(text, caption, icon, buttons);
        boxes.append({text, caption, icon, buttons});
        return m_widgets.messageBox(text, caption, icon, buttons);
    }
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        ++saveDialogs;
        return m_widgets.saveFileName(caption, folder, filter);
    }
    bool boxUp() const override { return ScriptedDialogs::boxUp() || m_widgets.boxUp(); }

private:
    qev::WidgetDialogs m_widgets;
};

enum class Road { Load, Connect, ProgramReadFirst, ProgramNoApplication, ResetOffline, ResetConnected };
enum class Answer { No, YesName, YesAnnulla, Cancel };

}  // namespace

Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(Answer)

class SaveFirstTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void roadsAskToSaveFirst_data();
    void roadsAskToSaveFirst();
    void resetWhileLostIsHeldAndTold();

private:
    QString firmwareFile();
    QString savedFile(const QString &base) const;

    qevtest::MainWindowFixture<SaveFirstDialogs> m_fx;
    QTemporaryDir m_files;
};

void SaveFirstTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    const QString why = m_fx.prepare();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void SaveFirstTest::init()
{
    m_fx.build(nullptr, true);
    QVERIFY(m_fx.built);
    QVERIFY(m_fx.dm->IdentifyEcu());
    {
        // The image is the ECU's, as after the program's connect.
        TTransferEngine engine(*m_fx.dm);
        QVERIFY(engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false));
        m_fx.dm->ClearModified();
    }
    QCoreApplication::sendPostedEvents();
    m_fx.dm->SetTimerIOEnabled(true);
    m_fx.dialogs.questions = {m_fx.main->MainTexts.Text(51),
                              m_fx.dm->Translator() ? m_fx.dm->Translator()->GetString(273) : QString()};
}

void SaveFirstTest::cleanup() { m_fx.tearDown(); }

QString SaveFirstTest::firmwareFile()
{
    TFirmwareBuild build;
    build.version = 0x040D;
    build.modelCode = 55;
    build.hardwareMask = 0xFF;
    build.program = QByteArray(256, '\x5A');
    const QString path = m_files.filePath(QStringLiteral("fw.") + QString::fromLatin1(m_fx.pers.GetProgExt(55)));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(EncryptContainer(BuildFirmwarePayload(build))) < 0)
        return {};
    return path;
}

// The file the save dialog wrote under the name typed (the program's data
// folder), or empty.
QString SaveFirstTest::savedFile(const QString &base) const
{
    QDirIterator it(m_fx.main->DataFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).completeBaseName() == base)
            return path;
    }
    return {};
}

void SaveFirstTest::roadsAskToSaveFirst_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<Answer>("answer");
    const struct {
        const char *name;
        Road road;
    } roads[] = {{"load of a file", Road::Load},
                 {"connect", Road::Connect},
                 {"reprogramming, the ECU read first", Road::ProgramReadFirst},
                 {"reprogramming, ECU without a program", Road::ProgramNoApplication},
                 {"reset from the PC, offline", Road::ResetOffline},
                 {"reset from the PC, connected", Road::ResetConnected}};
    const struct {
        const char *name;
        Answer answer;
    } answers[] = {{"No", Answer::No},
                   {"Yes, a name", Answer::YesName},
                   {"Yes, Annulla in the name dialog", Answer::YesAnnulla},
                   {"Cancel", Answer::Cancel}};
    for (const auto &r : roads)
        for (const auto &a : answers)
            QTest::addRow("%s: %s", r.name, a.name) << r.road << a.answer;
}

void SaveFirstTest::roadsAskToSaveFirst()
{
    QFETCH(Road, road);
    QFETCH(Answer, answer);
    TStreamDati &dm = *m_fx.dm;
    TFormMain &main = *m_fx.main;
    qevtest::SimulatedEcu &ecu = m_fx.ecu;
    const int before = int(dm.GetParamValue(17));
    const int edit = before == 67 ? 68 : 67;

    // A file of the configuration as it is, in the load dialog's folder.
    const QString folder = main.DataFolder + QStringLiteral("/ConfigLPG");
    QVERIFY(QDir().mkpath(folder));
    const QString configFile =
        folder + QStringLiteral("/before.") + QString::fromLatin1(m_fx.pers.GetConfExt(uint8_t(dm.GetEcuModelCode())));
    if (road == Road::Load) {
        TTransferEngine engine(dm);
        QVERIFY(engine.SaveNamed(configFile, "before", false));
    }
    // The user's edit, not saved: offline, or taken by the connected ECU.
    if (road != Road::ResetConnected) {
        main.ActionDisconnetti->trigger();
        QCOMPARE(dm.LinkState(), TStreamDati::TLinkState::Offline);
    }
    QVERIFY(dm.SetParamValue(17, edit));
    QCOMPARE(int(dm.GetParamValue(17)), edit);
    QVERIFY(dm.IsModified());
    if (road == Road::ResetConnected)
        QCOMPARE(ecu.peek(17), int32_t(dm.RawValue(17)));
    if (road == Road::ProgramNoApplication)
        QVERIFY(ecu.setSwitch("no_application", "1"));

    const bool stops = answer == Answer::YesAnnulla || answer == Answer::Cancel;
    const QString name = QStringLiteral("saved%1").arg(QTest::currentDataTag() ? qHash(QString::fromLatin1(
                                                                                     QTest::currentDataTag())) % 100000
                                                                               : 0);
    qevtest::ModalScript script;
    QPointer<TFormFile> loadDialog;
    if (road == Road::Load)
        script.then([&](QWidget *w) {
            auto *dialog = qobject_cast<TFormFile *>(w);
            if (!dialog)
                return false;
            loadDialog = dialog;
            dialog->EditName->setFocus();
            dialog->EditName->selectAll();
            QTest::keyClicks(dialog->EditName, QStringLiteral("before"));
            QTest::mouseClick(dialog->ButtonOk, Qt::LeftButton);
            return true;
        });
    QString asked;
    switch (answer) {
    case Answer::No:
        script.then(qevtest::clickButton(QMessageBox::No, &asked));
        break;
    case Answer::YesName:
        script.then(qevtest::pressKey<QMessageBox>(Qt::Key_Return, &asked)).then(qevtest::typeFileName(name));
        break;
    case Answer::YesAnnulla:
        script.then(qevtest::pressKey<QMessageBox>(Qt::Key_Return, &asked))
            .then(qevtest::pressKey<QFileDialog>(Qt::Key_Escape));
        break;
    case Answer::Cancel:
        script.then(qevtest::pressKey<QMessageBox>(Qt::Key_Escape, &asked));
        break;
    }
    // The load dialog has the keys again after the question: after a stop
    // it stays open and the user leaves it; else the load runs and closes it.
    if (road == Road::Load && stops)
        script.then(qevtest::pressKey<TFormFile>(Qt::Key_Escape));
    else if (road == Road::Load)
        script.then([](QWidget *w) { return qobject_cast<TFormFile *>(w) != nullptr; });
    script.start();
    switch (road) {
    case Road::Load:
        main.ActionApriConf->trigger();
        break;
    case Road::Connect:
        main.ActionConnetti->trigger();
        break;
    case Road::ProgramReadFirst:
    case Road::ProgramNoApplication:
        m_fx.dialogs.queueFileName(firmwareFile());
        main.ActionProgrammaExecute();
        break;
    case Road::ResetOffline:
    case Road::ResetConnected:
        m_fx.dialogs.queueAnswer(qev::BtnYes);  // the reset's own "sure?"
        main.ActionResetDaPc->trigger();
        break;
    }
    QCoreApplication::sendPostedEvents();
    QVERIFY2(script.finished(), qPrintable(script.why()));
    QVERIFY2(asked.endsWith(m_fx.dialogs.questions.value(road == Road::Load ? 1 : 0)), qPrintable(asked));
    QCOMPARE(m_fx.dialogs.saveDialogs, answer == Answer::YesName || answer == Answer::YesAnnulla ? 1 : 0);

    const QString saved = savedFile(name);
    if (stops) {
        // Nothing replaced, nothing saved: the edit in memory, still to save.
        QCOMPARE(int(dm.GetParamValue(17)), edit);
        QVERIFY(dm.IsModified());
        QVERIFY2(saved.isEmpty(), qPrintable(saved));
        if (road == Road::ResetConnected) {
            QCOMPARE(ecu.peek(17), int32_t(dm.RawValue(17)));
            QCOMPARE(ecu.peek(1) & 1, 0);  // no initialisation asked of the ECU
            QCOMPARE(dm.LinkState(), TStreamDati::TLinkState::Connected);
        } else {
            QCOMPARE(dm.LinkState(), TStreamDati::TLinkState::Offline);
            QVERIFY(!ecu.link()->IsConnected());
        }
        if (road == Road::ProgramNoApplication)
            QVERIFY(!ecu.link()->IsApplicationPresent());
        return;
    }
    // The road ran: the edit replaced by the ECU's, the file's or the
    // default's value.
    QCOMPARE(int(dm.GetParamValue(17)), before);
    QVERIFY(loadDialog.isNull());
    if (road == Road::ProgramNoApplication || road == Road::ProgramReadFirst)
        QVERIFY(ecu.link()->IsApplicationPresent() && ecu.link()->IsConnected());
    if (answer == Answer::No) {
        QVERIFY2(saved.isEmpty(), qPrintable(saved));
        return;
    }
    // Yes, a name: the edit is in the file saved under it.
    QVERIFY2(!saved.isEmpty(), "the configuration was not saved");
    TTransferEngine engine(dm);
    QVERIFY(engine.TransferConfiguration(TransferLoad, saved, 0, GroupAll, false));
    QCOMPARE(int(dm.GetParamValue(17)), edit);
}

// Connected, an edit the ECU took, the cable pulled: the reset from the PC
// is a write the ECU cannot take. It is told as the lost link, once, and
// nothing of the configuration in memory is replaced (no offline default).
void SaveFirstTest::resetWhileLostIsHeldAndTold()
{
    TStreamDati &dm = *m_fx.dm;
    TFormMain &main = *m_fx.main;
    qevtest::SimulatedEcu &ecu = m_fx.ecu;
    const int before = int(dm.GetParamValue(17));
    const int edit = before == 65 ? 66 : 65;
    QVERIFY(dm.SetParamValue(17, edit));
    QCOMPARE(ecu.peek(17), int32_t(dm.RawValue(17)));
    const auto id = dm.GetEcuIdentification();
    QVERIFY(ecu.setSwitch("lose_link_at", "ReadPacket"));  // down until the test ends
    dm.TimerRefreshTimer();                                  // a live read finds the link gone
    QCoreApplication::sendPostedEvents();
    QCOMPARE(dm.LinkState(), TStreamDati::TLinkState::Lost);
    m_fx.dialogs.boxes.clear();
    m_fx.dialogs.queueAnswer(qev::BtnYes);  // the reset's own "sure?"
    main.ActionResetDaPc->trigger();
    QCoreApplication::sendPostedEvents();
    QStringList texts;
    for (const auto &b : m_fx.dialogs.boxes)
        texts << b.text;
    QCOMPARE(texts, (QStringList{main.MainTexts.Text(71), dm.LinkLostText()}));
    QCOMPARE(int(dm.GetParamValue(17)), edit);
    QCOMPARE(dm.GetEcuIdentification().firmwareMajor, id.firmwareMajor);
    QCOMPARE(dm.GetEcuIdentification().modelCode, id.modelCode);
    QVERIFY(dm.IsModified());
    QCOMPARE(dm.LinkState(), TStreamDati::TLinkState::Lost);
}

QTEST_MAIN(SaveFirstTest)
#include "savefirst_qtest.moc"
