// The petrol page's advanced injection sequence, shared by both configuration
// screens, over a stand-in page and a data module on the simulated ECU
// (offscreen): the box clicked on petrol at idle acquires the sequence, moves
// the page's petrol choices to gas (as the vehicle screen's idle choice does:
// general flag 21, then the idle rpm of parameter 161), switches split fuel
// off and clears parameter 172 in the ECU, then restarts the ECU and says so.
// A refusal anywhere on that road, the page's own choice included, is told
// once in a real message box, and nothing follows it: no further write, no
// restart, no notice. An ECU that lacks parameter 172 refuses nothing: the
// road goes on to the restart and its notice.
#include <QCheckBox>
#include <QMessageBox>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "DataModuleSimFixture.h"
#include "PageHandlers.h"
#include "PetrolSequenceHandlers.h"
#include "RealMessageBoxes.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "WriteRow.h"

namespace {

constexpr int kRestartCommand = 18;
constexpr int kTextSequenceOn = 593;

// The page as the road sees it: on petrol at idle, its texts by number.
class TStandInPage : public IScreenContext {
public:
    TStandInPage(TStreamDati &dm, qev::IDialogService &dialogs, QWidget &window)
        : m_dm(dm), m_dialogs(dialogs), m_window(window)
    {}
    TStreamDati &DataModule() const override { return m_dm; }
    qev::IDialogService &Dialogs() const override { return m_dialogs; }
    QWidget &Window() const override { return m_window; }
    QString Text(int id) const override { return QStringLiteral("text %1").arg(id); }
    int LiveStatus() const override { return 0x80; }  // petrol, engine running
    QTimer *LiveTimer() const override { return nullptr; }
    TRangeBalloon *Balloon() const override { return nullptr; }
    bool Filling() const override { return m_filling; }
    void SetFilling(bool on) override { m_filling = on; }
    uint32_t InterfaceColour() const override { return 0; }

private:
    TStreamDati &m_dm;
    qev::IDialogService &m_dialogs;
    QWidget &m_window;
    bool m_filling = false;
};

}  // namespace

class PetrolSequenceTest : public QObject, protected qevtest::DataModuleSimFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(prepareLiveEdition().isEmpty(), "edition"); }
    void init();
    void cleanup();
    void aRefusalOnTheRoadEndsIt_data();
    void aRefusalOnTheRoadEndsIt();

private:
    qevtest::RealMessageBoxes m_boxes;
    std::unique_ptr<QWidget> m_window;
    QCheckBox *m_box = nullptr;
    std::unique_ptr<TStandInPage> m_page;
};

void PetrolSequenceTest::init()
{
    const QString why = openDataModule({}, TLinkRoute::Forwarded);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // The car's whole configuration, as the connect reads it.
    TTransferEngine engine(*m_dm);
    QVERIFY(engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false));
    m_boxes = qevtest::RealMessageBoxes();
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("BENZINA"));
    m_box = new QCheckBox(QStringLiteral("Sequenza di iniezione anticipata"), m_window.get());
    m_page = std::make_unique<TStandInPage>(*m_dm, m_boxes, *m_window);
    const petrolseq::TSequenceControls controls{m_box};
    // The page's idle choice moved to gas as one row of its own, which tells
    // its refusal itself.
    connect(m_box, &QCheckBox::clicked, this, [this, controls] {
        petrolseq::WriteAdvancedSequence(*m_page, controls, [this] {
            TWriteRow writes(*m_dm);
            writes.Step([this] { return m_dm->SetGeneralFlag(21, false); });
            writes.Step([this] { return m_dm->SetParamElement(161, 0, 0); });
            if (!writes.Taken())
                pagehandlers::TellRefused(*m_page);
        });
    });
    m_window->resize(300, 60);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void PetrolSequenceTest::cleanup()
{
    m_page.reset();
    m_window.reset();
    closeDataModule();
}

void PetrolSequenceTest::aRefusalOnTheRoadEndsIt_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("absent");
    QTest::newRow("nothing refused") << QString() << QString();
    QTest::newRow("the page's idle rpm") << QStringLiteral("161") << QString();
    // An ECU without parameter 172: no refusal, the road goes on.
    QTest::newRow("172 lacking") << QString() << QStringLiteral("172");
}

// The box ticked with split fuel on and parameter 172 at 77 in the ECU.
void PetrolSequenceTest::aRefusalOnTheRoadEndsIt()
{
    QFETCH(QString, refused);
    QFETCH(QString, absent);
    QVERIFY(!m_dm->GetGeneralFlag(27));
    QVERIFY(m_dm->SetGeneralFlag2(9, true));
    QVERIFY(m_ecu.poke(172, 0, 77));
    m_link->sentCommands.clear();
    QVERIFY(m_ecu.setSwitch("refuse_write", refused));
    QVERIFY(m_ecu.setSwitch("absent", absent));

    QTest::mouseClick(m_box, Qt::LeftButton, Qt::NoModifier, QPoint(6, m_box->height() / 2));
    QTest::qWait(0);
    QCoreApplication::processEvents();  // what the data module tells after the event
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    QVERIFY(m_ecu.setSwitch("absent", ""));
    QVERIFY2(m_boxes.failures.isEmpty(), qPrintable(m_boxes.failures.join(QStringLiteral("; "))));
    QVERIFY(m_dialogs.boxes.isEmpty());  // nothing told a second time, later

    const bool taken = refused.isEmpty();
    const bool restarted = std::count(m_link->sentCommands.begin(), m_link->sentCommands.end(), kRestartCommand) > 0;
    QCOMPARE(restarted, taken);
    QCOMPARE(m_boxes.texts, QStringList{taken ? m_page->Text(kTextSequenceOn) : WriteRefusedText(*m_dm)});
    // The advanced sequence is on in the ECU either way (its flag went in
    // before the page's choices), and the box shows it.
    QVERIFY(m_dm->GetGeneralFlag(27));
    QVERIFY(m_box->isChecked());
    // After the refusal: split fuel still on, parameter 172 untouched.
    QCOMPARE(m_dm->GetGeneralFlag2(9), !taken);
    QCOMPARE(m_ecu.peek(172), taken && absent.isEmpty() ? 0 : 77);
    // The image holds what the ECU holds.
    for (int id : {3, 161, 192, 193})
        for (int i = 0; m_ecu.has(id, i); ++i)
            QCOMPARE(m_dm->RawValue(id, i), m_ecu.peek(id, i));
}

QTEST_MAIN(PetrolSequenceTest)
#include "petrolsequence_qtest.moc"
