// The load and save dialog's own writes with the simulated ECU connected,
// told through real message boxes: the name the ECU refuses on a save, or
// takes in part before the link is lost (the file is saved, the failure told
// once, the image and the file hold the ECU's name), and the ECU's petrol map put back
// after a load, refused or cut off by a lost link (told once, the file does
// not go into the ECU, the configuration in memory stays the ECU's).
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "DataModuleSimFixture.h"
#include "File.h"
#include "HeldTimers.h"
#include "RealMessageBoxes.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "WriteRow.h"

class FileWritesTest : public QObject, protected qevtest::DataModuleSimFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savesTheFileWhenTheEcuRefusesTheName_data();
    void savesTheFileWhenTheEcuRefusesTheName();
    void petrolMapPutBackFails_data();
    void petrolMapPutBackFails();

private:
    std::unique_ptr<TFormFile> form(int mode);
    // The configuration name as the ECU holds it (elements 2..29 of 53).
    QByteArray ecuName() const;
    // The files of the data folder named `baseName`.
    QStringList saved(const QString &baseName) const;

    QTemporaryDir m_data;
};

void FileWritesTest::initTestCase()
{
    const QString why = prepareLiveEdition();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void FileWritesTest::init()
{
    QVERIFY(m_data.isValid());
    QDir(m_data.path()).removeRecursively();
    QDir().mkpath(m_data.path());
    m_dialogs = qev::ScriptedDialogs();
    const QString why = openDataModule({});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    m_dm->LoadMessageTexts();
    m_dm->SetTimerIOEnabled(false);
    QVERIFY(m_dm->ConnectLink());
    TTransferEngine engine(*m_dm);
    QVERIFY(engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false));
    m_dm->ClearModified();
}

void FileWritesTest::cleanup()
{
    closeDataModule();
}

std::unique_ptr<TFormFile> FileWritesTest::form(int mode)
{
    auto f = std::make_unique<TFormFile>(nullptr, nullptr, mode, m_data.path(), *m_dm);
    f->show();
    f->activateWindow();
    return f;
}

QByteArray FileWritesTest::ecuName() const
{
    QByteArray name;
    for (int i = 2; i < 30 && m_ecu.peek(53, i) != 0; ++i)
        name.append(char(m_ecu.peek(53, i)));
    return name;
}

QStringList FileWritesTest::saved(const QString &baseName) const
{
    QStringList found;
    for (QDirIterator it(m_data.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        if (QFileInfo(it.next()).completeBaseName() == baseName)
            found << it.filePath();
    return found;
}

void FileWritesTest::savesTheFileWhenTheEcuRefusesTheName_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("linkLost");
    QTest::newRow("refused") << QByteArray("refuse_write") << QByteArray("53") << false;
    // The link cut part-way through the name (the save's own marks are
    // written before it): the ECU keeps the characters before the cut.
    QTest::newRow("link cut part-way") << QByteArray("lose_link_at") << QByteArray("WriteIndexedValue:6") << true;
}

// SALVA CONFIGURAZIONE with the name refused by the ECU, or cut off by a lost
// link: the file is saved, the failure told once after the save, and the
// dialog closes as after any save; the image holds the name the ECU has,
// and so does the file: loaded back, it names itself so.
void FileWritesTest::savesTheFileWhenTheEcuRefusesTheName()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, linkLost);
    const QByteArray before = ecuName();
    QCOMPARE(m_dm->GetConfigurationName(), before);
    QVERIFY(!before.startsWith("Nuo"));
    QVERIFY(m_ecu.setSwitch(key.constData(), value.constData()));
    qevtest::RealMessageBoxes boxes;
    m_dm->SetDialogs(&boxes);
    auto f = form(TFormFile::ModeSave);
    f->EditName->setFocus();
    QTest::keyClick(f->EditName, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->EditName, QStringLiteral("Nuovo"));
    QTest::keyClick(f->EditName, Qt::Key_Return);
    qevtest::deliverPending();  // anything told after the event
    m_dm->SetDialogs(&m_dialogs);

    QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join(QStringLiteral("; "))));
    QCOMPARE(boxes.texts, QStringList{linkLost ? m_dm->LinkLostText() : WriteRefusedText(*m_dm)});
    QCOMPARE(saved(QStringLiteral("Nuovo")).size(), 1);
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QVERIFY(!f->isVisible());
    const QByteArray held = ecuName();
    if (linkLost)  // a part of the new name over the old one
        QVERIFY2(held.startsWith("Nu") && held != "Nuovo" && held.mid(3) == before.mid(3), held.constData());
    else
        QCOMPARE(held, before);
    QCOMPARE(m_dm->GetConfigurationName(), held);
    QCOMPARE(m_dm->LinkLost(), linkLost);
    TTransferEngine engine(*m_dm);
    QVERIFY(engine.TransferConfiguration(TransferLoad, saved(QStringLiteral("Nuovo")).value(0), 0, GroupAll, false));
    QCOMPARE(m_dm->GetConfigurationName(), held);
    QCOMPARE(m_dm->GetVehicleText(1), held);
}

void FileWritesTest::petrolMapPutBackFails_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("linkLost");
    QTest::newRow("refused") << QByteArray("refuse_write") << QByteArray("204") << false;
    QTest::newRow("link gone") << QByteArray("lose_link_at") << QByteArray("WriteMatrixValue") << true;
}

// After the file is read, the ECU's own petrol map goes back into it before
// the file is written there. When that fails, told once: a refusal as such
// with the dialog open for another try; a lost link as the failed transfer
// (no second message that the ECU does not answer). The file does not reach
// the ECU, and the image keeps the ECU's values.
void FileWritesTest::petrolMapPutBackFails()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, linkLost);
    {
        auto s = form(TFormFile::ModeSave);
        s->EditName->setText(QStringLiteral("Carico"));
        s->ButtonOkClick();
        QCOMPARE(s->result(), int(QDialog::Accepted));
    }
    // The ECU moves on from the file: a value the file would write back.
    const int rpm = m_dm->GetRifGiri(3) + 100;
    QVERIFY(m_dm->SetRifGiri(3, rpm));
    const int32_t rpmInEcu = m_ecu.peek(12, 3);
    QCOMPARE(rpmInEcu, rpm);
    m_dm->ClearModified();
    const auto image = m_dm->TakeSnapshot();
    QVERIFY(m_ecu.setSwitch(key.constData(), value.constData()));

    qevtest::RealMessageBoxes boxes;
    m_dm->SetDialogs(&boxes);
    auto f = form(TFormFile::ModeLoad);
    const QList<QTreeWidgetItem *> items = f->ListFile->findItems(QStringLiteral("Carico"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QTest::mouseClick(f->ListFile->viewport(), Qt::LeftButton, {}, f->ListFile->visualItemRect(items[0]).center());
    QTest::mouseClick(f->ButtonOk, Qt::LeftButton);
    qevtest::deliverPending();
    m_dm->SetDialogs(&m_dialogs);

    QVERIFY2(boxes.failures.isEmpty(), qPrintable(boxes.failures.join(QStringLiteral("; "))));
    QCOMPARE(boxes.texts, QStringList{linkLost ? m_dm->MessErrInitLoadSave : WriteRefusedText(*m_dm)});
    QCOMPARE(f->isVisible(), !linkLost);
    QVERIFY(f->result() != QDialog::Accepted);
    QCOMPARE(m_dm->LinkLost(), linkLost);
    QCOMPARE(m_ecu.peek(12, 3), rpmInEcu);
    QCOMPARE(m_dm->GetRifGiri(3), rpm);
    QVERIFY(m_dm->TakeSnapshot().slotValues == image.slotValues);
}

QTEST_MAIN(FileWritesTest)
#include "file_writes_qtest.moc"
