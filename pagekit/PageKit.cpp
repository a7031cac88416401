/*
 * Builds the controls of the pages, each at a fixed pixel rectangle and with a shared look, so
 * that page code can create one in a single call. A factory creates the control under the given
 * parent, names it, sets its look and place and returns it; Qt's parent then owns it, and the
 * caller only keeps a pointer. The place and move functions take an existing control to another
 * parent and deal with Qt hiding it on the way. One function draws a picture instead of making a
 * control.
 */
#include "PageKit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>

#include "ButtonImage.h"
#include "KeyComboBox.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "SkinFrame.h"
#include "WinQColor.h"

namespace pagekit {

namespace {

// Returns the pointer in its own type, so a control can be created and named in one expression
// without a cast.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

QColor colour(uint32_t bgr)
{
    return qev::winColor(bgr);
}

QColor shapeColour()
{
    return colour(kShapeColour);
}

QFont pageFont(int pixels)
{
    QFont f(QStringLiteral("Tahoma"));
    // A size in pixels, not points, keeps the text in proportion to the fixed pixel rectangles
    // whatever the font resolution of the display.
    f.setPixelSize(pixels);
    return f;
}

TPanelImage *panel(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *p = named(new TPanelImage(parent), name);
    p->SetColor(Qt::white);
    p->setGeometry(left, top, width, height);
    return p;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height,
              Qt::Alignment align)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setGeometry(left, top, width, height);
    l->setAlignment(align);
    return l;
}

QLabel *heading(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    QLabel *l = label(parent, name, text, left, top, width, height);
    // Starts from a copy of the label's own font, so family and size stay and only the weight
    // changes.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel *note(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    // Wrapped text starts at the top left, so a short note and a long one begin at the same place.
    QLabel *l = label(parent, name, text, left, top, width, height, Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    return l;
}

QLabel *picture(QWidget *parent, const char *name, int left, int top, int width, int height, bool visible)
{
    auto *l = named(new QLabel(parent), name);
    l->setGeometry(left, top, width, height);
    // Set explicitly: a child hidden this way stays hidden when its parent is shown, until someone
    // shows it.
    l->setVisible(visible);
    return l;
}

TQevCheckBox *check(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *c = named(new TQevCheckBox(parent), name);
    c->setText(text);
    c->setGeometry(left, top, width, height);
    return c;
}

QCheckBox *plainCheck(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *c = named(new QCheckBox(text, parent), name);
    c->setGeometry(left, top, width, height);
    return c;
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int tag,
                    int height)
{
    auto *r = named(new QRadioButton(text, parent), name);
    r->setGeometry(left, top, width, height);
    // The tag is the value the button stands for, and ShowRefusedRadio finds the stored choice by
    // it. With kNoTag the property is not set at all.
    if (tag != kNoTag)
        r->setProperty("Tag", tag);
    return r;
}

TButtonImage *button(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                     int height)
{
    auto *b = named(new TButtonImage(parent), name);
    b->SetCaption(caption);
    b->SetCaptionCenter(true);
    b->SetWordWrap(true);
    // Centres one line of text and lifts it by a pixel: height 25 with a font height of 13 gives
    // 12 / 2 - 1 = 5. A button lower than its font would give a negative top, which becomes 0. The
    // font is measured now, so a later change of font does not move the caption.
    b->SetCaptionTop(std::max(0, (height - QFontMetrics(b->font()).height()) / 2 - 1));
    b->setGeometry(left, top, width, height);
    return b;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                        int height)
{
    auto *b = named(new QPushButton(caption, parent), name);
    b->setGeometry(left, top, width, height);
    return b;
}

TShape *shape(QWidget *parent, const char *name, int left, int top, int width, int height, TShapeType type)
{
    auto *s = named(new TShape(parent), name);
    s->SetShape(type);
    s->SetBrushColor(Qt::white);
    s->SetPenColor(shapeColour());
    s->setGeometry(left, top, width, height);
    return s;
}

TShape *backShape(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *s = named(new TShape(parent), name);
    s->SetShape(stRoundRect);
    // Brush and pen share one colour, so the shape is a plain filled area without a visible
    // outline.
    s->SetBrushColor(shapeColour());
    s->SetPenColor(shapeColour());
    s->setGeometry(left, top, width, height);
    // Puts the shape beneath its siblings, so it does not cover controls that were created before
    // it.
    s->lower();
    return s;
}

TNumericEdit *edit(QWidget *parent, const char *name, int left, int top, int width, double precision, double minValue,
                   double maxValue, const QString &unit, int height, TEnumMeasureUnit measureUnit)
{
    auto *e = named(new TNumericEdit(parent), name);
    e->SetSkinStyle(asShape);
    e->SetPrecision(precision);
    e->SetMaxValue(maxValue);
    e->SetMinValue(minValue);
    // An empty unit leaves the unit label switched off.
    if (!unit.isEmpty()) {
        e->SetUseUnitLabel(true);
        e->Frame()->SetUnitText(unit);
    }
    // The system's unit and the user's unit start out equal; with muNone, neither is set and the
    // measure unit is not enabled.
    if (measureUnit != muNone) {
        e->SetMeasureUnitEnable(true);
        e->SetMeasureUnitSystem(measureUnit);
        e->SetMeasureUnitUser(measureUnit);
    }
    e->SetBounds(left, top, width, height);
    return e;
}

TKeyComboBox *combo(QWidget *parent, const char *name, const QStringList &items, int left, int top, int width,
                    int height)
{
    auto *c = named(new TKeyComboBox(parent), name);
    c->SetSkinStyle(asShape);
    c->addItems(items);
    c->SetBounds(left, top, width, height);
    return c;
}

QSlider *trackBar(QWidget *parent, const char *name, int minimum, int maximum, int left, int top, int width, int height)
{
    auto *t = named(new QSlider(Qt::Horizontal, parent), name);
    t->setRange(minimum, maximum);
    t->setTickPosition(QSlider::TicksBelow);
    // The slider starts disabled, so it does not answer the mouse or the keys until a caller
    // enables it.
    t->setEnabled(false);
    t->setGeometry(left, top, width, height);
    return t;
}

QLineEdit *textEdit(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *e = named(new QLineEdit(parent), name);
    e->setGeometry(left, top, width, height);
    return e;
}

QPlainTextEdit *memo(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *m = named(new QPlainTextEdit(parent), name);
    m->setGeometry(left, top, width, height);
    return m;
}

QevDrawGrid *drawGrid(QWidget *parent, const char *name, int cols, int rows, int fixedCols, int fixedRows, int left,
                      int top, int width, int height, int cellGap)
{
    auto *g = named(new QevDrawGrid(parent), name);
    g->SetColCount(cols);
    g->SetRowCount(rows);
    g->SetFixedCols(fixedCols);
    g->SetFixedRows(fixedRows);
    g->move(left, top);
    // The whole-number share drops the remainder: 335 pixels over 11 columns give 30 each and a
    // client width of 330. With a cellGap of 1 the cells are 29 wide, the gap making up the share.
    // The max keeps a count of 0 from dividing by zero.
    const int colShare = width / std::max(1, cols), rowShare = height / std::max(1, rows);
    // A cell keeps at least one pixel, even when the gap uses up its share.
    g->SetDefaultColWidth(std::max(1, colShare - cellGap));
    g->SetDefaultRowHeight(std::max(1, rowShare - cellGap));
    g->SetClientSize(colShare * cols, rowShare * rows);
    return g;
}

TNumericEdit *placeEdit(TNumericEdit *e, QWidget *parent, int left, int top, int width, int height)
{
    // setParent hides a widget, so it is skipped when the parent already fits.
    if (e->parentWidget() != parent)
        e->setParent(parent);
    e->SetBounds(left, top, width, height);
    // Needed after a change of parent; it also shows an edit that was hidden before, unlike
    // moveEdit.
    e->show();
    return e;
}

void moveWidget(QWidget *w, QWidget *parent, int left, int top)
{
    // Read before setParent, which hides the widget. isHidden is asked instead of isVisible
    // because a control on a page not yet shown is not visible either, and would otherwise stay
    // hidden for good.
    const bool hidden = w->isHidden();
    w->setParent(parent);
    w->move(left, top);
    w->setVisible(!hidden);
}

void moveEdit(TNumericEdit *e, QWidget *parent, int left, int top)
{
    // Remembers the hidden state as moveWidget does, but places the edit through SetBounds, with
    // its size unchanged.
    const bool hidden = e->isHidden();
    e->setParent(parent);
    e->SetBounds(left, top, e->width(), e->height());
    e->setVisible(!hidden);
}

QPixmap warningPicture(int size)
{
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    // The corners stay inside the edges to leave room for the outline, two pixels wide: at size 32
    // the tip is at (16, 2) and the base runs from 2 to 30 at height 29.
    tri.moveTo(size / 2.0, 2);
    tri.lineTo(size - 2, size - 3);
    tri.lineTo(2, size - 3);
    tri.closeSubpath();
    p.fillPath(tri, QColor(0xF2, 0xC2, 0x00));
    p.setPen(QPen(QColor(0x40, 0x30, 0x00), 2));
    // Drawn after the fill, which would otherwise cover the inner half of the outline.
    p.drawPath(tri);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(size / 2);
    p.setFont(f);
    // The mark is centred in the lower part, where the triangle is wide enough: at size 32 the
    // rectangle starts at 8 and is 22 high.
    p.drawText(QRect(0, size / 4, size, size * 3 / 4 - 2), Qt::AlignCenter, QStringLiteral("!"));
    return pm;
}


}  // namespace pagekit
