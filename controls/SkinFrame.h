// The skin frame of a field: a rounded shape (BackShape) or a picture
// (BackImage) behind it and a unit label (UnitLabel) at its right. The pieces
// are siblings of the field (children of its parent) and follow it: they move,
// resize, hide and show with it and go with it when it is destroyed. The
// numeric edit, the key combo box and the value editor each hold one.
//
// With s = ShapeLeftSpacing (ShapePenWidth when 0), w = ShapePenWidth, the
// field at L, T, W, H and the unit label U wide:
//  - shape: left L - s, top T - w, height H + 2w, width s + W + U + 24 with a
//    unit label, s + W + w without;
//  - picture: left L - 2, top T - 2, height H + 4, width U + W + 24 with a unit
//    label, W + 4 without;
//  - unit label: left L + W + 10, centred on the field's height.
// When the field moves or changes size, the shape (unless FixedShape) and the
// picture keep their width minus the field's old width, so a frame widened on
// purpose stays so.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>

#include "Shape.h"

enum TSkinStyle { asNone, asShape, asImage };

class TSkinFrame : public QObject {
    Q_OBJECT
public:
    // The frame of `control`, which it watches.
    explicit TSkinFrame(QWidget *control);
    ~TSkinFrame() override;

    QWidget *Control() const { return m_control; }

    TSkinStyle SkinStyle() const { return m_style; }
    void SetSkinStyle(TSkinStyle style);
    TShape *BackShape() const { return m_shape; }
    QLabel *BackImage() const { return m_image; }
    QLabel *UnitLabel() const { return m_unit; }

    bool FixedShape() const { return m_fixedShape; }
    void SetFixedShape(bool v) { m_fixedShape = v; }
    int ShapeLeftSpacing() const { return m_leftSpacing; }
    void SetShapeLeftSpacing(int v);
    int ShapePenWidth() const { return m_penWidth; }
    void SetShapePenWidth(int v);
    bool UseUnitLabel() const { return m_unit != nullptr; }
    void SetUseUnitLabel(bool v);
    // The unit label's caption; the label fits its text and the shape refits.
    void SetUnitText(const QString &text);

    // The field moved or changed size (also called by the field's own bounds
    // setter, so that a hidden field's frame follows at once).
    void boundsChanged();
    // Scales the field's position, size and font by m / d (the zoom), then
    // places the frame again: the unit label and the shape (unless FixedShape)
    // refit, the picture keeps its place and scales its size.
    void scaleControl(int m, int d);
    // The field was scaled by m / d (its geometry already scaled).
    void scaled(int m, int d);
    // Around the field's own scaling: bounds changes are not followed.
    void setScaling(bool on) { m_scaling = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int leftSpacing() const { return m_leftSpacing ? m_leftSpacing : m_penWidth; }
    int unitWidth() const { return m_unit ? m_unit->width() : 0; }
    void fitShape();
    void fitImage();
    void placeUnitLabel();
    void raiseUnitLabel();
    // Gives a piece the field's parent and visibility.
    void adopt(QWidget *piece);
    void followParent();
    void followVisibility();

    QWidget *m_control;
    QPointer<TShape> m_shape;
    QPointer<QLabel> m_image;
    QPointer<QLabel> m_unit;
    TSkinStyle m_style = asNone;
    bool m_fixedShape = false;
    int m_leftSpacing = 0;
    int m_penWidth = 2;
    bool m_scaling = false;
    QRect m_last;
};

// The skin frame's properties as a field publishes them: the numeric edit,
// the key combo box and the value editor derive from it next to their widget.
class TSkinFramed {
public:
    TSkinFrame *Frame() const { return m_frame; }
    TSkinStyle SkinStyle() const { return m_frame->SkinStyle(); }
    void SetSkinStyle(TSkinStyle s) { m_frame->SetSkinStyle(s); }
    TShape *BackShape() const { return m_frame->BackShape(); }
    QLabel *BackImage() const { return m_frame->BackImage(); }
    QLabel *UnitLabel() const { return m_frame->UnitLabel(); }
    bool FixedShape() const { return m_frame->FixedShape(); }
    void SetFixedShape(bool v) { m_frame->SetFixedShape(v); }
    int ShapeLeftSpacing() const { return m_frame->ShapeLeftSpacing(); }
    void SetShapeLeftSpacing(int v) { m_frame->SetShapeLeftSpacing(v); }
    int ShapePenWidth() const { return m_frame->ShapePenWidth(); }
    void SetShapePenWidth(int v) { m_frame->SetShapePenWidth(v); }
    bool UseUnitLabel() const { return m_frame->UseUnitLabel(); }
    void SetUseUnitLabel(bool v) { m_frame->SetUseUnitLabel(v); }
    // Shows or hides the field with its frame and unit label.
    void SetVisible(bool v) { m_frame->Control()->setVisible(v); }
    // Moves the field; the frame and the unit label follow at once (also
    // while the field is hidden).
    void SetBounds(int left, int top, int width, int height)
    {
        m_frame->Control()->setGeometry(left, top, width, height);
        m_frame->boundsChanged();
    }
    // Scales position, size and font by m / d (the zoom).
    void ChangeScale(int m, int d) { m_frame->scaleControl(m, d); }

protected:
    // `control` is the field itself (its widget part already built).
    explicit TSkinFramed(QWidget *control) : m_frame(new TSkinFrame(control)) {}
    ~TSkinFramed() = default;
    TSkinFramed(const TSkinFramed &) = delete;
    TSkinFramed &operator=(const TSkinFramed &) = delete;

    TSkinFrame *const m_frame;  // a child of the field
};
