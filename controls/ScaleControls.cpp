#include "ScaleControls.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "ButtonImage.h"
#include "ChildLabel.h"
#include "QevDrawGrid.h"
#include "QevLabel.h"
#include "SkinFrame.h"

namespace {

// What the change of scale acts on, per control.
struct TLook {
    QRect geometry;
    qreal fontSize = 0;  // the size the control sets for itself; 0: inherited
    bool pixelFont = false;
    QPoint caption;  // a picture button's caption offsets
    int spacing = 0;  // a caption label's distance from its control
    QList<int> colWidths, rowHeights;  // a grid's cells
    int chrome = 0;  // a line edit's pixels that do not grow with its font
};

// A line edit's frame and the margins beside its text: fixed pixels, which a
// smaller zoom does not take out of the room for the text.
int lineEditChrome(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect text = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    return std::max(0, e->width() - text.width() + 2 * 2);
}

// The font size a control sets for itself (the root's always counts as its own).
void readFont(const QWidget *w, bool root, TLook *look)
{
    const QFont f = w->font();
    if (!root && !(f.resolveMask() & QFont::SizeResolved))
        return;
    look->pixelFont = f.pixelSize() > 0;
    look->fontSize = look->pixelFont ? f.pixelSize() : f.pointSizeF();
}

TLook lookOf(const QWidget *w, bool root)
{
    TLook look;
    look.geometry = w->geometry();
    readFont(w, root, &look);
    if (auto *b = qobject_cast<const TButtonImage *>(w))
        look.caption = QPoint(b->CaptionLeft(), b->CaptionTop());
    if (auto *c = qobject_cast<const TChildLabel *>(w))
        look.spacing = c->LabelSpacing();
    if (auto *g = qobject_cast<const QevDrawGrid *>(w)) {
        for (int c = 0; c < g->ColCount(); ++c)
            look.colWidths.append(g->ColWidth(c));
        for (int r = 0; r < g->RowCount(); ++r)
            look.rowHeights.append(g->RowHeight(r));
    }
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        look.chrome = lineEditChrome(e);
    return look;
}

// The controls under `root` the scale acts on, parents before children: the
// pieces of a skin frame follow their field and windows scale themselves.
std::vector<QWidget *> scaledControls(QWidget *root)
{
    QSet<QWidget *> pieces;
    for (TSkinFrame *frame : root->findChildren<TSkinFrame *>())
        for (QWidget *piece : {static_cast<QWidget *>(frame->BackShape()), static_cast<QWidget *>(frame->BackImage()),
                               static_cast<QWidget *>(frame->UnitLabel())})
            if (piece)
                pieces.insert(piece);
    std::vector<QWidget *> out;
    std::vector<QWidget *> todo{root};
    while (!todo.empty()) {
        QWidget *parent = todo.back();
        todo.pop_back();
        for (QObject *o : parent->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            if (!c || c->isWindow() || pieces.contains(c))
                continue;
            out.push_back(c);
            todo.push_back(c);
        }
    }
    return out;
}

QRect scaledRect(const QRect &r, int m, int d)
{
    return QRect(mulDiv(r.left(), m, d), mulDiv(r.top(), m, d), mulDiv(r.width(), m, d), mulDiv(r.height(), m, d));
}

QList<int> scaledList(const QList<int> &l, int m, int d)
{
    QList<int> out;
    out.reserve(l.size());
    for (int v : l)
        out.append(std::max(1, mulDiv(v, m, d)));
    return out;
}

// The place and size of a control at m / d of its design look.
QRect scaledGeometry(const TLook &design, int m, int d)
{
    QRect r = scaledRect(design.geometry, m, d);
    // A line edit smaller than designed keeps its text's room in step with
    // its font.
    if (design.chrome > 0 && design.geometry.width() > design.chrome)
        r.setWidth(std::max(r.width(), design.chrome + mulDiv(design.geometry.width() - design.chrome, m, d)));
    return r;
}

void applyFont(QWidget *w, const TLook &design, int m, int d)
{
    if (design.fontSize <= 0)
        return;
    QFont f = w->font();
    if (design.pixelFont)
        f.setPixelSize(std::max(1, mulDiv(int(design.fontSize), m, d)));
    else
        f.setPointSizeF(design.fontSize * m / d);
    w->setFont(f);
}

// Shows `controls` (with `looks`, the same order) at m / d of those looks;
// `frameM / frameD` is the step from the look shown so far, by which a frame
// picture scales its size.
void applyLooks(QWidget *root, const TLook &rootLook, const std::vector<QWidget *> &controls,
                const std::vector<TLook> &looks, int m, int d, int frameM, int frameD)
{
    if (root)
        applyFont(root, rootLook, m, d);
    for (size_t i = 0; i < controls.size(); ++i) {
        QWidget *w = controls[i];
        const TLook &design = looks[i];
        applyFont(w, design, m, d);
        if (auto *b = qobject_cast<TButtonImage *>(w)) {
            b->SetCaptionLeft(mulDiv(design.caption.x(), m, d));
            b->SetCaptionTop(mulDiv(design.caption.y(), m, d));
        }
        if (auto *c = qobject_cast<TChildLabel *>(w)) {
            // Placed from its control: only its distance scales.
            c->SetLabelSpacing(mulDiv(design.spacing, m, d));
            continue;
        }
        // A picture as large as its label stretches with it.
        if (auto *l = qobject_cast<QLabel *>(w);
            l && !l->pixmap().isNull() && design.geometry.size() == l->pixmap().deviceIndependentSize().toSize())
            l->setScaledContents(true);
        TSkinFrame *frame = w->findChild<TSkinFrame *>(QString(), Qt::FindDirectChildrenOnly);
        if (frame)
            frame->setScaling(true);
        w->setGeometry(scaledGeometry(design, m, d));
        if (frame)
            frame->setScaling(false);
        // A grid's cells with it (the grid's own layout may size them again).
        if (auto *g = qobject_cast<QevDrawGrid *>(w);
            g && design.colWidths.size() == g->ColCount() && design.rowHeights.size() == g->RowCount()) {
            g->SetColWidths(scaledList(design.colWidths, m, d));
            g->SetRowHeights(scaledList(design.rowHeights, m, d));
        }
    }
    // The controls that fit their text fit it at the new fonts; then the
    // frames and captions are placed again from their controls.
    for (QWidget *w : controls) {
        if (auto *l = qobject_cast<TQevLabel *>(w); l && l->AutoSize())
            l->adjustSize();
        if (TSkinFrame *frame = w->findChild<TSkinFrame *>(QString(), Qt::FindDirectChildrenOnly))
            frame->scaled(frameM, frameD);
    }
    for (QWidget *w : controls)
        if (auto *c = qobject_cast<TChildLabel *>(w)) {
            c->adjustSize();
            c->Update();
        }
}

// The design look of the tree under a root, and the look last shown from it.
class TDesignLook : public QObject {
public:
    explicit TDesignLook(QWidget *root) : QObject(root), m_root(root)
    {
        setObjectName(QStringLiteral("DesignLook"));
    }

    static TDesignLook *of(const QWidget *root)
    {
        return root->findChild<TDesignLook *>(QStringLiteral("DesignLook"), Qt::FindDirectChildrenOnly);
    }

    int shown() const { return m_shown; }

    void show(int zoom)
    {
        const std::vector<QWidget *> controls = scaledControls(m_root);
        std::vector<TLook> designs;
        designs.reserve(controls.size());
        for (QWidget *w : controls)
            designs.push_back(designOf(w, false));
        const TLook rootDesign = designOf(m_root, true);
        const int before = m_shown;
        applyLooks(m_root, rootDesign, controls, designs, zoom, 100, zoom, before);
        m_shown = zoom;
        // What is shown now, to tell later what something else changed.
        m_looks.clear();
        m_looks.insert(m_root, {m_root, rootDesign, lookOf(m_root, true)});
        for (size_t i = 0; i < controls.size(); ++i)
            m_looks.insert(controls[i], {controls[i], designs[i], lookOf(controls[i], false)});
    }

private:
    struct TEntry {
        QPointer<QWidget> widget;
        TLook design;
        TLook shown;
    };

    // The design of a value: as recorded while nothing else changed it, else
    // the present value taken back by the zoom shown.
    int designValue(int now, int shown, int design) const
    {
        return now == shown ? design : mulDivRounded(now, 100, m_shown);
    }

    QList<int> unscaledList(const QList<int> &l) const
    {
        QList<int> out;
        for (int v : l)
            out.append(std::max(1, mulDivRounded(v, 100, m_shown)));
        return out;
    }

    TLook designOf(QWidget *w, bool root) const
    {
        const TLook now = lookOf(w, root);
        const auto it = m_looks.constFind(w);
        if (it == m_looks.constEnd() || it->widget != w) {
            // Not seen before: made or added since, at the zoom shown.
            if (m_shown == 100)
                return now;
            TLook design = now;
            design.geometry = scaledRect(now.geometry, 100, m_shown);
            design.fontSize = now.fontSize * 100 / m_shown;
            design.caption = QPoint(mulDivRounded(now.caption.x(), 100, m_shown),
                                    mulDivRounded(now.caption.y(), 100, m_shown));
            design.spacing = mulDivRounded(now.spacing, 100, m_shown);
            design.colWidths = unscaledList(now.colWidths);
            design.rowHeights = unscaledList(now.rowHeights);
            return design;
        }
        const TLook &was = it->shown;
        const TLook &design = it->design;
        TLook out;
        const QRect g = now.geometry, s = was.geometry, dg = design.geometry;
        const bool moved = g.topLeft() != s.topLeft(), resized = g.size() != s.size();
        out.geometry = QRect(moved ? mulDivRounded(g.left(), 100, m_shown) : dg.left(),
                             moved ? mulDivRounded(g.top(), 100, m_shown) : dg.top(),
                             resized ? mulDivRounded(g.width(), 100, m_shown) : dg.width(),
                             resized ? mulDivRounded(g.height(), 100, m_shown) : dg.height());
        if (now.fontSize == was.fontSize && now.pixelFont == was.pixelFont) {
            out.fontSize = design.fontSize;
            out.pixelFont = design.pixelFont;
        } else {
            out.fontSize = now.fontSize * 100 / m_shown;
            out.pixelFont = now.pixelFont;
            if (out.pixelFont)
                out.fontSize = std::max(1.0, std::round(out.fontSize));
        }
        out.caption = QPoint(designValue(now.caption.x(), was.caption.x(), design.caption.x()),
                             designValue(now.caption.y(), was.caption.y(), design.caption.y()));
        out.spacing = designValue(now.spacing, was.spacing, design.spacing);
        out.colWidths = now.colWidths == was.colWidths ? design.colWidths : unscaledList(now.colWidths);
        out.rowHeights = now.rowHeights == was.rowHeights ? design.rowHeights : unscaledList(now.rowHeights);
        out.chrome = design.chrome;
        return out;
    }

    QWidget *m_root;
    int m_shown = 100;
    QHash<const QWidget *, TEntry> m_looks;
};

}  // namespace

void ChangeScale(QWidget *root, int m, int d)
{
    if (!root || d == 0 || m == d)
        return;
    const std::vector<QWidget *> controls = scaledControls(root);
    std::vector<TLook> looks;
    looks.reserve(controls.size());
    for (QWidget *w : controls)
        looks.push_back(lookOf(w, false));
    applyLooks(root, lookOf(root, true), controls, looks, m, d, m, d);
}

void ScaleToZoom(QWidget *root, int zoom)
{
    if (!root || zoom <= 0)
        return;
    TDesignLook *look = TDesignLook::of(root);
    if (!look) {
        if (zoom == 100)
            return;
        look = new TDesignLook(root);
    }
    if (zoom != look->shown())
        look->show(zoom);
}

void ChangeControlScale(QWidget *control, int m, int d)
{
    if (!control || d == 0 || m == d)
        return;
    // The control (its font as its own) and the captions it keeps beside it.
    std::vector<QWidget *> controls{control};
    std::vector<TLook> looks{lookOf(control, true)};
    if (QWidget *parent = control->parentWidget())
        for (TChildLabel *c : parent->findChildren<TChildLabel *>(QString(), Qt::FindDirectChildrenOnly))
            if (c->Owner() == control) {
                controls.push_back(c);
                looks.push_back(lookOf(c, false));
            }
    applyLooks(nullptr, TLook(), controls, looks, m, d, m, d);
}

int ShownZoom(const QWidget *root)
{
    const TDesignLook *look = root ? TDesignLook::of(root) : nullptr;
    return look ? look->shown() : 100;
}
