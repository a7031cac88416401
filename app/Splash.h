// The splash window: the edition's start picture, shown while the main window
// starts. The main window's constructor creates and places it (still fully
// transparent); its first show fades it in, holds it and closes it.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QLabel;
class TPersonalisation;

namespace qev {
class IClock;
}

class TFormSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 912;
    static constexpr int DesignHeight = 542;
    static constexpr uint32_t TransparentColorValue = 15066596;  // 0x00BBGGRR
    static constexpr int FadeSteps = 127;
    static constexpr int FadeStepMs = 10;
    static constexpr int HoldMs = 2000;

    TFormSplash(const TPersonalisation &pers, QWidget *owner = nullptr);

    QLabel *SplashImage = nullptr;

    // The picture; the window takes its size (auto size).
    void SetPicture(const QPixmap &picture);
    // 0..255: the window's opacity.
    int AlphaBlendValue() const { return m_alpha; }
    void SetAlphaBlendValue(int alpha);
    bool TransparentColor() const { return m_transparentColor; }
    // Raises the opacity in 127 steps of 2 with a 10 ms wait each, then sets
    // it to 255 and holds 2000 ms; every wait goes through `clock`.
    void FadeInAndHold(qev::IClock &clock);

private:
    void applyMask();

    QPixmap m_picture;
    int m_alpha = 0;
    bool m_transparentColor = true;
};
