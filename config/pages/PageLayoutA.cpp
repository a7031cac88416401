/*
 * Creates Qt widgets for configuration pages at fixed pixel positions and hands back raw pointers
 * that the given parent owns. A builder constructs the widget, names it, applies its settings and
 * sets its geometry; heading and note start from caption and then change its font or alignment. No
 * state is kept between calls, so pages may build in whatever order suits their stacking. place
 * differs from the rest, since it takes an existing numeric edit and moves it.
 */
#include "PageLayoutA.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "ButtonImage.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Shape.h"
#include "WinColor.h"

namespace pagelayout {

namespace {

// Returns its argument with the concrete type intact, so a builder can wrap the new expression and
// still call the widget's own setters.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Controls drawn on their own background take the panel's white.
void transparent(QWidget *w) { w->setAttribute(Qt::WA_TranslucentBackground); }

}  // namespace

TPanelImage *panel(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *p = named(new TPanelImage(parent), name);
    p->SetColor(Qt::white);
    p->setGeometry(left, top, width, height);
    return p;
}

QLabel *caption(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setGeometry(left, top, width, height);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    transparent(l);
    return l;
}

QLabel *heading(QWidget *parent, const char *name, const QString &text, int left, int top, int width)
{
    QLabel *l = caption(parent, name, text, left, top, width, 20);
    // font() gives a read-only reference, so the bold flag is set on a copy that is then handed
    // back to the label.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel *note(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    QLabel *l = caption(parent, name, text, left, top, width, height);
    l->setWordWrap(true);
    // Replaces the vertical centring set by caption; a wrapped text would otherwise shift its
    // first line as the number of lines changes.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

TKeyComboBox *combo(QWidget *parent, const char *name, const QStringList &items, int left, int top, int width)
{
    auto *c = named(new TKeyComboBox(parent), name);
    c->addItems(items);
    c->SetSkinStyle(asShape);
    c->SetBounds(left, top, width, kFieldHeight);
    return c;
}

TNumericEdit *edit(QWidget *parent, const char *name, int left, int top, int width, double precision, double min,
                   double max, const QString &unit, TEnumMeasureUnit measureUnit)
{
    auto *e = named(new TNumericEdit(parent), name);
    e->SetSkinStyle(asShape);
    e->SetPrecision(precision);
    e->SetMaxValue(max);
    e->SetMinValue(min);
    // An empty unit, the default, leaves the unit label untouched.
    if (!unit.isEmpty()) {
        e->SetUseUnitLabel(true);
        e->Frame()->SetUnitText(unit);
    }
    if (measureUnit != muNone) {
        e->SetMeasureUnitEnable(true);
        e->SetMeasureUnitSystem(measureUnit);
        e->SetMeasureUnitUser(measureUnit);
    }
    e->SetBounds(left, top, width, kFieldHeight);
    return e;
}

void place(TNumericEdit *e, QWidget *parent, int left, int top, int width)
{
    // In Qt, setParent hides the widget, which is why show() follows below. An edit hidden before
    // the call therefore comes back visible; hide it after placing it.
    if (e->parentWidget() != parent)
        e->setParent(parent);
    e->SetBounds(left, top, width, kFieldHeight);
    e->show();
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text, int left, int top, int width)
{
    auto *c = named(new QCheckBox(text, parent), name);
    c->setGeometry(left, top, width, kFieldHeight);
    return c;
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &text, int left, int top, int width)
{
    auto *r = named(new QRadioButton(text, parent), name);
    r->setGeometry(left, top, width, kFieldHeight);
    return r;
}

TButtonImage *button(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *b = named(new TButtonImage(parent), name);
    b->SetCaption(text);
    b->SetCaptionCenter(true);
    b->SetWordWrap(true);
    // Centres one line of text, less one pixel: a height of 30 with a font height of 16 gives (30
    // - 16) / 2 - 1 = 6. A font taller than the button would give a negative top, so it stops at
    // 0.
    b->SetCaptionTop(std::max(0, (height - QFontMetrics(b->font()).height()) / 2 - 1));
    b->setGeometry(left, top, width, height);
    return b;
}

TShape *shape(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *s = named(new TShape(parent), name);
    s->SetShape(stRoundRect);
    // The constant is in Windows order, blue first: 0x261FE1 means blue 0x26, green 0x1F and red
    // 0xE1.
    s->SetBrushColor(QColor::fromRgb(qev::winColorToRgb(0x261FE1)));
    s->SetPenColor(QColor::fromRgb(qev::winColorToRgb(0x261FE1)));
    s->setGeometry(left, top, width, height);
    // Goes beneath the siblings that already exist, so a shape created after its field does not
    // cover it.
    s->lower();
    return s;
}

QLineEdit *textEdit(QWidget *parent, const char *name, int left, int top, int width)
{
    auto *e = named(new QLineEdit(parent), name);
    e->setGeometry(left, top, width, kFieldHeight);
    return e;
}

QPlainTextEdit *memo(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *m = named(new QPlainTextEdit(parent), name);
    m->setGeometry(left, top, width, height);
    return m;
}

}  // namespace pagelayout
