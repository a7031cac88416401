/*
 * Shows a frameless, topmost splash picture that starts fully transparent and is faded in by a
 * blocking loop. SetPicture() sizes the window to the picture and cuts out the key colour through
 * a window mask, unless the constructor turned that off for the edition. FadeInAndHold() then
 * raises the opacity step by step, so the picture should be set before it runs.
 */
#include "Splash.h"

#include <QBitmap>
#include <QLabel>

#include "Clock.h"
#include "EditionFeatures.h"
#include "Personalisation.h"
#include "WinQColor.h"

TFormSplash::TFormSplash(const TPersonalisation &pers, QWidget *owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qev::winColor(TransparentColorValue));
    setPalette(pal);
    setAutoFillBackground(true);
    resize(DesignWidth, DesignHeight);
    SplashImage = new QLabel(this);
    SplashImage->setObjectName(QStringLiteral("SplashImage"));
    SplashImage->setGeometry(0, 0, DesignWidth, DesignHeight);
    SplashImage->setAlignment(Qt::AlignCenter);
    // Three editions show the whole picture, corners included.
    if (pers.HasPersFeature(feature::kEditions)) {
        const int sub = pers.GetSubCliCode();
        if (sub == 19 || sub == 38 || sub == 35)
            m_transparentColor = false;
    }
    SetAlphaBlendValue(0);
}

void TFormSplash::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    SplashImage->setPixmap(picture);
    if (!picture.isNull()) {
        // Uses logical size, so an 800x600 pixmap with device pixel ratio 2 gives a 400x300
        // window.
        const QSize s = picture.deviceIndependentSize().toSize();
        SplashImage->setGeometry(0, 0, s.width(), s.height());
        resize(s);
    }
    applyMask();
}

void TFormSplash::applyMask()
{
    if (!m_transparentColor || m_picture.isNull()) {
        // Drops the mask of an earlier picture, which would otherwise go on clipping the window.
        clearMask();
        return;
    }
    // Pixels of the transparent colour are see-through.
    const QColor key = qev::winColor(TransparentColorValue);
    const QBitmap mask = m_picture.createMaskFromColor(key, Qt::MaskInColor);
    setMask(mask);
}

void TFormSplash::SetAlphaBlendValue(int alpha)
{
    // Keeps the low eight bits, so the opacity stays between 0 and 1; 51 gives 0.2.
    m_alpha = alpha & 0xFF;
    setWindowOpacity(m_alpha / 255.0);
}

void TFormSplash::FadeInAndHold(qev::IClock &clock)
{
    setFocus();
    for (int i = 0; i < FadeSteps; ++i) {
        SetAlphaBlendValue(uint8_t(m_alpha + 2));
        // The loop holds the thread, so each step must paint at once and let pending events
        // through before sleeping.
        repaint();
        clock.processEvents();
        clock.sleepMs(FadeStepMs);
    }
    // Ends at full opacity whatever value the steps of 2 reached.
    SetAlphaBlendValue(255);
    repaint();
    clock.processEvents();
    clock.sleepMs(HoldMs);
}
