// A panel framed by eight pictures (four corners, four edges) around its own
// background colour, with the panel's caption drawn in the middle. The screens
// swap the pictures for the edition's skin.
#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>

class TPanelImage : public QFrame {
    Q_OBJECT
public:
    // The eight pictures in their drawing order.
    enum TPiece { TopLeft, TopRight, TopCenter, BottomLeft, BottomRight, BottomCenter, CenterLeft, CenterRight };
    static constexpr int PieceCount = 8;

    explicit TPanelImage(QWidget *parent = nullptr);

    const QPixmap &Picture(TPiece piece) const { return m_pictures[piece]; }
    void SetPicture(TPiece piece, const QPixmap &p);
    // Takes the eight pictures of another panel.
    void CopyPictures(const TPanelImage &other);

    bool AlphaBlend() const { return m_alphaBlend; }
    void SetAlphaBlend(bool on);
    // 0..255; anything else becomes 255.
    int AlphaValue() const { return m_alphaValue; }
    void SetAlphaValue(int v);
    bool SingleImage() const { return m_singleImage; }
    void SetSingleImage(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);

    const QString &Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    const QColor &Color() const { return m_color; }
    void SetColor(const QColor &c);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment a);
    // The caption's colour (the panel's font colour).
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor &c);

    // Where each picture goes in a panel of size w x h: corners at their own
    // size, edges stretched between them.
    static std::array<QRect, PieceCount> PieceRects(const QSize &panel, const std::array<QSize, PieceCount> &sizes);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<QPixmap, PieceCount> m_pictures;
    bool m_alphaBlend = false;
    int m_alphaValue = 255;
    bool m_singleImage = false;
    bool m_transparent = false;
    QString m_caption;
    QColor m_color = Qt::white;
    QColor m_fontColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};
