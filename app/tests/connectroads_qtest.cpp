// The connect's row of writes for an ECU that asks for initialisation (model
// 94, sub-version 2, an edition with the pressure-difference preset): the
// injection type, the preset curve, the injection type the ECU runs with.
// The ECU refusing the row's first write or a later one, or the link lost at
// a later write: the failure is told once in a real message box with its own
// text, nothing reaches the ECU after it (no later write, no default written
// over the half set-up ECU, no restart), and once the link is back the image
// holds what the ECU answers through the link.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QtTest>
#include <memory>
#include <set>
#include <tuple>

#include "EditionFeatures.h"
#include "ForwardingLink.h"
#include "HeldTimers.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevRegistryData.h"
#include "RealMessageBoxes.h"
#include "SimulatedEcu.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

// The default edition with the feature set, the preset and the set-up of
// ECUs without an application, without the gate of models by parameter 230.
struct TPresetEdition {
    static inline PersGetPersDataFn library = nullptr;
    static inline std::set<QByteArray> on, off;
    static int32_t PERS_CALL data(const char *code)
    {
        if (on.count(QByteArray(code)))
            return 1;
        if (off.count(QByteArray(code)))
            return 0;
        return library ? library(code) : 0;
    }
    static bool bind(const TPersonalisation &base, TPersonalisation &edition)
    {
        TPersGetters g = base.getters();
        library = g.GetPersData;
        g.GetPersData = data;
        on = {base.persCode(feature::kPressDiffPreset), base.persCode(feature::kBlankEcuSetup),
              base.persCode(0x1) + base.persCode(0x4) + base.persCode(0x8) + base.persCode(0x10) +
                  base.persCode(0x100) + base.persCode(0x200)};
        off = {base.persCode(0x2000)};
        if (!edition.bind(g))
            return false;
        edition.InitPers();
        edition.InitPersonalisation();
        return edition.QueryPersFeatureSet();
    }
};

enum class TFailure { FirstRefused, LaterRefused, LinkLost };

}  // namespace

class ConnectRoadsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void blankEcuRowStopsAndTellsOnce_data();
    void blankEcuRowStopsAndTellsOnce();
    void resetFromPcRefusedIsToldOnce();

private:
    // The ECU's raw values of `id` (in its form `form`) through the link;
    // empty when the read failed.
    QList<int32_t> ecuRaw(int id, int count, int form)
    {
        std::vector<int32_t> v(size_t(count), 0);
        if (!m_ecu.link()->ReadValue(m_fx.dm->ParamDescriptor(id, TDescShape::Whole, form), v.data(), count))
            return {};
        return QList<int32_t>(v.begin(), v.end());
    }

    qevtest::MainWindowFixture<qevtest::RealMessageBoxes> m_fx;
    TPersonalisation m_edition;
    // The data module talks to the ECU through m_link, which records the calls.
    qevtest::SimulatedEcu m_ecu;
    std::unique_ptr<qevtest::ForwardingLink> m_link;
};

void ConnectRoadsTest::initTestCase()
{
    const QString why = m_fx.prepare();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(TPresetEdition::bind(m_fx.pers, m_edition));
}

void ConnectRoadsTest::cleanup()
{
    m_fx.tearDown();
    m_link.reset();
    m_ecu.release();
}

void ConnectRoadsTest::blankEcuRowStopsAndTellsOnce_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("where");  // the refused code, or the call at which the link drops
    QTest::newRow("the first write refused") << int(TFailure::FirstRefused) << "52";
    QTest::newRow("a later write refused (the preset)") << int(TFailure::LaterRefused) << "123";
    QTest::newRow("the link lost at a later write (the preset)") << int(TFailure::LinkLost) << "WriteIndexedValue:3";
}

void ConnectRoadsTest::blankEcuRowStopsAndTellsOnce()
{
    QFETCH(int, failure);
    QFETCH(QString, where);
    const auto kind = TFailure(failure);
    m_fx.build(&m_edition);
    QVERIFY(m_fx.built);
    TStreamDati &dm = *m_fx.dm;
    m_fx.ecu.release();
    dm.QevConnection()->UnloadDll();
    QVERIFY2(m_ecu.load(false), qPrintable(m_ecu.errorString()));
    m_link = std::make_unique<qevtest::ForwardingLink>(m_ecu.link());
    dm.QevConnection()->AttachLink(m_link.get(), nullptr);
    m_ecu.useClock(&m_fx.clock);
    dm.LoadMessageTexts();
    QCOMPARE(WriteRefusedText(dm), QStringLiteral("La centralina non ha accettato il comando."));
    QCOMPARE(dm.LinkLostText(), QStringLiteral("La centralina non risponde. 2."));
    dm.QevRegistryData()->SetInteger(QStringLiteral("ComPort"), -7);
    m_ecu.link()->SetComPort(3);
    for (const char *sw : {"model=94", "sub_version=2", "blank=1"}) {
        const QString s = QString::fromLatin1(sw);
        QVERIFY(m_ecu.setSwitch(qPrintable(s.section('=', 0, 0)), s.section('=', 1)));
    }
    if (kind == TFailure::LinkLost) {
        QVERIFY(m_ecu.setSwitch("link_down_ms", "100"));
        QVERIFY(m_ecu.setSwitch("lose_link_at", where));
    } else {
        QVERIFY(m_ecu.setSwitch("refuse_write", where));
    }
    // The row's failure: the first write of the refused code, or the call at
    // which the link dropped; the row begins at the injection type.
    const QStringList lostAt = where.split(QLatin1Char(':'));
    int rowAt = -1, failedAt = -1, lostCalls = 0;
    m_link->onCall = [&](const QString &text) {
        const auto [op, code] = qevtest::parseRecordedCall(text);
        const int at = m_link->calls.size() - 1;
        if (rowAt < 0 && op.startsWith(QLatin1String("Write")) && code == 52)
            rowAt = at;
        if (rowAt < 0 || failedAt >= 0)
            return;
        if (kind == TFailure::LinkLost ? op == lostAt.value(0) && ++lostCalls == lostAt.value(1).toInt()
                                       : op.startsWith(QLatin1String("Write")) && code == where.toInt())
            failedAt = at;
    };

    dm.ClearModified();
    dm.SetTimerIOEnabled(true);
    // Ctrl+C, the connect's key, on the main window.
    TFormMain *main = m_fx.main.get();
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_C, Qt::ControlModifier);
    qevtest::deliverPending();  // what the event loop still has to tell
    m_link->onCall = nullptr;
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    QVERIFY(m_ecu.setSwitch("lose_link_at", ""));
    const QStringList calls = m_link->calls;
    QVERIFY2(m_fx.dialogs.failures.isEmpty(), qPrintable(m_fx.dialogs.failures.join(QLatin1String("; "))));
    QVERIFY2(rowAt >= 0 && failedAt >= 0, qPrintable(QStringLiteral("the row never failed: ") + calls.join(' ')));

    // Nothing after the failure reaches the ECU: no write, no restart.
    for (int i = failedAt + 1; i < calls.size(); ++i) {
        const auto [op, code] = qevtest::parseRecordedCall(calls[i]);
        QVERIFY2(!op.startsWith(QLatin1String("Write")) && !(op == QLatin1String("SendCommand") && code == 18),
                 qPrintable(QStringLiteral("%1 after the failure at %2").arg(calls[i], calls[failedAt])));
    }
    // Told once, with the failure's own text.
    const QString told = kind == TFailure::LinkLost ? dm.LinkLostText() : WriteRefusedText(dm);
    QCOMPARE(m_fx.dialogs.texts, QStringList{told});

    // The link back. After a refusal the connect read the ECU, which still
    // asks for initialisation: the supervision only polls it. After the lost
    // link the image is the default the connect loaded, not the ECU's: once
    // the ECU answers the supervision asks for the main window's connect,
    // which finishes the set-up (its save question answered No).
    const bool lost = kind == TFailure::LinkLost;
    QCOMPARE(dm.ImageIsEcus(), !lost);
    if (lost)
        m_fx.dialogs.answers << QMessageBox::No;
    m_fx.clock.advance(2000);
    dm.TimerIOTimer();
    qevtest::deliverPending();  // the connect the supervision asked for runs
    QVERIFY2(m_ecu.link()->IsConnected(), "the link did not come back");
    QCOMPARE(dm.LinkState(), TStreamDati::TLinkState::Connected);
    // (This ECU keeps the corrections 124 in words.)
    for (const auto &[id, count, form] : {std::tuple{52, 1, -1}, std::tuple{123, 15, -1}, std::tuple{124, 15, 1}}) {
        const QList<int32_t> ecu = ecuRaw(id, count, form);
        QVERIFY2(!ecu.isEmpty(), qPrintable(QStringLiteral("parameter %1 not read through the link").arg(id)));
        QList<int32_t> image;
        for (int i = 0; i < count; ++i)
            image << dm.RawValue(id, i);
        QVERIFY2(ecu == image, qPrintable(QStringLiteral("parameter %1: the image differs from the ECU").arg(id)));
    }
    QCOMPARE(m_ecu.peek(1) & 1, lost ? 0 : 1);
    QVERIFY2(m_fx.dialogs.failures.isEmpty(), qPrintable(m_fx.dialogs.failures.join(QLatin1String("; "))));
    QCOMPARE(m_fx.dialogs.texts.value(0), told);
    QCOMPARE(m_fx.dialogs.texts.count(told), 1);  // told once
}

// "Reset da PC" answered Yes while the ECU refuses parameter 1: the reset's
// own message says so, and no second box tells the same refusal.
void ConnectRoadsTest::resetFromPcRefusedIsToldOnce()
{
    m_fx.build();
    QVERIFY(m_fx.built);
    TStreamDati &dm = *m_fx.dm;
    dm.LoadMessageTexts();
    dm.QevRegistryData()->SetInteger(QStringLiteral("ComPort"), -7);
    m_fx.ecu.link()->SetComPort(3);
    dm.ClearModified();
    m_fx.main->ActionConnetti->trigger();
    qevtest::deliverPending();
    QVERIFY(dm.QevConnection()->Link()->IsConnected());
    QVERIFY2(m_fx.dialogs.failures.isEmpty(), qPrintable(m_fx.dialogs.failures.join(QLatin1String("; "))));
    m_fx.dialogs.texts.clear();
    const int32_t before = m_fx.ecu.peek(1);
    QVERIFY(m_fx.ecu.setSwitch("refuse_write", "1"));
    m_fx.dialogs.answers << QMessageBox::Yes;  // the reset question
    m_fx.main->ActionResetDaPc->trigger();
    qevtest::deliverPending();  // what the event loop still has to tell
    QVERIFY(m_fx.ecu.setSwitch("refuse_write", ""));
    QVERIFY2(m_fx.dialogs.failures.isEmpty(), qPrintable(m_fx.dialogs.failures.join(QLatin1String("; "))));
    const QString own = m_fx.main->MainTexts.Text(72) + QLatin1Char('\n') + m_fx.main->MainTexts.Text(33);
    QCOMPARE(m_fx.dialogs.texts, (QStringList{m_fx.main->MainTexts.Text(71), own}));
    QCOMPARE(m_fx.ecu.peek(1), before);
}

QTEST_MAIN(ConnectRoadsTest)
#include "connectroads_qtest.moc"
