// TShape: a plain painted shape (the rounded frame behind a field): a pen and
// a brush, drawn as a rectangle, a rounded rectangle or an ellipse.
#pragma once

#include <QColor>
#include <QWidget>

enum TShapeType { stRectangle, stRoundRect, stEllipse };

class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget *parent = nullptr);

    TShapeType Shape() const { return m_shape; }
    void SetShape(TShapeType s);
    QColor BrushColor() const { return m_brush; }
    void SetBrushColor(const QColor &c);
    QColor PenColor() const { return m_pen; }
    void SetPenColor(const QColor &c);
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int w);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TShapeType m_shape = stRectangle;
    QColor m_brush = Qt::white;
    QColor m_pen = Qt::black;
    int m_penWidth = 1;
};
