#include "WidgetZoom.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>

namespace qev {

namespace {

const TZoomKinds kPlainWidgets;

// What the change of scale acts on, per control.
struct TLook {
    QRect geometry;
    qreal fontSize = 0;  // the size the control sets for itself; 0: inherited
    bool pixelFont = false;
    QList<int> lengths;  // what its kind scales besides (TZoomKinds::lengths)
    int chrome = 0;      // a line edit's or check box's pixels that do not grow with its font
    QSize icon;          // a button's or a view's pictures
    QPixmap picture;     // a label's picture that does not fill the label
    qint64 pictureKey = 0;
};

// A line edit's frame and the margins beside its text: fixed pixels, which a
// smaller zoom does not take out of the room for the text.
int lineEditChrome(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect text =
        e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    return std::max(0, e->width() - text.width() + 2 * 2);
}

// A check box's or radio button's indicator and the gap after it: fixed
// pixels, which a smaller zoom does not take out of the room for its caption.
int indicatorChrome(const QAbstractButton *b)
{
    const bool radio = qobject_cast<const QRadioButton *>(b);
    if (!radio && !qobject_cast<const QCheckBox *>(b))
        return 0;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.rect = b->rect();
    const QRect text =
        b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
    return std::max(0, b->width() - text.width());
}

// The font size a control sets for itself (the root's always counts as its own).
void readFont(const QWidget *w, bool own, TLook *look)
{
    const QFont f = w->font();
    if (!own && !(f.resolveMask() & QFont::SizeResolved))
        return;
    look->pixelFont = f.pixelSize() > 0;
    look->fontSize = look->pixelFont ? f.pixelSize() : f.pointSizeF();
}

// The size of the pictures a button or an item view shows; empty for others.
QSize iconSizeOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->iconSize();
    if (auto *v = qobject_cast<const QAbstractItemView *>(w))
        return v->iconSize();
    return QSize();
}

void setIconSize(QWidget *w, const QSize &size)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setIconSize(size);
    else if (auto *v = qobject_cast<QAbstractItemView *>(w))
        v->setIconSize(size);
}

// A label's picture that the label does not stretch over itself.
QPixmap ownPicture(const QWidget *w)
{
    auto *l = qobject_cast<const QLabel *>(w);
    return l && !l->hasScaledContents() ? l->pixmap() : QPixmap();
}

TLook lookOf(const QWidget *w, bool ownFont, const TZoomKinds &kinds)
{
    TLook look;
    look.geometry = w->geometry();
    readFont(w, ownFont, &look);
    look.lengths = kinds.lengths(w);
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        look.chrome = lineEditChrome(e);
    else if (auto *b = qobject_cast<const QAbstractButton *>(w))
        look.chrome = indicatorChrome(b);
    look.icon = iconSizeOf(w);
    look.picture = ownPicture(w);
    look.pictureKey = look.picture.cacheKey();
    return look;
}

// A widget its parent places: one in the parent's layout, or a scroll area's
// own parts (viewport, bars, a view's header).
bool placedByParent(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return false;
    if (qobject_cast<const QAbstractScrollArea *>(parent))
        return true;
    const QLayout *layout = parent->layout();
    return layout && layout->indexOf(const_cast<QWidget *>(w)) >= 0;
}

// The controls under `root` the scale acts on, parents before children:
// followers go with their control and windows scale themselves.
std::vector<QWidget *> scaledControls(QWidget *root, const TZoomKinds &kinds)
{
    QSet<QWidget *> followers;
    kinds.followers(root, &followers);
    std::vector<QWidget *> out;
    std::vector<QWidget *> todo{root};
    while (!todo.empty()) {
        QWidget *parent = todo.back();
        todo.pop_back();
        for (QObject *o : parent->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            if (!c || c->isWindow() || followers.contains(c))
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
        out.append(mulDiv(v, m, d));
    return out;
}

// The place and size of a control at m / d of its design look.
QRect scaledGeometry(const TLook &design, int m, int d)
{
    QRect r = scaledRect(design.geometry, m, d);
    // A line edit or check box smaller than designed keeps its text's room
    // in step with its font.
    if (design.chrome > 0 && design.geometry.width() > design.chrome)
        r.setWidth(std::max(r.width(), design.chrome + mulDiv(design.geometry.width() - design.chrome, m, d)));
    return r;
}

// A picture at m / d of its size, at least a pixel each way.
QPixmap scaledPicture(const QPixmap &design, int m, int d)
{
    if (m == d)
        return design;
    const QSize size(std::max(1, mulDiv(design.width(), m, d)), std::max(1, mulDiv(design.height(), m, d)));
    return design.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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

// Shows `controls` (with `looks`, the same order) at m / d of those looks, and
// the font of `root` (when given) at m / d of `rootLook`; `frameM / frameD` is
// the step from the look shown so far.
void applyLooks(QWidget *root, const TLook &rootLook, const std::vector<QWidget *> &controls,
                const std::vector<TLook> &looks, int m, int d, int frameM, int frameD, const TZoomKinds &kinds)
{
    if (root)
        applyFont(root, rootLook, m, d);
    for (size_t i = 0; i < controls.size(); ++i) {
        QWidget *w = controls[i];
        const TLook &design = looks[i];
        applyFont(w, design, m, d);
        if (!kinds.placedByOwner(w) && !placedByParent(w)) {
            // A picture as large as its label at the design stretches with it.
            if (auto *l = qobject_cast<QLabel *>(w)) {
                const QPixmap picture = design.picture.isNull() ? l->pixmap() : design.picture;
                if (!picture.isNull() && design.geometry.size() == picture.deviceIndependentSize().toSize())
                    l->setScaledContents(true);
            }
            kinds.beforeGeometry(w);
            w->setGeometry(scaledGeometry(design, m, d));
            kinds.afterGeometry(w);
        }
        if (design.icon.isValid())
            setIconSize(w, QSize(std::max(1, mulDiv(design.icon.width(), m, d)),
                                 std::max(1, mulDiv(design.icon.height(), m, d))));
        // After the size: a grid's own layout may size its cells again.
        if (!design.lengths.isEmpty())
            kinds.setLengths(w, scaledList(design.lengths, m, d));
        // A picture smaller or larger than its label takes the zoom with it.
        if (auto *l = qobject_cast<QLabel *>(w); l && !design.picture.isNull() && !l->hasScaledContents())
            l->setPixmap(scaledPicture(design.picture, m, d));
    }
    kinds.refit(controls, frameM, frameD);
}

// The design look of the tree under a root, and the look last shown from it.
class TDesignLook : public QObject {
public:
    explicit TDesignLook(QWidget *root) : QObject(root), m_root(root) { setObjectName(QStringLiteral("DesignLook")); }

    static TDesignLook *of(const QWidget *root)
    {
        return root->findChild<TDesignLook *>(QStringLiteral("DesignLook"), Qt::FindDirectChildrenOnly);
    }

    int shown() const { return m_shown; }

    // The window's size at the design: as kept, unless something else
    // resized the window since the last zoom (`now` taken back by the zoom).
    QSize windowDesign(const QSize &now) const
    {
        if (m_windowDesign.isValid() && now == m_windowShown)
            return m_windowDesign;
        return QSize(unscaled(now.width()), unscaled(now.height()));
    }
    void windowShown(const QSize &design, const QSize &now)
    {
        m_windowDesign = design;
        m_windowShown = now;
    }

    void show(int zoom, const TZoomKinds &kinds)
    {
        const std::vector<QWidget *> controls = scaledControls(m_root, kinds);
        std::vector<TLook> designs;
        designs.reserve(controls.size());
        for (QWidget *w : controls)
            designs.push_back(designOf(w, false, kinds));
        const TLook rootDesign = designOf(m_root, true, kinds);
        const int before = m_shown;
        applyLooks(m_root, rootDesign, controls, designs, zoom, 100, zoom, before, kinds);
        m_shown = zoom;
        // What is shown now, to tell later what something else changed.
        m_looks.clear();
        m_looks.insert(m_root, {m_root, rootDesign, lookOf(m_root, true, kinds)});
        for (size_t i = 0; i < controls.size(); ++i)
            m_looks.insert(controls[i], {controls[i], designs[i], lookOf(controls[i], false, kinds)});
    }

private:
    struct TEntry {
        QPointer<QWidget> widget;
        TLook design;
        TLook shown;
    };

    // A value shown now taken back to the design by the zoom shown.
    int unscaled(int now) const { return mulDivRounded(now, 100, m_shown); }

    TLook designOf(QWidget *w, bool root, const TZoomKinds &kinds) const
    {
        const TLook now = lookOf(w, root, kinds);
        const auto it = m_looks.constFind(w);
        if (it == m_looks.constEnd() || it->widget != w) {
            // Not seen before: made or added since, at the zoom shown.
            if (m_shown == 100)
                return now;
            TLook design = now;
            design.geometry = scaledRect(now.geometry, 100, m_shown);
            design.fontSize = now.fontSize * 100 / m_shown;
            if (now.icon.isValid())
                design.icon = QSize(unscaled(now.icon.width()), unscaled(now.icon.height()));
            for (int &v : design.lengths)
                v = unscaled(v);
            return design;
        }
        const TLook &was = it->shown;
        const TLook &design = it->design;
        TLook out;
        // Each of the place's and size's values as designed unless something
        // else changed that one: a value taken back needlessly would drift
        // by the rounding at each step.
        const QRect g = now.geometry, s = was.geometry, dg = design.geometry;
        const auto back = [this](int now, int shown, int designed) { return now != shown ? unscaled(now) : designed; };
        out.geometry = QRect(back(g.left(), s.left(), dg.left()), back(g.top(), s.top(), dg.top()),
                             back(g.width(), s.width(), dg.width()), back(g.height(), s.height(), dg.height()));
        if (now.fontSize == was.fontSize && now.pixelFont == was.pixelFont) {
            out.fontSize = design.fontSize;
            out.pixelFont = design.pixelFont;
        } else {
            out.fontSize = now.fontSize * 100 / m_shown;
            out.pixelFont = now.pixelFont;
            if (out.pixelFont)
                out.fontSize = std::max(1.0, std::round(out.fontSize));
        }
        // Each length as designed unless something else changed it; all of
        // them taken back when their number changed.
        const bool same = now.lengths.size() == was.lengths.size() && was.lengths.size() == design.lengths.size();
        out.lengths = now.lengths;
        for (qsizetype i = 0; i < out.lengths.size(); ++i)
            out.lengths[i] = same && now.lengths[i] == was.lengths[i] ? design.lengths[i] : unscaled(now.lengths[i]);
        out.chrome = design.chrome;
        out.icon = now.icon == was.icon ? design.icon
                                        : QSize(unscaled(now.icon.width()), unscaled(now.icon.height()));
        // A picture set since is one of the design.
        out.picture = now.pictureKey == was.pictureKey ? design.picture : now.picture;
        return out;
    }

    QWidget *m_root;
    int m_shown = 100;
    QSize m_windowDesign, m_windowShown;  // a window's size at the design and as last zoomed
    QHash<const QWidget *, TEntry> m_looks;
};

}  // namespace

void ScaleTree(QWidget *root, int m, int d, const TZoomKinds *kinds)
{
    if (!root || d == 0 || m == d)
        return;
    const TZoomKinds &k = kinds ? *kinds : kPlainWidgets;
    const std::vector<QWidget *> controls = scaledControls(root, k);
    std::vector<TLook> looks;
    looks.reserve(controls.size());
    for (QWidget *w : controls)
        looks.push_back(lookOf(w, false, k));
    applyLooks(root, lookOf(root, true, k), controls, looks, m, d, m, d, k);
}

void ScaleControl(QWidget *control, const std::vector<QWidget *> &companions, int m, int d, const TZoomKinds *kinds)
{
    if (!control || d == 0 || m == d)
        return;
    const TZoomKinds &k = kinds ? *kinds : kPlainWidgets;
    std::vector<QWidget *> controls{control};
    std::vector<TLook> looks{lookOf(control, true, k)};
    for (QWidget *c : companions) {
        controls.push_back(c);
        looks.push_back(lookOf(c, false, k));
    }
    applyLooks(nullptr, TLook(), controls, looks, m, d, m, d, k);
}

void ScaleToZoom(QWidget *root, int zoom, const TZoomKinds *kinds)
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
        look->show(zoom, kinds ? *kinds : kPlainWidgets);
}

int ShownZoom(const QWidget *root)
{
    const TDesignLook *look = root ? TDesignLook::of(root) : nullptr;
    return look ? look->shown() : 100;
}

int ClampZoom(int zoom)
{
    if (zoom <= 0)
        return 100;
    // Below 85 the parts of the style that keep their pixels whatever the
    // zoom (a check box's indicator, a combo box's arrow, a scroll bar, the
    // hinting of small text) take more room than the zoom leaves them: the
    // screens' captions and grid rows are cut.
    return std::clamp(zoom, 85, 200);
}

int FitZoom(int zoom, const QSize &design, const QSize &room)
{
    zoom = ClampZoom(zoom);
    if (design.isEmpty() || room.isEmpty())
        return zoom;
    while (zoom > 85 &&
           (mulDiv(design.width(), zoom, 100) > room.width() || mulDiv(design.height(), zoom, 100) > room.height()))
        --zoom;
    return zoom;
}

QSize WorkAreaRoom(const QWidget *window)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    QSize frame;
    if (window)
        frame = window->frameGeometry().size() - window->size();
    return screen->availableGeometry().size() - frame.expandedTo(QSize(0, 0));
}

bool ZoomWindow(QWidget *window, int zoom, const TZoomKinds *kinds)
{
    if (!window)
        return false;
    TDesignLook *look = TDesignLook::of(window);
    // The size from the design's, as the main window takes its own: the
    // screens it hands a zoom to stay as large as it is.
    const QSize design = look ? look->windowDesign(window->size()) : window->size();
    zoom = FitZoom(zoom, design, WorkAreaRoom(window));
    if (zoom == ShownZoom(window))
        return false;
    if (!look)
        look = new TDesignLook(window);
    ScaleToZoom(window, zoom, kinds);
    window->resize(mulDiv(design.width(), zoom, 100), mulDiv(design.height(), zoom, 100));
    look->windowShown(design, window->size());
    return true;
}

bool CentreInWorkArea(const QRect &area, const QSize &window, QPoint *topLeft)
{
    const int w = area.width(), h = area.height();
    if (w > 1024 && h > 745 && w > window.width() && h > window.height()) {
        *topLeft = QPoint(area.left() + (w - window.width()) / 2, area.top() + (h - window.height()) / 2);
        return true;
    }
    return false;
}

void PlaceInWorkArea(QWidget *window)
{
    QRect area(0, 0, 1024, 745);
    if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    QPoint topLeft;
    if (CentreInWorkArea(area, window->size(), &topLeft)) {
        window->move(topLeft);
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    } else {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
}

}  // namespace qev
