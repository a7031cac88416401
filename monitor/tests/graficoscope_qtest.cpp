// The chart window against the simulated ECU (offscreen, fake clock): the
// sampled values on the chart and in the recording, the scrolling window, the
// second bank, load and save, closing, print and export, the trace settings,
// sampling held by a transfer and through a lost link, opening with the keys.
// The markers, cursor, navigation, zoom, axis edits and legend are in
// graficoscope_navigation_qtest.cpp; the fixture is GraficoScopeFixture.h.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <cmath>
#include <memory>
#include <vector>

#include "ConnectedByConnect.h"
#include "ActiveOpener.h"
#include "ButtonImage.h"
#include "EncryptedIni.h"
#include "ForwardingLink.h"
#include "Grab.h"
#include "GraficoScope.h"
#include "GraficoScopeFixture.h"
#include "HelpScope.h"
#include "IniFile.h"
#include "ModalScript.h"
#include "NumericEdit.h"
#include "QevConnection.h"
#include "QevPacketData.h"
#include "SensorCurves.h"
#include "SimulatedEcu.h"
#include "TransferEngine.h"
#include "TransferTables.h"
#include "Translator.h"
#include "iodata.h"

class GraficoScopeTest : public QObject, protected qevtest::GraficoScopeFixture {
    Q_OBJECT
private slots:
    void initTestCase() { prepareChart(); }
    void init() { setUpChart(); }
    void cleanup() { tearDownChart(); }
    void cleanupTestCase() { forgetLibraryFolder(); }

    void sampledValuesOnTheChartAndInTheFile();
    void windowScrollsAndSecondBankZeros();
    void saveCopiesTheBytesAndRefusesWhatCannotBeReplaced();
    void saveDialogsAskAboutTheFileWritten();
    void recordingThatCannotBeWrittenIsReportedOnce();
    void loadShowsTheRecordingAndHidesWhatItLacks();
    void loadRefusesBadFilesKeepingWhatWasRead();
    void loadedMarkersFallOnTheirOwnSample();
    void closeRefusedWhileSamplingAndReferenceCleared();
    void printAndExportRestoreTheLook();
    void traceSettingsThroughTheContainer();
    void grabWindowAndLegend();
    void samplingHeldWhileATransferTalksToTheEcu();
    void lostLinkLeavesAGapAndSamplingGoesOn();
    void opensWithTheKeys();

private:
    // A recording with a marker of each kind at the second sample.
    QString recordedFile(int samples);
};

QString GraficoScopeTest::recordedFile(int samples)
{
    newChart();
    start();
    for (int i = 0; i < samples; ++i) {
        if (i == 1) {
            m_chart->RequestMarker();
            m_chart->RequestAutoMarker();
            m_chart->RequestEcuMarker();
        }
        tick();
    }
    stop();
    const QString name = QDir(m_data.path()).filePath(QStringLiteral("rec.txt"));
    QFile::remove(name);
    QFile::copy(m_chart->FileUtility().GetTempFileName(), name);
    delete m_chart;
    return name;
}

void GraficoScopeTest::sampledValuesOnTheChartAndInTheFile()
{
    // 2500 rpm (bytes 0, 1), gas pressure 1.2 bar (bytes 14, 15), level 7,
    // the reducer at 85 degrees (byte 12: that point of its sensor's curve).
    const TSensorCurve &reducer = m_dm->ReducerCurve();
    QVERIFY(reducer.Step() > 0);
    const int hot = reducer.Point((85 - reducer.First()) / reducer.Step());
    QVERIFY2(hot > 0, "the reducer curve is built");
    live(QStringLiteral("1:0:0xC4,1:1:0x09,1:14:0xB0,1:15:0x04,1:13:7,1:12:%1").arg(hot));
    m_dm->SetPressureUnitUser(muPsi);
    newChart();
    QVERIFY(!m_chart->ButtonSaveFile->isEnabled());  // nothing recorded yet
    start();
    QCOMPARE(m_chart->ButtonRunStop->Caption(), m_chart->StopCaption);
    for (QWidget *w : {static_cast<QWidget *>(m_chart->ButtonSaveFile), static_cast<QWidget *>(m_chart->ButtonLoadFile),
                       static_cast<QWidget *>(m_chart->ButtonEsci), static_cast<QWidget *>(m_chart->ButtonPrint)})
        QVERIFY(!w->isEnabled());
    tick(3);
    QCOMPARE(m_dm->Giri->GetRoundedUserValue(), 2500);
    QCOMPARE(last(0), 2.5);
    QCOMPARE(last(6), 8.5);
    QCOMPARE(last(8), 0.7);
    QVERIFY2(qAbs(last(4) - 17.4) < 0.01, qPrintable(QString::number(last(4))));  // psi on screen
    QCOMPARE(m_chart->Chart().PointX(0, 2), 0.06);
    stop();
    QVERIFY(m_chart->ButtonSaveFile->isEnabled());
    // The file: bar, whole degrees, milliseconds.
    const QList<QByteArray> lines = readAll(m_chart->FileUtility().GetTempFileName()).split('\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[0].startsWith("Ver. 4 7 real time data, "));
    const QList<QByteArray> f = lines[4].split('\t');
    QCOMPARE(f.size(), 17);  // 13 values, 3 markers, the empty field after the last TAB
    QCOMPARE(f[0], QByteArray("60"));
    QCOMPARE(f[1], QByteArray("2500"));
    QCOMPARE(f[5], QByteArray("1.200000"));
    QCOMPARE(f[7], QByteArray("85.000000"));
    QCOMPARE(f[9], QByteArray("7"));
}

void GraficoScopeTest::windowScrollsAndSecondBankZeros()
{
    live(QStringLiteral("1:21:90"));  // lambda 2 of a second bank the ECU does not have
    newChart();
    start();
    m_clock.advance(45000 - 20);
    tick();
    QCOMPARE(m_chart->Chart().TimeMin(), 15.0);
    QCOMPARE(m_chart->Chart().TimeMax(), 45.0);
    for (int s = 12; s < 18; ++s) {
        QCOMPARE(m_chart->Chart().PointCount(s), 1);
        QCOMPARE(last(s), 0.0);
        QVERIFY(!m_chart->Chart().IsVisible(s));  // one bank: hidden by the settings
    }
    // A resolution typed over with Enter: 10 s from the axis minimum.
    QTest::mouseClick(m_chart->EditResolution, Qt::LeftButton);
    m_chart->EditResolution->selectAll();
    QTest::keyClicks(m_chart->EditResolution, QStringLiteral("10"));
    QTest::keyClick(m_chart->EditResolution, Qt::Key_Return);
    QCOMPARE(m_chart->ResolutionSeconds, 10);
    QCOMPARE(m_chart->Chart().TimeMax(), 25.0);
}

void GraficoScopeTest::saveCopiesTheBytesAndRefusesWhatCannotBeReplaced()
{
    newChart();
    start();
    tick(5);
    stop();
    const QByteArray recorded = readAll(m_chart->FileUtility().GetTempFileName());
    QVERIFY(recorded.size() > 100);
    const QString target = QDir(m_data.path()).filePath(QStringLiteral("test.txt"));
    QVERIFY(writeFile(target, "old"));
    // A folder of that name cannot be replaced: 1105 and the dialog again.
    const QString folder = QDir(m_data.path()).filePath(QStringLiteral("taken.txt"));
    QDir().mkpath(folder);
    m_dialogs.queueFileName(folder);
    m_dialogs.queueFileName(target);  // the name the dialog confirmed
    QTest::mouseClick(m_chart->ButtonSaveFile, Qt::LeftButton);
    QCOMPARE(m_dialogs.fileDialogs.size(), 2);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_dm->Translator()->GetString(1105));
    QCOMPARE(readAll(target), recorded);
    // A save that cannot be written is reported; nothing is written.
    m_dialogs.boxes.clear();
    const QString bad = QDir(target).filePath(QStringLiteral("x.txt"));  // below a file
    m_dialogs.queueFileName(bad);
    QTest::mouseClick(m_chart->ButtonSaveFile, Qt::LeftButton);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_dm->Translator()->GetString(TFormGraficoScope::TextSaveFailed));
    QCOMPARE(readAll(target), recorded);
}

// The real file dialog, a name typed without its extension over an existing
// file: the dialog asks about that file, and its answer holds.
void GraficoScopeTest::saveDialogsAskAboutTheFileWritten()
{
    newChart(QString(), true);
    m_chart->activateWindow();
    start();
    tick(5);
    stop();
    const QByteArray recorded = readAll(m_chart->FileUtility().GetTempFileName());
    const QString target = QDir(acquisitionFolder()).filePath(QStringLiteral("test.txt"));
    QVERIFY(writeFile(target, "old"));

    // The recording: No to the dialog's question, then Escape: nothing written.
    {
        QString asked;
        qevtest::ModalScript script;
        script.then(qevtest::typeFileName(QStringLiteral("test")))
            .then(qevtest::pressKey<QMessageBox>(Qt::Key_Return, &asked))
            .then(qevtest::pressKey<QFileDialog>(Qt::Key_Escape));
        script.start();
        QTest::mouseClick(m_chart->ButtonSaveFile, Qt::LeftButton);
        QVERIFY2(script.finished(), qPrintable(script.why()));
        QVERIFY2(asked.contains(QStringLiteral("test.txt")), qPrintable(asked));
        QCOMPARE(readAll(target), QByteArray("old"));
        QVERIFY(!QFile::exists(QDir(acquisitionFolder()).filePath(QStringLiteral("test"))));
    }
    // Yes: the recording replaces it.
    {
        qevtest::ModalScript script;
        script.then(qevtest::typeFileName(QStringLiteral("test")))
            .then(qevtest::clickButton(QMessageBox::Yes));
        script.start();
        QTest::mouseClick(m_chart->ButtonSaveFile, Qt::LeftButton);
        QVERIFY2(script.finished(), qPrintable(script.why()));
        QCOMPARE(readAll(target), recorded);
        QVERIFY(!QFile::exists(QDir(acquisitionFolder()).filePath(QStringLiteral("test"))));
    }
    // The bitmap: the dialog asks about Acquisition.bmp; Yes there, then the
    // window's own question, whose Enter answers No: the old file stays.
    const QString bmp = QDir(acquisitionFolder()).filePath(QStringLiteral("Acquisition.bmp"));
    QVERIFY(writeFile(bmp, "old"));
    {
        QString asked, second;
        qevtest::ModalScript script;
        script.then(qevtest::typeFileName(QStringLiteral("Acquisition")))
            .then(qevtest::clickButton(QMessageBox::Yes, &asked))
            .then(qevtest::pressKey<QMessageBox>(Qt::Key_Return, &second));
        script.start();
        QTest::mouseClick(m_chart->ButtonEsporta, Qt::LeftButton);
        QVERIFY2(script.finished(), qPrintable(script.why()));
        QVERIFY2(asked.contains(QStringLiteral("Acquisition.bmp")), qPrintable(asked));
        QVERIFY2(second.endsWith(m_dm->Translator()->GetString(1106)), qPrintable(second));
        QCOMPARE(readAll(bmp), QByteArray("old"));
        QVERIFY(!QFile::exists(QDir(acquisitionFolder()).filePath(QStringLiteral("Acquisition"))));
    }
}

void GraficoScopeTest::recordingThatCannotBeWrittenIsReportedOnce()
{
    newChart();
    // The acquisition folder taken by a file: no temporary file can be made.
    QDir(acquisitionFolder()).removeRecursively();
    QVERIFY(writeFile(acquisitionFolder(), "x"));
    start();
    tick(3);
    stop();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_dm->Translator()->GetString(TFormGraficoScope::TextRecordingNotWritten));
    QCOMPARE(m_chart->Chart().PointCount(0), 3);  // plotting went on
    // Save says nothing was recorded, and asks for no name.
    QTest::mouseClick(m_chart->ButtonSaveFile, Qt::LeftButton);
    QCOMPARE(m_dialogs.boxes.size(), 2);
    QVERIFY(m_dialogs.fileDialogs.isEmpty());
    QFile::remove(acquisitionFolder());
}

void GraficoScopeTest::loadShowsTheRecordingAndHidesWhatItLacks()
{
    const QString name = recordedFile(4);
    // Sub-version 7 under a two-bank ECU of model 79: 12..17 and 5, 6 hidden,
    // series 1 shown although hidden before.
    QVERIFY(m_dm->SetLambdaProbeCount(2));
    m_dm->setModel(79);
    newChart();
    m_chart->Chart().SetVisible(1, false);
    m_chart->Chart().SetVisible(12, true);
    m_dialogs.queueFileName(name);
    QTest::mouseClick(m_chart->ButtonLoadFile, Qt::LeftButton);
    QVERIFY(m_dialogs.boxes.isEmpty());
    const IScopeChartView &c = m_chart->Chart();
    QCOMPARE(c.PointCount(0), 4);
    // A reducer at 85 degrees plots 8.5; in Fahrenheit 18.5; 1.2 bar as 17.4 psi.
    const QString one = QDir(m_data.path()).filePath(QStringLiteral("one.txt"));
    QVERIFY(writeFile(one, "Ver. 4 7 x\r\nc\r\n20\t2500\t1\t2\t3\t1.2\t0.5\t85\t20\t5\t0\t0\t0\t0\t0\t0\t"));
    QVERIFY(m_chart->LoadAcquisitionFile(one));
    QCOMPARE(last(6), 8.5);
    QCOMPARE(last(0), 2.5);
    m_dm->SetTemperatureUnitUser(muFahrenheit);
    m_dm->SetPressureUnitUser(muPsi);
    QVERIFY(m_chart->LoadAcquisitionFile(one));
    QCOMPARE(last(6), 18.5);
    QVERIFY2(qAbs(last(4) - 17.4) < 0.01, qPrintable(QString::number(last(4))));
    QVERIFY(m_chart->LoadAcquisitionFile(name));
    QVERIFY(c.IsVisible(1));
    QVERIFY(!c.IsVisible(5) && !c.IsVisible(6));
    for (int s = 12; s < 18; ++s)
        QVERIFY(!c.IsVisible(s));
    QCOMPARE(c.TimeMin(), 0.02);
    QCOMPARE(c.TimeMax(), 0.08);  // the whole recording
    QCOMPARE(m_chart->Markers().Count(), 3);
    QVERIFY(m_chart->ButtonNextMarker->isEnabled());
    QVERIFY(!m_chart->ButtonSaveFile->isEnabled());
    QVERIFY(m_chart->LabelUnitaRisoluzioneQIRL->isVisible());
    QVERIFY(!m_chart->ProgressBar->isVisible());
}

void GraficoScopeTest::loadRefusesBadFilesKeepingWhatWasRead()
{
    newChart();
    const QString dir = m_data.path();
    const QByteArray l7 = "20\t800\t1\t2\t3\t1.1\t0.5\t40\t20\t5\t0\t0\t0\t0\t0\t0\t\r\n";
    const struct {
        const char *file;
        QByteArray bytes;
        int text;
        int points;
    } cases[] = {
        {"foreign.txt", "PK\x03\x04 not a recording", 280, 0},
        {"v1then8.txt", "Ver. 1 8 real time data\r\nc\r\n" + l7, 925, 0},
        {"short.txt", "Ver. 4 7 x\r\nc\r\n" + l7 + l7 + "20 800 1\r\n" + l7, 280, 2},
        {"missing.txt", QByteArray(), 280, 2},  // nothing changes
    };
    for (const auto &c : cases) {
        m_dialogs.boxes.clear();
        const QString name = QDir(dir).filePath(QString::fromLatin1(c.file));
        if (!c.bytes.isNull())
            QVERIFY(writeFile(name, c.bytes));
        m_chart->LoadAcquisitionFile(name);
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(m_dialogs.boxes[0].text, m_dm->Translator()->GetString(c.text));
        QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Error);
        QCOMPARE(m_chart->Chart().PointCount(0), c.points);
        QVERIFY(!m_chart->ProgressBar->isVisible());
    }
}

// Each marker of a loaded recording sits at the time of the line that
// carries it, in the list and on its kind's bars; a line may carry several.
void GraficoScopeTest::loadedMarkersFallOnTheirOwnSample()
{
    newChart();
    const QByteArray values = "\t1\t2\t3\t1.1\t0.5\t40\t20\t5\t0\t0\t0\t";
    const struct {
        int time, rpm;
        const char *markers;  // manual, auto, ECU
    } lines[] = {{20, 800, "0\t0\t0"}, {40, 900, "1\t0\t0"},  {60, 1000, "0\t0\t1"},
                 {80, 1100, "0\t1\t0"}, {100, 1200, "1\t0\t1"}, {120, 1300, "0\t0\t0"}};
    QByteArray bytes = "Ver. 4 7 x\r\nc\r\n";
    for (const auto &l : lines)
        bytes += QByteArray::number(l.time) + '\t' + QByteArray::number(l.rpm) + values + l.markers + "\t\r\n";
    const QString name = QDir(m_data.path()).filePath(QStringLiteral("markers.txt"));
    QVERIFY(writeFile(name, bytes));
    QVERIFY(m_chart->LoadAcquisitionFile(name));
    QCOMPARE(m_chart->Chart().PointCount(0), 6);
    const TScopeMarkers &m = m_chart->Markers();
    const auto ms = [](double seconds) { return int(std::lround(seconds * 1000)); };
    std::vector<int> listed;
    for (double t : m.Times())
        listed.push_back(ms(t));
    QCOMPARE(listed, (std::vector<int>{40, 60, 80, 100, 100}));
    QCOMPARE(m.Kinds(), (std::vector<int>{MarkerManual, MarkerEcu, MarkerAuto, MarkerManual, MarkerEcu}));
    const IScopeChartView &c = m_chart->Chart();
    const auto barTimes = [&](int series) {
        std::vector<int> t;
        for (int i = 0; i < c.PointCount(series); ++i)
            t.push_back(ms(c.PointX(series, i)));
        return t;
    };
    using F = TFormGraficoScope;
    QCOMPARE(barTimes(F::SeriesMarkersPosIndex), (std::vector<int>{40, 100}));
    QCOMPARE(barTimes(F::SeriesMarkersPosIndex + 1), (std::vector<int>{40, 100}));
    QCOMPARE(barTimes(F::SeriesAutoMarkersPosIndex), (std::vector<int>{80}));
    QCOMPARE(barTimes(F::SeriesEcuMarkersPosIndex), (std::vector<int>{60, 100}));
    // Each marker on its own line's sample: that line's rpm (in thousands on the chart).
    for (int t : listed) {
        int point = 0;
        while (point < c.PointCount(0) && ms(c.PointX(0, point)) != t)
            ++point;
        QVERIFY(point < c.PointCount(0));
        QCOMPARE(c.PointY(0, point), lines[point].rpm / 1000.0);
    }
}

void GraficoScopeTest::closeRefusedWhileSamplingAndReferenceCleared()
{
    newChart();
    QCOMPARE(ScopeChart(), static_cast<IScopeChart *>(m_chart.data()));
    start();
    QVERIFY(!m_chart->close());
    QTest::keyClick(m_chart, Qt::Key_Escape);
    QVERIFY(m_chart);
    QVERIFY(m_chart->isVisible());
    const QString temp = m_chart->FileUtility().GetTempFileName();
    // The reprogramming's stop, then Esc closes: the window goes, and its
    // recording and the reference with it.
    ScopeChart()->StopRecording();
    QVERIFY(!m_chart->IsRecording());
    QTest::keyClick(m_chart, Qt::Key_Escape);
    QTRY_VERIFY(!m_chart);
    QCOMPARE(ScopeChart(), nullptr);
    QVERIFY(!QFile::exists(temp));
}

void GraficoScopeTest::printAndExportRestoreTheLook()
{
    newChart();
    start();
    tick(10);
    stop();
    const QString pdf = QDir(m_data.path()).filePath(QStringLiteral("chart.pdf"));
    m_chart->PrintSetup = [&](QPrinter &printer, int *copies) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        *copies = 2;
        return true;
    };
    QTest::mouseClick(m_chart->ButtonPrint, Qt::LeftButton);
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY(m_dialogs.boxes.isEmpty());
    // Black again on the screen.
    const QImage look = m_chart->ChartDrt->grab().toImage();
    QCOMPARE(look.pixelColor(5, 5), QColor(Qt::black));
    // A printer that cannot print: reported, the look restored all the same.
    m_chart->PrintSetup = [&](QPrinter &printer, int *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(pdf).filePath(QStringLiteral("below/a/file.pdf")));
        return true;
    };
    QTest::mouseClick(m_chart->ButtonPrint, Qt::LeftButton);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_chart->ChartDrt->grab().toImage().pixelColor(5, 5), QColor(Qt::black));

    // Export with the proposed name; then a No to the overwrite question.
    m_dialogs.boxes.clear();
    const QString bmp = QDir(acquisitionFolder()).filePath(QStringLiteral("Acquisition"));
    m_dialogs.queueFileName(bmp);
    QTest::mouseClick(m_chart->ButtonEsporta, Qt::LeftButton);
    const QString written = bmp + QStringLiteral(".bmp");
    QVERIFY(QFileInfo(written).size() > 0);
    QVERIFY(m_dialogs.boxes.isEmpty());
    QVERIFY(writeFile(written, "old"));
    m_dialogs.queueFileName(written);
    m_dialogs.queueAnswer(qev::BtnNo);
    QTest::mouseClick(m_chart->ButtonEsporta, Qt::LeftButton);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_dm->Translator()->GetString(1106));
    QCOMPARE(readAll(written), QByteArray("old"));
    // A bitmap that cannot be written is reported.
    m_dialogs.boxes.clear();
    m_dialogs.queueFileName(QDir(written).filePath(QStringLiteral("x.bmp")));
    QTest::mouseClick(m_chart->ButtonEsporta, Qt::LeftButton);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_dm->Translator()->GetString(TFormGraficoScope::TextExportFailed));
}

void GraficoScopeTest::traceSettingsThroughTheContainer()
{
    const QString name = QDir(acquisitionFolder()).filePath(QStringLiteral("OscConfig.osc"));
    // First opening, one bank: 18 sections, the second bank's six at 0.
    newChart();
    TQevIniFile ini;
    QVERIFY(LoadEncryptedIni(name, ini));
    QCOMPARE(ini.sections().size(), 18);
    int zeros = 0;
    for (const QString &s : ini.sections())
        zeros += ini.readInteger(s, QStringLiteral("Checked"), -1) == 0 ? 1 : 0;
    QCOMPARE(zeros, 6);
    QVERIFY(!m_chart->Chart().IsVisible(12));
    // Hidden in the legend and closed without sampling: the bytes stay.
    const QByteArray before = readAll(name);
    QTest::mouseClick(m_chart->ChartDrt, Qt::LeftButton, {}, QPoint(m_chart->ChartDrt->width() - 60, 14));
    QVERIFY(!m_chart->Chart().IsVisible(0));
    m_chart->close();
    QTRY_VERIFY(!m_chart);
    QCOMPARE(readAll(name), before);
    // Hidden, started and stopped: written 0.
    newChart();
    QVERIFY(m_chart->Chart().IsVisible(0));
    m_chart->Chart().SetVisible(2, false);
    start();
    tick();
    stop();
    QVERIFY(LoadEncryptedIni(name, ini));
    QCOMPARE(ini.readInteger(QStringLiteral("GAS"), QStringLiteral("Checked"), -1), 0);
    delete m_chart;
    // A file without OX2 gains it; a section without Checked stays hidden;
    // other sections are kept.
    ini.clear();
    ini.writeInteger(QStringLiteral("GIRI"), QStringLiteral("Checked"), 1);
    ini.writeString(QStringLiteral("MAP"), QStringLiteral("Note"), QStringLiteral("x"));
    ini.writeString(QStringLiteral("MINE"), QStringLiteral("Key"), QStringLiteral("kept"));
    QVERIFY(SaveEncryptedIni(name, ini));
    newChart();
    QVERIFY(!m_chart->Chart().IsVisible(5));
    QVERIFY(LoadEncryptedIni(name, ini));
    QCOMPARE(ini.readInteger(QStringLiteral("OX2"), QStringLiteral("Checked"), -1), 0);
    QCOMPARE(ini.readString(QStringLiteral("MINE"), QStringLiteral("Key")), QStringLiteral("kept"));
    QVERIFY(!ini.valueExists(QStringLiteral("MAP"), QStringLiteral("Checked")));
    delete m_chart;
    // A cut or foreign container, or one holding a 1 MB line, gives the
    // defaults (or what it holds) and no message.
    const QByteArray good = readAll(name);
    TQevIniFile big;
    big.writeString(QStringLiteral("GIRI"), QStringLiteral("Checked"), QStringLiteral("1"));
    big.writeString(QStringLiteral("LONG"), QStringLiteral("Key"), QString(1 << 20, QLatin1Char('x')));
    QVERIFY(SaveEncryptedIni(QDir(m_data.path()).filePath(QStringLiteral("big.osc")), big));
    for (const QByteArray &bytes : {good.left(good.size() / 2), QByteArray("[GIRI]\r\nChecked=0\r\n"),
                                    readAll(QDir(m_data.path()).filePath(QStringLiteral("big.osc")))}) {
        QVERIFY(writeFile(name, bytes));
        newChart();
        QVERIFY(m_dialogs.boxes.isEmpty());
        QVERIFY(m_chart->Chart().IsVisible(0));
        QVERIFY(LoadEncryptedIni(name, ini));
        QCOMPARE(ini.readInteger(QStringLiteral("GIRI"), QStringLiteral("Checked"), -1), 1);
        delete m_chart;
    }
    // The folder taken by a file: the message, once; all traces shown.
    QDir(acquisitionFolder()).removeRecursively();
    QVERIFY(writeFile(acquisitionFolder(), "x"));
    newChart();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, QStringLiteral("Error: It's impossible to create the oscilloscope ini file!"));
    QVERIFY(m_chart->Chart().IsVisible(17));
    start();
    tick();
    stop();
    QCOMPARE(m_dialogs.boxes.size(), 2);  // the recording's own failure, nothing about the settings
    delete m_chart;
    QFile::remove(acquisitionFolder());
}

void GraficoScopeTest::grabWindowAndLegend()
{
    live(QStringLiteral("1:0:0xC4,1:1:0x09,1:14:0xB0,1:15:0x04,1:13:7"));
    m_ecu.sim()->SetEngineMode(ecu::kEngineAuto);
    newChart();
    start();
    for (int i = 0; i < 1500; ++i) {
        if (i % 500 == 250)
            m_chart->RequestMarker();
        tick();
    }
    stop();
    m_chart->PlaceCursor(m_chart->Chart().TimeToPixel(20));
    QApplication::processEvents();
    qevtest::saveGrab(m_chart, QStringLiteral("graficoscope.png"));
    // The printed page, as a PDF to look at.
    if (const QString folder = qevtest::grabFolder(); !folder.isEmpty()) {
        m_chart->PrintSetup = [&](QPrinter &printer, int *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QDir(folder).filePath(QStringLiteral("graficoscope.pdf")));
            return true;
        };
        QTest::mouseClick(m_chart->ButtonPrint, Qt::LeftButton);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }
    // The recording saved as "test" and loaded back: the whole of it.
    const QString saved = QDir(acquisitionFolder()).filePath(QStringLiteral("test"));
    m_dialogs.queueFileName(saved);
    QTest::mouseClick(m_chart->ButtonSaveFile, Qt::LeftButton);
    m_dialogs.queueFileName(saved + QStringLiteral(".txt"));
    QTest::mouseClick(m_chart->ButtonLoadFile, Qt::LeftButton);
    QVERIFY(m_dialogs.boxes.isEmpty());
    QCOMPARE(m_chart->Chart().PointCount(0), 1500);
    QCOMPARE(m_chart->Chart().TimeMax(), 30.0);
    QApplication::processEvents();
    qevtest::saveGrab(m_chart, QStringLiteral("graficoscope_loaded.png"));
    TFormHelpScope help(*m_dm, m_chart);
    help.show();
    qevtest::saveGrab(&help, QStringLiteral("helpscope.png"));
}

// The chart samples every time events are pumped; a transfer whose progress
// pumps events after each block (as the wait dialog does) sees no packet read
// from its first block to its last, and the sampling goes on afterwards.
void GraficoScopeTest::samplingHeldWhileATransferTalksToTheEcu()
{
    // The simulated ECU behind a link that records every call.
    m_ecu.release();
    m_dm->QevConnection()->UnloadDll();
    qevtest::SimulatedEcu ecu;
    QVERIFY2(ecu.load(), qPrintable(ecu.errorString()));
    ecu.useClock(&m_clock);
    qevtest::ForwardingLink fwd(ecu.link());
    m_dm->QevConnection()->AttachLink(&fwd, nullptr);
    qevtest::connectedAsByTheConnect(*m_dm);  // the ECU the image equals

    newChart();
    QTest::mouseClick(m_chart->ButtonRunStop, Qt::LeftButton);
    QVERIFY(m_chart->IsRecording());
    m_chart->Timer->setInterval(0);  // a sample at every pump of events
    QCoreApplication::processEvents();
    QVERIFY(!fwd.callsOf(QStringLiteral("ReadPacket")).isEmpty());  // the pump reaches the chart

    TTransferTable table = transferTables();
    int first = -1, last = -1;
    for (TTransferBlock &b : table) {
        b.hooks.atEnd = [&, own = b.hooks.atEnd](TTransferContext &ctx, const TTransferBlock &block) {
            if (own)
                own(ctx, block);
            if (first < 0)
                first = int(fwd.calls.size());
            last = int(fwd.calls.size());
            QCoreApplication::processEvents();
        };
    }
    m_dialogs.queueAnswer(qev::BtnNo);
    {
        TTransferEngine engine(*m_dm, std::move(table));
        fwd.calls.clear();
        QVERIFY(engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, true));
    }
    QVERIFY(first >= 0 && last > first);
    for (int i = 0; i < last; ++i)
        QVERIFY2(!fwd.calls.at(i).startsWith(QLatin1String("ReadPacket(")), qPrintable(fwd.calls.at(i)));
    QVERIFY(m_chart->Timer->isActive());
    fwd.calls.clear();
    QCoreApplication::processEvents();
    QVERIFY(!fwd.callsOf(QStringLiteral("ReadPacket")).isEmpty());  // sampling again

    QTest::mouseClick(m_chart->ButtonRunStop, Qt::LeftButton);
    delete m_chart;
    m_dm.reset();  // it talks to fwd
}

// The link lost while sampling: a gap in every trace (the cursor there says
// "not available"), nothing recorded, a marker waits; the ECU back, sampling
// goes on by itself.
void GraficoScopeTest::lostLinkLeavesAGapAndSamplingGoesOn()
{
    live(QStringLiteral("1:0:0xC4,1:1:0x09"));  // 2500 rpm
    newChart();
    start();
    tick(2);
    QVERIFY(m_ecu.setSwitch("link_down_ms", "4000"));
    QVERIFY(m_ecu.setSwitch("lose_link_at", "ReadPacket"));
    tick();
    QVERIFY(!m_ecu.link()->IsConnected());
    m_chart->RequestMarker();
    tick(10);
    const IScopeChartView &c = m_chart->Chart();
    QCOMPARE(c.PointCount(0), 13);
    for (int series : {0, 4, 11, 17})
        QVERIFY(std::isnan(last(series)));
    QCOMPARE(c.PointCount(TFormGraficoScope::SeriesMarkersPosIndex), 0);

    m_clock.advance(4000);
    tick();
    QVERIFY(m_ecu.link()->IsConnected());
    QCOMPARE(last(0), 2.5);
    QVERIFY(c.PointCount(TFormGraficoScope::SeriesMarkersPosIndex) > 0);  // at the first sample back
    stop();
    // Two samples before the loss and one after it: three rows.
    const QList<QByteArray> lines = readAll(m_chart->FileUtility().GetTempFileName()).trimmed().split('\n');
    QCOMPARE(lines.size(), 2 + 3);
    QVERIFY(lines.last().startsWith(QByteArray::number(int(c.PointX(0, 13) * 1000)) + '\t'));

    // The cursor on the gap.
    m_chart->Chart().SetTimeRange(0, 0.4);
    m_chart->PlaceCursor(c.TimeToPixel(c.PointX(0, 5)));
    QCOMPARE(c.Title(0), m_chart->SeriesTitles[0] + QStringLiteral(" (") + m_dm->Translator()->GetString(118) + ')');
}

// Opened from the live view, the chart is the active window with the focus
// shown on its first button, and Escape closes it.
void GraficoScopeTest::opensWithTheKeys()
{
    QWidget opener;
    QVERIFY(qevtest::showActiveOpener(opener));
    newChart();
    QVERIFY(QTest::qWaitForWindowActive(m_chart));
    QCOMPARE(QApplication::focusWidget(), m_chart->ButtonRunStop);
    QVERIFY(m_chart->ButtonRunStop->ShowsFocusFrame());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!m_chart);
}

QTEST_MAIN(GraficoScopeTest)
#include "graficoscope_qtest.moc"
