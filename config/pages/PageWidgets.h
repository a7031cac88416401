// Small builders for the components of the configuration pages: each makes a
// component with its design name as objectName, places it in its parent at
// the designed position and returns it. Used by the MAPPA, BENZINA, MODIFICA
// CALIBR, CORREZIONI, EMISSIONI and FILTRO pages.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <type_traits>

#include "ButtonImage.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "QevDrawGrid.h"
#include "Shape.h"
#include "SkinFrame.h"
#include "WinColor.h"

namespace pagew {

// The design colour of the back shapes and of the live lights.
inline constexpr uint32_t kShapeColour = 0x261FE1;

inline QString name(const char *n)
{
    return QString::fromLatin1(n);
}
inline QColor colour(uint32_t bgr)
{
    return QColor::fromRgb(qev::winColorToRgb(bgr));
}

// Moves an existing component (a bound edit, a grid) into `parent` at x, y.
template <class W> W *place(W *w, QWidget *parent, int x, int y)
{
    const bool hidden = w->isHidden();
    w->setParent(parent);
    if constexpr (std::is_base_of_v<TNumericEdit, W>)
        w->SetBounds(x, y, w->width(), w->height());
    else
        w->move(x, y);
    w->setVisible(!hidden);
    return w;
}

inline TPanelImage *panel(QWidget *parent, const char *n, int x, int y, int w, int h)
{
    auto *p = new TPanelImage(parent);
    p->setObjectName(name(n));
    p->setGeometry(x, y, w, h);
    return p;
}

inline QLabel *label(QWidget *parent, const char *n, const QString &text, int x, int y, int w, int h = 22,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name(n));
    l->setGeometry(x, y, w, h);
    l->setAlignment(align);
    return l;
}

// A note that wraps its words, from the top of its area: h is the height of
// the lines its longest translation takes (two lines: 40).
inline QLabel *note(QWidget *parent, const char *n, const QString &text, int x, int y, int w, int h = 40)
{
    QLabel *l = label(parent, n, text, x, y, w, h, Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    return l;
}

// A bold caption at the top of a framed panel.
inline QLabel *title(QWidget *parent, const char *n, const QString &text, int x, int y, int w, int h = 22)
{
    QLabel *l = label(parent, n, text, x, y, w, h);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A hidden picture (cell backgrounds, markers) that the drawing copies from.
inline QLabel *picture(QWidget *parent, const char *n, int x, int y, int w, int h, bool visible = false)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name(n));
    l->setGeometry(x, y, w, h);
    l->setVisible(visible);
    return l;
}

inline TQevCheckBox *check(QWidget *parent, const char *n, const QString &text, int x, int y, int w, int h = 22)
{
    auto *c = new TQevCheckBox(parent);
    c->setObjectName(name(n));
    c->setText(text);
    c->setGeometry(x, y, w, h);
    return c;
}

inline QRadioButton *radio(QWidget *parent, const char *n, const QString &text, int x, int y, int w, int tag,
                           int h = 22)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(name(n));
    r->setGeometry(x, y, w, h);
    r->setProperty("Tag", tag);
    return r;
}

inline TButtonImage *button(QWidget *parent, const char *n, const QString &caption, int x, int y, int w, int h)
{
    auto *b = new TButtonImage(parent);
    b->setObjectName(name(n));
    b->SetCaption(caption);
    b->SetCaptionCenter(true);
    b->SetWordWrap(true);
    b->SetCaptionTop(h / 2 - 10);
    b->setGeometry(x, y, w, h);
    return b;
}

inline QPushButton *pushButton(QWidget *parent, const char *n, const QString &caption, int x, int y, int w, int h)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name(n));
    b->setGeometry(x, y, w, h);
    return b;
}

inline TShape *shape(QWidget *parent, const char *n, int x, int y, int w, int h, TShapeType type = stRoundRect)
{
    auto *s = new TShape(parent);
    s->setObjectName(name(n));
    s->SetShape(type);
    s->SetBrushColor(Qt::white);
    s->SetPenColor(colour(kShapeColour));
    s->setGeometry(x, y, w, h);
    return s;
}

// A numeric edit outside the binding table, on a back shape like the bound ones.
inline TNumericEdit *edit(QWidget *parent, const char *n, int x, int y, int w, double precision, double minValue,
                          double maxValue, const QString &unit = QString(), int h = 24)
{
    auto *e = new TNumericEdit(parent);
    e->setObjectName(name(n));
    e->SetSkinStyle(asShape);
    e->SetBounds(x, y, w, h);
    e->SetPrecision(precision);
    e->SetMaxValue(maxValue);
    e->SetMinValue(minValue);
    if (!unit.isEmpty()) {
        e->SetUseUnitLabel(true);
        e->Frame()->SetUnitText(unit);
    }
    return e;
}

inline TKeyComboBox *combo(QWidget *parent, const char *n, const QStringList &items, int x, int y, int w, int h = 24)
{
    auto *c = new TKeyComboBox(parent);
    c->setObjectName(name(n));
    c->SetSkinStyle(asShape);
    c->addItems(items);
    c->SetBounds(x, y, w, h);
    return c;
}

inline QSlider *trackBar(QWidget *parent, const char *n, int minimum, int maximum, int x, int y, int w, int h = 26)
{
    auto *t = new QSlider(Qt::Horizontal, parent);
    t->setObjectName(name(n));
    t->setRange(minimum, maximum);
    t->setTickPosition(QSlider::TicksBelow);
    t->setEnabled(false);
    t->setGeometry(x, y, w, h);
    return t;
}

}  // namespace pagew
