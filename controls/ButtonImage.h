// A push button that paints itself from three pictures: the normal look, the
// selected look and the hovered or focused look, with its own caption drawn
// at a chosen place. The screens swap the pictures for the edition's skin.
// The focus reached by the keyboard is framed whatever the pictures; Enter
// presses the button as Space does.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QString>

class TButtonImage : public QPushButton {
    Q_OBJECT
public:
    // The picture a paint takes (see Look()).
    enum class TLook { NotSelected, Selected, Focused };

    explicit TButtonImage(QWidget *parent = nullptr);

    const QPixmap &PictureSelected() const { return m_pictureSelected; }
    const QPixmap &PictureNotSelected() const { return m_pictureNotSelected; }
    const QPixmap &PictureFocused() const { return m_pictureFocused; }
    void SetPictureSelected(const QPixmap &p);
    void SetPictureNotSelected(const QPixmap &p);
    void SetPictureFocused(const QPixmap &p);

    bool Selected() const { return m_selected; }
    void SetSelected(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    int CaptionLeft() const { return m_captionLeft; }
    void SetCaptionLeft(int x);
    int CaptionTop() const { return m_captionTop; }
    void SetCaptionTop(int y);
    bool CaptionCenter() const { return m_captionCenter; }
    void SetCaptionCenter(bool on);
    // The drawn caption (the platform's own button text stays empty).
    const QString &Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    const QColor &BackColor() const { return m_backColor; }
    void SetBackColor(const QColor &c);
    bool AlphaBlend() const { return m_alphaBlend; }
    void SetAlphaBlend(bool on);
    // Only the low byte is used.
    int AlphaBlendValue() const { return m_alphaBlendValue; }
    void SetAlphaBlendValue(int v);
    bool FocusWithKey() const { return m_focusWithKey; }
    void SetFocusWithKey(bool on) { m_focusWithKey = on; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);

    // Whether the mouse is over the button (set by enter and leave events).
    bool IsHovered() const { return m_hovered; }
    // Which picture the button shows now; an empty chosen picture falls back
    // to the not-selected one when painting.
    TLook Look() const;
    // The picture drawn now (empty: a flat frame is drawn).
    const QPixmap &PaintedPicture() const;
    // The caption's colour now: grey when disabled.
    QColor CaptionColor() const;
    // Whether a paint frames the button as the focus (the focus came by the
    // keyboard).
    bool ShowsFocusFrame() const;
    // The caption's rectangle and drawing flags.
    QRect CaptionRect() const;
    int CaptionFlags() const;

    static QColor ShadowColor() { return QColor(160, 160, 160); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPixmap m_pictureSelected;
    QPixmap m_pictureNotSelected;
    QPixmap m_pictureFocused;
    bool m_selected = false;
    bool m_transparent = false;
    int m_captionLeft = 0;
    int m_captionTop = 0;
    bool m_captionCenter = false;
    QString m_caption;
    QColor m_backColor;
    bool m_alphaBlend = false;
    int m_alphaBlendValue = 255;
    bool m_focusWithKey = true;
    bool m_wordWrap = false;
    bool m_hovered = false;
};
