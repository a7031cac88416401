/*
 * Runs a two-phase measurement as a state machine driven by a single-shot timer. Start enters
 * Rest, Step handles one packet per tick, and enterPhase resets the phase clock and the sums at
 * each change of phase; when enough samples in a row are accepted, finish computes and writes the
 * calibration. Every way out goes through end, which undoes what Start set up: timer, event
 * filter, busy cursor, prompt, cancel button and live refresh. Until then m_phase is not Idle, and
 * the application-wide event filter holds back input meant for the screen's window.
 */
#include "MapParameterSearch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>

#include "Clock.h"
#include "Dialogs.h"
#include "QevConnection.h"
#include "SensorRules.h"
#include "iodata.h"

using namespace sensorrules;

TMapParameterSearch::TMapParameterSearch(TStreamDati &dm, qev::IDialogService &dialogs, THost host, QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs), m_host(std::move(host)), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("TimerRicercaParametri"));
    // Single shot: Step re-arms it only when the search goes on, so ticks cannot pile up behind a
    // slow read and a step that ends the search leaves none pending.
    m_timer->setSingleShot(true);
    m_timer->setInterval(StepMs);
    connect(m_timer, &QTimer::timeout, this, &TMapParameterSearch::Step);
    m_dm.RegisterLinkTimer(m_timer);  // held while a transfer talks to the ECU
    // The link is looked up at each read and never kept, so a missing or closed connection simply
    // gives false, which Step turns into ReadFailed.
    ReadPacket = [this](uint8_t *data, int32_t *length) {
        TQevConnection *c = m_dm.QevConnection();
        ecu::EcuLink *link = c ? c->Link() : nullptr;
        return link && link->IsConnected() && link->ReadPacket(2, data, length);
    };
}

TMapParameterSearch::~TMapParameterSearch()
{
    qApp->removeEventFilter(this);
}

QString TMapParameterSearch::text(int id) const
{
    return m_host.text ? m_host.text(id) : QString();
}

void TMapParameterSearch::Start()
{
    // A second Start during a run would fall back to Rest and throw away the samples counted so
    // far.
    if (IsRunning())
        return;
    m_lastEnd = TEnd::None;
    if (m_host.liveRefresh)
        m_host.liveRefresh(false);
    m_dialogs.setBusyCursor(true);
    if (m_host.cancel) {
        m_host.cancel->show();
        m_host.cancel->setFocus(Qt::OtherFocusReason);
    }
    qApp->installEventFilter(this);
    enterPhase(TPhase::Rest, TextPromptRest);
}

void TMapParameterSearch::enterPhase(TPhase phase, int promptText)
{
    // Each phase gets the whole PhaseTimeoutMs from here, however long the one before it took. The
    // rest point in m_p0 and m_v0 is not cleared, because finish still needs it after Sampling.
    m_phase = phase;
    m_phaseStart = m_dm.Clock().nowMs();
    m_sumP = m_sumV = 0;
    m_count = 0;
    if (m_host.prompt) {
        m_host.prompt->setText(text(promptText));
        m_host.prompt->show();
    }
    if (m_host.screen)
        m_host.screen->update();
    m_timer->start();
}

bool TMapParameterSearch::readSample(int *rpm, bool *steady, double *pressure, double *volts)
{
    // Every read offers the whole packet: a short reply never shrinks the next one.
    std::array<uint8_t, MapPacketSize> bytes{};
    int32_t length = MapPacketSize;
    if (!ReadPacket || !ReadPacket(bytes.data(), &length))
        return false;
    // The length is capped at the array's size, so a reader that reports more cannot make the
    // decoder run past the buffer. A packet that does not decode counts as a failed read.
    const auto s = DecodeMapPacket(bytes.data(), std::min<int32_t>(length, MapPacketSize));
    if (!s)
        return false;
    *rpm = s->rpm;
    *steady = s->steady;
    *pressure = s->pressure;
    *volts = s->volts;
    return true;
}

void TMapParameterSearch::Step()
{
    if (!IsRunning())
        return;
    // Tested before the read, so a packet that comes too late is not used. The limit itself still
    // passes: 120000 ms goes on, 120001 ms ends the search.
    if (m_dm.Clock().nowMs() - m_phaseStart > PhaseTimeoutMs) {
        end(TEnd::TimedOut);
        return;
    }
    int rpm = 0;
    bool steady = false;
    double pressure = 0, volts = 0;
    if (!readSample(&rpm, &steady, &pressure, &volts)) {
        end(TEnd::ReadFailed);
        return;
    }
    if (m_phase == TPhase::Rest) {
        // A running engine: wait until it stops; the first packet at rest is
        // the reference.
        if (steady && rpm != 0) {
            // Waiting does not touch m_phaseStart, so the time-out still bounds it.
            m_timer->start();
            return;
        }
        m_p0 = pressure;
        m_v0 = volts;
        enterPhase(TPhase::Sampling, TextPromptSampling);
        return;
    }
    TMapSample s;
    s.rpm = rpm;
    s.steady = steady;
    if (IsSamplingWindow(s)) {
        m_sumP += pressure;
        m_sumV += volts;
        ++m_count;
    } else {
        // One sample outside the window discards the whole run: after nine good ones and a bad
        // one, ten more are needed.
        m_sumP = m_sumV = 0;
        m_count = 0;
    }
    if (m_count >= SampleCount)
        finish();
    else
        m_timer->start();
}

void TMapParameterSearch::finish()
{
    // SampleCount is the right divisor because Step calls finish as soon as m_count reaches it, so
    // the sums hold exactly that many samples.
    const TMapCalibration c = ComputeMapCalibration(m_p0, m_v0, m_sumP / SampleCount, m_sumV / SampleCount);
    if (c.result == TMapCalibration::NoSignal) {
        end(TEnd::NoSignal);
        return;
    }
    if (c.result == TMapCalibration::OutOfRange) {
        end(TEnd::OutOfRange);
        return;
    }
    // The offset goes first, and the slope is not sent if the offset is refused. A refusal of
    // either gives Refused.
    const bool stored = m_dm.SetSensorCalibration(2, c.offset) && m_dm.SetSensorCalibration(3, c.slope);
    if (m_host.showResult)
        m_host.showResult();
    end(stored ? TEnd::Written : TEnd::Refused);
}

void TMapParameterSearch::Cancel()
{
    if (IsRunning())
        end(TEnd::Cancelled);
}

void TMapParameterSearch::end(TEnd how)
{
    // The timer, phase and filter are settled before a message box opens, so no step of the
    // finished search can run while the user reads it.
    m_timer->stop();
    m_phase = TPhase::Idle;
    m_lastEnd = how;
    qApp->removeEventFilter(this);
    if (m_host.prompt)
        m_host.prompt->hide();
    if (m_host.cancel)
        m_host.cancel->hide();
    m_dialogs.setBusyCursor(false);
    const QString caption = m_host.screen ? m_host.screen->windowTitle() : QString();
    if (how == TEnd::Written)
        m_dialogs.messageBox(text(TextDone), caption, qev::MsgIcon::Information, qev::BtnOk);
    else if (how != TEnd::Cancelled)
        m_dialogs.messageBox(text(TextFailure), caption, qev::MsgIcon::Error, qev::BtnOk);
    if (m_host.liveRefresh)
        m_host.liveRefresh(true);
}

bool TMapParameterSearch::onScreen(QObject *o) const
{
    // The filter sees the events of every object in the application. Non-widgets and widgets of
    // other windows, such as a separate dialog, are let through.
    auto *w = qobject_cast<QWidget *>(o);
    return w && m_host.screen && w->window() == m_host.screen->window();
}

bool TMapParameterSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (!IsRunning() || !onScreen(watched))
        return false;
    const bool onCancel = m_host.cancel && watched == m_host.cancel;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No shortcut of the screen fires; the key comes as a key press.
        event->accept();
        return true;
    case QEvent::KeyPress:
        // Tested before the exemption of the cancel button, so Escape works wherever the focus is
        // in the window.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            Cancel();
            return true;
        }
        return !onCancel;
    case QEvent::KeyRelease:
        return !onCancel;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return !onCancel;
    // The close itself goes on after the cancel. onScreen has already established that
    // m_host.screen is not null.
    case QEvent::Close:
        // Closing the screen ends the search first.
        if (watched == m_host.screen->window())
            Cancel();
        return false;
    default:
        return false;
    }
}
