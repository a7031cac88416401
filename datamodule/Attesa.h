// The wait dialog: a borderless box with a message, an animation and a
// progress bar, shown around long operations. While it exists every other
// window of the program is disabled; freeing it gives each of them back the
// enabled state it had.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <array>
#include <vector>

class QLabel;
class QProgressBar;
class QTimer;

namespace qev {
class IClock;
}

// The animation of the wait dialog (100 x 100): a painted spinner. Clip
// 10000 (loading) and 10001 (writing to the ECU) differ in colour.
class TAttesaAnimation : public QWidget {
    Q_OBJECT
public:
    explicit TAttesaAnimation(QWidget *parent = nullptr);
    void SetClip(int clip);
    int Clip() const { return m_clip; }
    void Play();
    void Stop();
    bool IsPlaying() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QTimer *m_timer;
    int m_clip = 10000;
    int m_frame = 50;  // the stop frame
};

class TFormAttesa : public QDialog {
    Q_OBJECT
public:
    // `clock` lets the progress handler process pending events; null: the system's.
    explicit TFormAttesa(QWidget *owner = nullptr, qev::IClock *clock = nullptr);
    ~TFormAttesa() override;

    // Range of the bar that a percentage maps into (callers set it per stage).
    int ProgressFrom = 0;
    int ProgressTo = 100;
    QString ProgressSuffix;

    QLabel *Label;
    QLabel *LabelCompleted;
    TAttesaAnimation *Animate;
    QProgressBar *ProgressBar;

    // mapped: v is a percentage of the range; else a relative step.
    void SetProgress(quint8 v, bool mapped);
    // The eight frame pictures: top left, top centre, top right, centre left,
    // centre right, bottom left, bottom centre, bottom right.
    void SetFramePictures(const std::array<QPixmap, 8> &pictures);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void moveBar(int position);
    void showCompleted();

    qev::IClock *m_clock;
    std::array<QPixmap, 8> m_frames;
    struct TDisabledWindow {
        QPointer<QWidget> window;
        bool wasDisabled;  // disabled by itself (not through a parent) before
    };
    std::vector<TDisabledWindow> m_windows;  // the windows it disabled
};
