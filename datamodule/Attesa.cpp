#include "Attesa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QtMath>

#include "Clock.h"
#include "WinColor.h"
#include "WinMessages.h"

TAttesaAnimation::TAttesaAnimation(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(100, 100);
    m_timer->setInterval(60);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % 100;
        update();
    });
}

void TAttesaAnimation::SetClip(int clip)
{
    m_clip = clip;
    update();
}

void TAttesaAnimation::Play() { m_timer->start(); }

void TAttesaAnimation::Stop()
{
    m_timer->stop();
    m_frame = 50;
    update();
}

bool TAttesaAnimation::IsPlaying() const { return m_timer->isActive(); }

void TAttesaAnimation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = m_clip == 10001 ? QColor(0xE1, 0x1F, 0x26) : QColor(0x1F, 0x6F, 0xC8);
    const QPointF c(50, 50);
    constexpr int dots = 12;
    for (int i = 0; i < dots; ++i) {
        const double angle = 2 * M_PI * i / dots;
        const int age = (i - m_frame * dots / 100 + dots) % dots;
        QColor col = base;
        col.setAlphaF(1.0 - 0.07 * age);
        p.setBrush(col);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c + QPointF(36 * qCos(angle), 36 * qSin(angle)), 7.0, 7.0);
    }
}

TFormAttesa::TFormAttesa(QWidget *owner, qev::IClock *clock)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_clock(clock ? clock : &qev::systemClock())
{
    setObjectName(QStringLiteral("FormAttesa"));
    setFixedSize(580, 160);
    setAttribute(Qt::WA_TranslucentBackground);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    setFont(f);

    Label = new QLabel(QStringLiteral("Messaggio di attesa..."), this);
    Label->setObjectName(QStringLiteral("Label"));
    // Three lines of the longest message at the dialog's font, clear of the bar.
    Label->setGeometry(168, 6, 382, 64);
    Label->setAlignment(Qt::AlignCenter);
    Label->setWordWrap(true);

    LabelCompleted = new QLabel(this);
    LabelCompleted->setObjectName(QStringLiteral("LabelCompleted"));
    LabelCompleted->setGeometry(168, 120, 382, 25);
    LabelCompleted->setAlignment(Qt::AlignCenter);

    Animate = new TAttesaAnimation(this);
    Animate->setObjectName(QStringLiteral("Animate"));
    Animate->move(34, 28);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(168, 74, 382, 31);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    if (owner) {
        const QRect r = owner->window()->geometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    // Every other window is disabled; the dialog itself stays enabled, so
    // its text and bar are drawn in their own colours, not greyed. Each
    // window's own state is kept first (a main window disabled behind an
    // open screen stays so afterwards).
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this)
            m_windows.push_back({w, w->testAttribute(Qt::WA_ForceDisabled)});
    for (const TDisabledWindow &w : m_windows)
        w.window->setEnabled(false);
    setEnabled(true);  // a window of its own: not greyed with its disabled owner
}

TFormAttesa::~TFormAttesa()
{
    // Each window it disabled gets back the state it had; windows made
    // while it was up are left alone.
    for (const TDisabledWindow &w : m_windows)
        if (w.window)
            w.window->setEnabled(!w.wasDisabled);
}

void TFormAttesa::SetFramePictures(const std::array<QPixmap, 8> &pictures)
{
    m_frames = pictures;
    update();
}

void TFormAttesa::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const bool framed = std::all_of(m_frames.begin(), m_frames.end(), [](const QPixmap &x) { return !x.isNull(); });
    if (!framed) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 12, 12);
        return;
    }
    const auto &tl = m_frames[0], &tc = m_frames[1], &tr = m_frames[2], &cl = m_frames[3], &cr = m_frames[4],
               &bl = m_frames[5], &bc = m_frames[6], &br = m_frames[7];
    p.fillRect(r.adjusted(cl.width(), tc.height(), -cr.width(), -bc.height()), Qt::white);
    p.drawPixmap(0, 0, tl);
    p.drawPixmap(QRect(tl.width(), 0, r.width() - tl.width() - tr.width(), tc.height()), tc);
    p.drawPixmap(r.width() - tr.width(), 0, tr);
    p.drawPixmap(QRect(0, tl.height(), cl.width(), r.height() - tl.height() - bl.height()), cl);
    p.drawPixmap(QRect(r.width() - cr.width(), tr.height(), cr.width(), r.height() - tr.height() - br.height()), cr);
    p.drawPixmap(0, r.height() - bl.height(), bl);
    p.drawPixmap(QRect(bl.width(), r.height() - bc.height(), r.width() - bl.width() - br.width(), bc.height()), bc);
    p.drawPixmap(r.width() - br.width(), r.height() - br.height(), br);
}

void TFormAttesa::moveBar(int position)
{
    // The bar stays within its range, so bar and label stop at 100 %.
    ProgressBar->setValue(qBound(ProgressBar->minimum(), position, ProgressBar->maximum()));
}

void TFormAttesa::showCompleted()
{
    const int max = ProgressBar->maximum() > 0 ? ProgressBar->maximum() : 1;
    LabelCompleted->setText(QString::number(ProgressBar->value() * 100 / max) + QStringLiteral("% ") + ProgressSuffix);
}

void TFormAttesa::SetProgress(quint8 v, bool mapped)
{
    if (mapped)
        moveBar(ProgressFrom + (ProgressTo - ProgressFrom) * int(v) / 100);
    else
        moveBar(ProgressBar->value() + int(v));
    showCompleted();
    LabelCompleted->repaint();
}

void TFormAttesa::keyPressEvent(QKeyEvent *e)
{
    // Nothing the user types ends the wait (Escape would close the dialog).
    e->accept();
}

void TFormAttesa::closeEvent(QCloseEvent *e)
{
    // Only the operation that opened it ends it, by freeing it.
    if (e->spontaneous())
        e->ignore();
    else
        QDialog::closeEvent(e);
}

bool TFormAttesa::event(QEvent *e)
{
    if (e->type() == qev::TMessageEvent::eventType()) {
        auto *m = static_cast<qev::TMessageEvent *>(e);
        if (m->msg != qev::WM_TRANSFER_PROGRESS)
            return QDialog::event(e);
        const int w = int(m->wParam);
        if (m->lParam != 0)
            moveBar(ProgressBar->value() + w);
        else
            moveBar((ProgressTo - ProgressFrom) * w / 100 + ProgressFrom);
        showCompleted();
        m_clock->processEvents();
        return true;
    }
    return QDialog::event(e);
}
