// The CAMBIO page's reducer-type list, shared by both configuration screens,
// over a stand-in screen and a data module on the simulated ECU (offscreen):
// No to the question puts the list back to the type of the curve the ECU
// holds, and a curve the ECU refuses restarts nothing.
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "ChangeoverHandlers.h"
#include "DataModuleSimFixture.h"
#include "KeyComboBox.h"
#include "QuietSelect.h"
#include "ReducerCurves.h"
#include "ReducerPressure.h"
#include "WriteRow.h"

namespace {

constexpr int kRestartCommand = 18;

// The screen as the handlers see it: its page shows the reducer type of the
// curve the image holds, as both screens' pages do.
class TStandInScreen : public IChangeoverScreen {
public:
    TStandInScreen(TStreamDati &dm, qev::IDialogService &dialogs, TKeyComboBox &list)
        : m_dm(dm), m_dialogs(dialogs), m_list(list)
    {
    }
    TStreamDati &DataModule() const override { return m_dm; }
    qev::IDialogService &Dialogs() const override { return m_dialogs; }
    QWidget &Window() const override { return m_window; }
    QString Text(int id) const override { return QStringLiteral("text %1").arg(id); }
    int LiveStatus() const override { return 0; }
    QTimer *LiveTimer() const override { return nullptr; }
    TRangeBalloon *Balloon() const override { return nullptr; }
    bool Filling() const override { return false; }
    void SetFilling(bool) override {}
    uint32_t InterfaceColour() const override { return 0; }
    QWidget *OwnerWindow() const override { return nullptr; }
    int LastFuelIndex() const override { return 0; }
    void SetLastFuelIndex(int) override {}
    int CurrentInjectorType() const override { return 0; }
    void SetCurrentInjectorType(int) override {}
    int ReducerComboIndex() const override { return m_reducerIndex; }
    void SetReducerComboIndex(int index) override { m_reducerIndex = index; }
    double ShownReducerPressure() const override { return 0; }
    void ApplyReducerPressure(float) override {}
    QStringList InjectorNames() const override { return {}; }
    void ReloadAfterFuelOrInjector() override {}
    void ReducerControlsAfterLoad(int) override {}
    void ReloadAfterEcuReset() override {}
    void ShowChangeoverPage() override
    {
        m_reducerIndex = reducer::ReducerTypeIndex(m_dm.GetPressDiffRif(reducer::kNominalPoint));
        qev::selectQuietly(&m_list, m_reducerIndex);
    }

private:
    TStreamDati &m_dm;
    qev::IDialogService &m_dialogs;
    TKeyComboBox &m_list;
    mutable QWidget m_window;
    int m_reducerIndex = -1;
};

}  // namespace

class ChangeoverHandlersTest : public QObject, protected qevtest::DataModuleSimFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(prepareLiveEdition().isEmpty(), "edition"); }
    void init();
    void cleanup();
    void noToTheReducerQuestionShowsTheEcusType();
    void refusedReducerCurveRestartsNothing_data();
    void refusedReducerCurveRestartsNothing();

private:
    // The ECU's curve, breakpoints then corrections.
    std::array<int32_t, 30> ecuCurve() const;
    bool restarted() const
    {
        return std::count(m_link->sentCommands.begin(), m_link->sentCommands.end(), kRestartCommand) > 0;
    }

    std::unique_ptr<TKeyComboBox> m_list;
    std::unique_ptr<TStandInScreen> m_screen;
    TChangeoverControls m_controls;
};

void ChangeoverHandlersTest::init()
{
    const QString why = openDataModule({}, TLinkRoute::Forwarded);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    m_list = std::make_unique<TKeyComboBox>();
    m_list->addItems({QStringLiteral("STD"), QStringLiteral("MP"), QStringLiteral("HP")});
    m_screen = std::make_unique<TStandInScreen>(*m_dm, m_dialogs, *m_list);
    m_controls.ComboRiduttore = m_list.get();
    // The ECU holds the MP curve, and the page shows it.
    QVERIFY(reducerpressure::WriteCurve(*m_dm, *reducer::ReducerTypeCurve(1)));
    m_screen->ShowChangeoverPage();
    QCOMPARE(m_list->currentIndex(), 1);
    m_link->sentCommands.clear();
    m_dialogs.boxes.clear();
}

void ChangeoverHandlersTest::cleanup()
{
    m_screen.reset();
    m_list.reset();
    closeDataModule();
}

std::array<int32_t, 30> ChangeoverHandlersTest::ecuCurve() const
{
    std::array<int32_t, 30> curve{};
    for (int i = 0; i < reducer::kPoints; ++i) {
        curve[size_t(i)] = m_ecu.peek(123, i);
        curve[size_t(15 + i)] = m_ecu.peek(124, i);
    }
    return curve;
}

// HP chosen, No to the question (Yes is Enter's answer): the list shows MP,
// the type of the curve the ECU holds, and nothing went to the ECU.
void ChangeoverHandlersTest::noToTheReducerQuestionShowsTheEcusType()
{
    const auto before = ecuCurve();
    qev::selectQuietly(m_list.get(), 2);
    m_dialogs.queueAnswer(qev::BtnNo);
    changeover::ComboRiduttoreKeyPress(*m_screen, m_controls);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_screen->Text(419));
    QCOMPARE(m_dialogs.boxes[0].defaultButton, int(qev::BtnYes));
    QCOMPARE(m_list->currentIndex(), 1);
    QCOMPARE(m_screen->ReducerComboIndex(), 1);
    QVERIFY(ecuCurve() == before);
    QVERIFY(!restarted());
}

void ChangeoverHandlersTest::refusedReducerCurveRestartsNothing_data()
{
    QTest::addColumn<QString>("refused");
    QTest::newRow("the first write (points)") << "123";
    QTest::newRow("a later write (corrections)") << "124";
}

// HP chosen and confirmed while the ECU refuses part of the curve: the
// refusal is told, the ECU is not restarted, and the list shows the type of
// the curve the ECU holds.
void ChangeoverHandlersTest::refusedReducerCurveRestartsNothing()
{
    QFETCH(QString, refused);
    const auto before = ecuCurve();
    QVERIFY(m_ecu.setSwitch("refuse_write", refused));
    qev::selectQuietly(m_list.get(), 2);
    changeover::ComboRiduttoreKeyPress(*m_screen, m_controls);  // Yes: Enter's answer
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    QCOMPARE(m_dialogs.boxes.size(), 2);
    QCOMPARE(m_dialogs.boxes[1].text, WriteRefusedText(*m_dm));
    QCOMPARE(m_dialogs.boxes[1].icon, qev::MsgIcon::Error);
    QVERIFY(!restarted());
    QCOMPARE(m_list->currentIndex(), 1);
    QCOMPARE(m_screen->ReducerComboIndex(), 1);
    // Nothing after the refusal: a refused correction leaves only the first
    // point's breakpoint written. The image holds what the ECU holds.
    auto after = ecuCurve();
    if (refused == QLatin1String("124")) {
        QCOMPARE(after[0], int32_t(std::lround(reducer::ReducerTypeCurve(2)->bar[0] * 1000)));
        after[0] = before[0];
    }
    QVERIFY(after == before);
    for (int i = 0; i < reducer::kPoints; ++i) {
        QCOMPARE(m_dm->RawValue(123, i), m_ecu.peek(123, i));
        QCOMPARE(m_dm->RawValue(124, i), m_ecu.peek(124, i));
    }
}

QTEST_MAIN(ChangeoverHandlersTest)
#include "changeoverhandlers_qtest.moc"
