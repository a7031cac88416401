// Whether the captions of a window fit: no label, check box, radio button,
// button or group box cuts its text, a word-wrapped label has the height of all
// its lines, no label's text runs under a field shown beside it, and no line
// edit scrolls its text out of sight. Only QtWidgets is needed; controls of our
// own (picture buttons, fields on a back shape with a unit label, grids drawn
// cell by cell) are taught through CaptionFitHooks, which
// controls/testing/CaptionFitControls.h fills for the controls library.
//
//   const QStringList faults = qevtest::captionFaults(&dialog);
//   QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QtMath>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace qevtest {

// What a caller knows of controls QtWidgets does not: each hook may be empty.
struct CaptionFitHooks {
    // The fault of a control of its own kind (an empty string: it fits), or
    // nothing when `w` is not of such a kind and the plain checks apply.
    std::function<std::optional<QString>(QWidget *w)> cutCaption;
    // What a field covers beside its own rectangle (a back shape), in `root`'s
    // coordinates; an empty rectangle when nothing.
    std::function<QRect(QWidget *field, QWidget *root)> fieldExtent;
    // The label that is part of a field (its unit), or null.
    std::function<QWidget *(QWidget *field)> ownLabel;
};

inline QString captionFault(const QString &text, const char *what, int need, int has)
{
    return QStringLiteral("\"%1\" needs %2 %3, has %4").arg(text, QLatin1String(what)).arg(need).arg(has);
}

// The width a line edit gives its text, as QLineEdit lays it out: its
// contents less its text margins and the 2 pixels it keeps either side.
inline int lineEditRoom(QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    return r.width() - 2 * 2;
}

// The fault of `text` shown in the line edit (an empty string: it shows
// whole). Wider than its room, QLineEdit scrolls it and cuts its start.
inline QString lineEditFault(QLineEdit *e, const QString &text)
{
    if (text.isEmpty() || e->echoMode() != QLineEdit::Normal)
        return QString();
    // The text, and the cursor after it.
    const int need = e->fontMetrics().horizontalAdvance(text) + 1 + 1;
    const int has = lineEditRoom(e);
    return need > has ? captionFault(text, "width", need, has) : QString();
}

// A text as a painter drew it: where it starts, on which baseline, how wide.
struct DrawnText {
    QString text;
    QPointF origin;
    qreal width = 0;
};

// A paint device that keeps the texts drawn on it and draws nothing else:
//   qevtest::TextRecorder rec(QSize(200, 40));
//   { QPainter p(&rec); draw(p); }
//   for (const qevtest::DrawnText &t : rec.texts()) ...
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(const QSize &size) : m_size(size) {}
    ~TextRecorder() override
    {
        // The engine may not outlive its device's painter.
        Q_ASSERT(!paintingActive());
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const std::vector<DrawnText> &texts() const { return m_engine.texts; }
    void clear() { m_engine.texts.clear(); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            const QTransform t = state ? state->transform() : QTransform();
            texts.push_back({item.text(), t.map(p), item.width() * t.m11()});
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<DrawnText> texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};

// The fault of a text drawn in a cell (an empty string: it lies inside the
// cell with a pixel to spare either side, so it neither is cut nor touches
// its neighbour's text).
inline QString cellTextFault(const DrawnText &t, const QRect &cell, int col, int row)
{
    const qreal left = t.origin.x(), right = t.origin.x() + t.width;
    if (left >= cell.left() + 1 && right <= cell.right() + 1 - 1)
        return QString();
    return QStringLiteral("cell %1,%2: ").arg(col).arg(row) +
           captionFault(t.text, "width", qCeil(t.width) + 2, cell.width());
}

// The area a label's text takes in `root`'s coordinates, by its alignment
// (a wrapped label: its whole contents).
inline QRect labelTextRect(QLabel *l, QWidget *root)
{
    const QRect c = l->contentsRect().translated(l->mapTo(root, QPoint(0, 0)));
    if (l->wordWrap())
        return c;
    const int need = l->text().contains(QLatin1Char('\n'))
                         ? l->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, l->text()).width()
                         : l->fontMetrics().horizontalAdvance(l->text());
    const int textWidth = std::min(need, c.width());
    int left = c.left();
    if (l->alignment() & Qt::AlignRight)
        left = c.right() + 1 - textWidth;
    else if (l->alignment() & Qt::AlignHCenter)
        left = c.left() + (c.width() - textWidth) / 2;
    return QRect(left, c.top(), textWidth, c.height());
}

// What a control needs to show its caption whole, against what it has; an
// empty string when it fits or shows no caption of its own.
inline QString cutCaption(QWidget *w, const CaptionFitHooks &hooks = {})
{
    if (hooks.cutCaption)
        if (std::optional<QString> own = hooks.cutCaption(w))
            return *own;
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText)
            return QString();
        const QRect c = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap()) {
            // All the lines at the label's width, and no word wider than it.
            const QRect br = l->fontMetrics().boundingRect(c, Qt::TextWordWrap, l->text());
            if (br.width() > c.width())
                return captionFault(l->text(), "width", br.width(), c.width());
            const int need = l->heightForWidth(l->width());
            return need > l->height() ? captionFault(l->text(), "height", need, l->height()) : QString();
        }
        // A label of several lines is measured by its longest line.
        const bool lines = l->text().contains(QLatin1Char('\n'));
        const QRect br = l->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, l->text());
        const int need = lines ? br.width() : l->fontMetrics().horizontalAdvance(l->text());
        if (need > c.width())
            return captionFault(l->text(), "width", need, c.width());
        const int height = lines ? br.height() : l->fontMetrics().height();
        return height > c.height() ? captionFault(l->text(), "height", height, c.height()) : QString();
    }
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
        auto *b = static_cast<QAbstractButton *>(w);
        const int need = b->sizeHint().width();
        return !b->text().isEmpty() && need > b->width() ? captionFault(b->text(), "width", need, b->width())
                                                         : QString();
    }
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        const int need = b->fontMetrics().horizontalAdvance(b->text()) + 8;
        return !b->text().isEmpty() && need > b->width() ? captionFault(b->text(), "width", need, b->width())
                                                         : QString();
    }
    if (auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable()) {
        // Each item as the closed box shows it (its list widens itself).
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.frame = c->hasFrame();
        opt.editable = false;
        const int has =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width() - 2;
        for (int i = 0; i < c->count(); ++i) {
            int need = c->fontMetrics().horizontalAdvance(c->itemText(i));
            if (!c->itemIcon(i).isNull())
                need += c->iconSize().width() + 4;
            if (need > has)
                return captionFault(c->itemText(i), "width", need, has);
        }
        return QString();
    }
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return lineEditFault(e, e->text());
    if (auto *g = qobject_cast<QGroupBox *>(w)) {
        // The title sits on the frame with a few pixels of room either side.
        const int need = g->fontMetrics().horizontalAdvance(g->title()) + 16;
        return !g->title().isEmpty() && need > g->width() ? captionFault(g->title(), "width", need, g->width())
                                                          : QString();
    }
    return QString();
}

inline bool isField(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w) ||
           qobject_cast<QAbstractSlider *>(w);
}

// What a field covers in `root`'s coordinates: a check box or radio button
// its box and caption, a field on a back shape that shape too.
inline QRect fieldRect(QWidget *f, QWidget *root, const CaptionFitHooks &hooks = {})
{
    QRect r(f->mapTo(root, QPoint(0, 0)), f->size());
    if (qobject_cast<QCheckBox *>(f) || qobject_cast<QRadioButton *>(f))
        r.setWidth(std::min(f->width(), f->sizeHint().width()));
    if (hooks.fieldExtent)
        r |= hooks.fieldExtent(f, root);
    return r;
}

// The faults of every named caption under `root`: cut captions of all its
// controls (hidden ones too: a model's layout may show them), and labels shown
// whose text runs under a field shown beside them.
inline QStringList captionFaults(QWidget *root, const CaptionFitHooks &hooks = {})
{
    QStringList faults;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    QList<QWidget *> fields;
    QSet<QWidget *> ownLabels;  // a field's own label is part of it
    for (QWidget *w : all) {
        if (isField(w) && w->isVisibleTo(root) && !w->objectName().startsWith(QLatin1String("qt_")))
            fields.append(w);
        if (hooks.ownLabel)
            if (QWidget *own = hooks.ownLabel(w))
                ownLabels.insert(own);
    }
    for (QWidget *w : all) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString cut = cutCaption(w, hooks);
        if (!cut.isEmpty()) {
            faults << w->objectName() + QStringLiteral(": ") + cut;
            continue;
        }
        auto *l = qobject_cast<QLabel *>(w);
        if (!l || l->text().isEmpty() || !l->pixmap().isNull() || !l->isVisibleTo(root) || ownLabels.contains(l))
            continue;
        const QRect text = labelTextRect(l, root);
        for (QWidget *f : fields)
            if (!f->isAncestorOf(l) && text.intersects(fieldRect(f, root, hooks)))
                faults << QStringLiteral("%1: \"%2\" runs under %3").arg(l->objectName(), l->text(), f->objectName());
    }
    return faults;
}

// Labels shown under `root` whose texts cover one another (a status bar's
// captions and values at a zoom).
inline QStringList overlappingTexts(QWidget *root)
{
    QList<QLabel *> labels;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (!l->text().isEmpty() && l->pixmap().isNull() && l->isVisibleTo(root) &&
            !l->objectName().startsWith(QLatin1String("qt_")))
            labels.append(l);
    QStringList faults;
    for (qsizetype i = 0; i < labels.size(); ++i)
        for (qsizetype j = i + 1; j < labels.size(); ++j)
            if (labelTextRect(labels[i], root).intersects(labelTextRect(labels[j], root)))
                faults << QStringLiteral("%1: \"%2\" covers %3: \"%4\"")
                              .arg(labels[i]->objectName(), labels[i]->text(), labels[j]->objectName(),
                                   labels[j]->text());
    return faults;
}

// Controls shown under `root` that cover one another, as rows laid over each
// other do: the texts of its labels and its fields (a check box its box and
// caption, a field on a back shape that shape too; a field's own label is
// part of it). A panel and what it holds never count.
inline QStringList overlappingControls(QWidget *root, const CaptionFitHooks &hooks = {})
{
    QList<QWidget *> shown;
    QSet<QWidget *> ownLabels;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (hooks.ownLabel)
            if (QWidget *own = hooks.ownLabel(w))
                ownLabels.insert(own);
        if (!w->isVisibleTo(root) || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        auto *l = qobject_cast<QLabel *>(w);
        if (isField(w) || (l && !l->text().isEmpty() && l->pixmap().isNull()))
            shown.append(w);
    }
    QList<QPair<QWidget *, QRect>> items;
    for (QWidget *w : shown)
        if (!ownLabels.contains(w))
            items.append({w, isField(w) ? fieldRect(w, root, hooks) : labelTextRect(static_cast<QLabel *>(w), root)});
    QStringList faults;
    for (qsizetype i = 0; i < items.size(); ++i)
        for (qsizetype j = i + 1; j < items.size(); ++j) {
            QWidget *a = items[i].first, *b = items[j].first;
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || !items[i].second.intersects(items[j].second))
                continue;
            const auto where = [](const QRect &r) {
                return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            };
            faults << QStringLiteral("%1 at %2 covers %3 at %4")
                          .arg(a->objectName(), where(items[i].second), b->objectName(), where(items[j].second));
        }
    return faults;
}

// Controls shown under `root` that reach past `area` (in `root`'s
// coordinates): cut off there, and out of reach when the area is the window.
inline QStringList controlsOutside(QWidget *root, const QRect &area)
{
    QStringList faults;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(root) || w->objectName().isEmpty() ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
        if (!area.contains(r))
            faults << QStringLiteral("%1 at %2,%3 %4 x %5 past %6 x %7")
                          .arg(w->objectName())
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height())
                          .arg(area.width())
                          .arg(area.height());
    }
    return faults;
}

// The faults of `root` with the language's name in front of each, for a test
// that goes through every language.
inline QStringList languageFaults(QWidget *root, const QString &language, const CaptionFitHooks &hooks = {})
{
    QStringList faults;
    for (const QString &f : captionFaults(root, hooks))
        faults << QStringLiteral("%1 [%2]: %3").arg(root->objectName(), language, f);
    return faults;
}

}  // namespace qevtest
