// The guided search of the external MAP sensor's parameters: with the
// ignition on and the engine stopped the ECU's packet 2 gives a rest point
// (reference pressure and sensor voltage); with the engine held at about
// 2000 rpm ten consecutive steady packets give a second point; the line
// through the two is the sensor's offset and slope (sensor calibration words
// 2 and 3).
//
// The search runs on the main thread, one step every 100 ms from its own
// timer, with the screen's live refresh stopped and the hourglass cursor.
// While it runs the screen takes no input but the cancel: Escape or the
// cancel button beside the prompt. A phase that does not end within two
// minutes gives up. A cancel, a time-out, a failed or short read, a sensor
// that gives no signal and a result outside the calibration edits' ranges
// write nothing; the last four end with an error box.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

class QAbstractButton;
class QLabel;
class QTimer;
class QWidget;
class TStreamDati;
namespace qev {
class IDialogService;
}

class TMapParameterSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int StepMs = 100;
    static constexpr int PhaseTimeoutMs = 2 * 60 * 1000;
    static constexpr int SampleCount = 10;
    // Translator texts: the first and second prompts, the running message
    // (also the failure box) and the success box.
    static constexpr int TextPromptRest = 334;
    static constexpr int TextPromptSampling = 335;
    static constexpr int TextFailure = 336;
    static constexpr int TextDone = 337;

    enum class TPhase { Idle, Rest, Sampling };
    enum class TEnd { None, Written, Cancelled, TimedOut, ReadFailed, NoSignal, OutOfRange, Refused };

    // What the search needs of its screen.
    struct THost {
        QWidget *screen = nullptr;          // takes no input while the search runs; its caption titles the boxes
        QLabel *prompt = nullptr;           // the prompt, shown during the run
        QAbstractButton *cancel = nullptr;  // shown during the run
        // false: the live refresh stops (the status indicators shown once
        // from the last live values); true: it runs again.
        std::function<void(bool)> liveRefresh;
        // The calibration edits show the stored words 2 and 3.
        std::function<void()> showResult;
        // A translator text by id.
        std::function<QString(int)> text;
    };

    TMapParameterSearch(TStreamDati &dm, qev::IDialogService &dialogs, THost host, QObject *parent = nullptr);
    ~TMapParameterSearch() override;

    // Reads packet 2 into `data` (capacity in *length, bytes read out); by
    // default the data module's link.
    std::function<bool(uint8_t *data, int32_t *length)> ReadPacket;

    void Start();
    // Ends a running search, writing nothing.
    void Cancel();
    // One step (the timer's tick).
    void Step();

    bool IsRunning() const { return m_phase != TPhase::Idle; }
    TPhase Phase() const { return m_phase; }
    TEnd LastEnd() const { return m_lastEnd; }
    int CountedSamples() const { return m_count; }
    QTimer *Timer() const { return m_timer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool readSample(int *rpm, bool *steady, double *pressure, double *volts);
    void enterPhase(TPhase phase, int promptText);
    void finish();
    void end(TEnd how);
    bool onScreen(QObject *o) const;
    QString text(int id) const;

    TStreamDati &m_dm;
    qev::IDialogService &m_dialogs;
    THost m_host;
    QTimer *m_timer;
    TPhase m_phase = TPhase::Idle;
    TEnd m_lastEnd = TEnd::None;
    qint64 m_phaseStart = 0;
    double m_p0 = 0, m_v0 = 0;
    double m_sumP = 0, m_sumV = 0;
    int m_count = 0;
};
