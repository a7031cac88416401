// The chart window's tests against the simulated ECU (offscreen, fake
// clock): the default edition with the settings and HOME in a temporary
// folder, the data module of model 55 in bar and Celsius over the ECU (its
// temperature curves built), the
// acquisition folder in a temporary folder of its own, and the chart opened
// and driven as its tests need it. A test class derives from it beside
// QObject:
//   class ChartTest : public QObject, protected qevtest::GraficoScopeFixture {
//       Q_OBJECT
//   private slots:
//       void initTestCase() { prepareChart(); }
//       void init() { setUpChart(); }
//       void cleanup() { tearDownChart(); }
//       void cleanupTestCase() { forgetLibraryFolder(); }
// The steps:   prepareChart setUpChart tearDownChart forgetLibraryFolder
// The chart:   newChart live tick start stop last acquisitionFolder
// Files:       readAll writeFile
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "ConnectedByConnect.h"
#include "ButtonImage.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "GraficoScope.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"
#include "iodata.h"

namespace qevtest {

// The data module whose ECU model the test sets, and whose edition may
// withhold the chart.
class TScopeDataModule : public TStreamDati {
public:
    using TStreamDati::TStreamDati;
    void setModel(int model) { EcuIdentification.modelCode = uint8_t(model); }
    // An edition that does not offer the chart.
    bool scopeWithheld = false;

protected:
    bool IsEditionFeatureEnabled(uint32_t mask) const override
    {
        if (mask == ScopeFeatureMask && scopeWithheld)
            return true;
        return TStreamDati::IsEditionFeatureEnabled(mask);
    }
};

class GraficoScopeFixture {
protected:
    GraficoScopeFixture() = default;
    GraficoScopeFixture(const GraficoScopeFixture &) = delete;
    GraficoScopeFixture &operator=(const GraficoScopeFixture &) = delete;

    // The edition, the settings and HOME in m_settings.
    void prepareChart()
    {
        const QString why = qevtest::prepareEdition(m_settings, m_pers);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        qputenv("HOME", m_settings.path().toUtf8());
    }
    // A new data module over the simulated ECU for each test, its
    // temperature curves built, no chart yet and an empty acquisition folder.
    void setUpChart()
    {
        m_dialogs = qev::ScriptedDialogs();
        m_dm = std::make_unique<TScopeDataModule>(m_pers, &m_clock, &m_dialogs, &m_main);
        QVERIFY2(m_ecu.attach(m_dm->QevConnection()->Link()), qPrintable(m_ecu.errorString()));
        m_ecu.useClock(&m_clock);
        qevtest::connectedAsByTheConnect(*m_dm);
        m_dm->setModel(55);
        // The temperature curves, as the end of the connect's reading of the
        // configuration builds them: without them every temperature reads 0.
        m_dm->BuildGasTempCurve(m_dm->RawValue(134));
        m_dm->BuildReducerTempCurve(m_dm->GetGeneralFlag(10));
        m_dm->SetPressureUnitUser(muBar);
        m_dm->SetTemperatureUnitUser(muCelsius);
        QVERIFY(m_dm->SetLambdaProbeCount(1));
        QDir(acquisitionFolder()).removeRecursively();
    }
    // The chart stopped and gone (and with it the program's reference to
    // it), the ECU released, the data module gone.
    void tearDownChart()
    {
        if (m_chart) {
            m_chart->StopRecording();
            delete m_chart;
        }
        QCOMPARE(ScopeChart(), nullptr);
        m_ecu.release();
        m_dm.reset();
    }
    static void forgetLibraryFolder() { qev::LibraryLoader::setSearchFolder(QString()); }

    // A chart shown at the main window's size; `realDialogs`: the window's
    // own message boxes and file dialogs.
    TFormGraficoScope *newChart(const QString &file = QString(), bool realDialogs = false)
    {
        auto *c = new TFormGraficoScope(*m_dm, realDialogs ? nullptr : &m_dialogs, nullptr, m_data.path(), file);
        c->show();
        // The offscreen screen is smaller than the design: the size of the
        // main window instead of maximised.
        c->setWindowState(Qt::WindowNoState);
        c->resize(1024, 745);
        m_chart = c;
        return c;
    }
    // Live packet bytes as the ECU reports them (its `packet_byte` switch).
    void live(const QString &bytes)
    {
        QVERIFY2(m_ecu.setSwitch("packet_byte", bytes), qPrintable(m_ecu.errorString()));
    }
    // `n` samples 20 ms apart.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            m_clock.advance(20);
            m_chart->TimerTimer();
        }
    }
    // Sampling started and stopped with the window's button; while it runs
    // the test ticks by hand.
    void start()
    {
        QTest::mouseClick(m_chart->ButtonRunStop, Qt::LeftButton);
        QVERIFY(m_chart->IsRecording());
        m_chart->Timer->stop();
    }
    void stop()
    {
        QTest::mouseClick(m_chart->ButtonRunStop, Qt::LeftButton);
        QVERIFY(!m_chart->IsRecording());
    }
    // The last point of a trace.
    double last(int series) const
    {
        const IScopeChartView &c = m_chart->Chart();
        return c.PointY(series, c.PointCount(series) - 1);
    }
    QString acquisitionFolder() const { return QDir(m_data.path()).filePath(QStringLiteral("Acquisition")); }

    static QByteArray readAll(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QTemporaryDir m_settings;
    QTemporaryDir m_data;
    TPersonalisation m_pers;
    qev::FakeClock m_clock;
    qev::ScriptedDialogs m_dialogs;
    QWidget m_main;
    std::unique_ptr<TScopeDataModule> m_dm;
    qevtest::SimulatedEcu m_ecu;
    QPointer<TFormGraficoScope> m_chart;
};

}  // namespace qevtest
