#include "ScaleControls.h"

#include <QWidget>
#include <algorithm>

#include "ButtonImage.h"
#include "ChildLabel.h"
#include "QevDrawGrid.h"
#include "QevLabel.h"
#include "SkinFrame.h"

namespace {

TSkinFrame *ownFrame(QWidget *w)
{
    return w->findChild<TSkinFrame *>(QString(), Qt::FindDirectChildrenOnly);
}

class TControlZoomKinds : public qev::TZoomKinds {
public:
    // A skin frame's pieces follow their field.
    void followers(QWidget *root, QSet<QWidget *> *out) const override
    {
        for (TSkinFrame *frame : root->findChildren<TSkinFrame *>())
            for (QWidget *piece :
                 {static_cast<QWidget *>(frame->BackShape()), static_cast<QWidget *>(frame->BackImage()),
                  static_cast<QWidget *>(frame->UnitLabel())})
                if (piece)
                    out->insert(piece);
    }

    // A picture button's caption offsets, a caption label's distance from its
    // control, a grid's default column width and row height (those a layout
    // or a new row or column takes), then its column widths and row heights.
    QList<int> lengths(const QWidget *w) const override
    {
        if (auto *b = qobject_cast<const TButtonImage *>(w))
            return {b->CaptionLeft(), b->CaptionTop()};
        if (auto *c = qobject_cast<const TChildLabel *>(w))
            return {c->LabelSpacing()};
        if (auto *g = qobject_cast<const QevDrawGrid *>(w)) {
            QList<int> cells{g->DefaultColWidth(), g->DefaultRowHeight()};
            for (int c = 0; c < g->ColCount(); ++c)
                cells.append(g->ColWidth(c));
            for (int r = 0; r < g->RowCount(); ++r)
                cells.append(g->RowHeight(r));
            return cells;
        }
        return {};
    }

    void setLengths(QWidget *w, const QList<int> &l) const override
    {
        if (auto *b = qobject_cast<TButtonImage *>(w); b && l.size() == 2) {
            b->SetCaptionLeft(l[0]);
            b->SetCaptionTop(l[1]);
        } else if (auto *c = qobject_cast<TChildLabel *>(w); c && l.size() == 1) {
            c->SetLabelSpacing(l[0]);
        } else if (auto *g = qobject_cast<QevDrawGrid *>(w); g && l.size() == 2 + g->ColCount() + g->RowCount()) {
            // Cells of the grid as it was designed, each at least a pixel.
            QList<int> cols, rows;
            for (qsizetype i = 2; i < l.size(); ++i)
                (i < 2 + g->ColCount() ? cols : rows).append(std::max(1, l[i]));
            g->SetDefaultColWidth(std::max(1, l[0]));
            g->SetDefaultRowHeight(std::max(1, l[1]));
            g->SetColWidths(cols);
            g->SetRowHeights(rows);
        }
    }

    // A caption label is placed from its control.
    bool placedByOwner(const QWidget *w) const override { return qobject_cast<const TChildLabel *>(w); }

    // A field's frame follows the field's new bounds only once it is refitted.
    void beforeGeometry(QWidget *w) const override
    {
        if (TSkinFrame *frame = ownFrame(w))
            frame->setScaling(true);
    }
    void afterGeometry(QWidget *w) const override
    {
        if (TSkinFrame *frame = ownFrame(w))
            frame->setScaling(false);
    }

    // The controls that fit their text fit it at the new fonts; then the
    // frames and captions are placed again from their controls.
    void refit(const std::vector<QWidget *> &controls, int m, int d) const override
    {
        for (QWidget *w : controls) {
            if (auto *l = qobject_cast<TQevLabel *>(w); l && l->AutoSize())
                l->adjustSize();
            if (TSkinFrame *frame = ownFrame(w))
                frame->scaled(m, d);
        }
        for (QWidget *w : controls)
            if (auto *c = qobject_cast<TChildLabel *>(w)) {
                c->adjustSize();
                c->Update();
            }
    }
};

}  // namespace

const qev::TZoomKinds &ControlZoomKinds()
{
    static const TControlZoomKinds kinds;
    return kinds;
}

void ChangeScale(QWidget *root, int m, int d)
{
    qev::ScaleTree(root, m, d, &ControlZoomKinds());
}

void ChangeControlScale(QWidget *control, int m, int d)
{
    if (!control)
        return;
    // The control and the captions it keeps beside it.
    std::vector<QWidget *> captions;
    if (QWidget *parent = control->parentWidget())
        for (TChildLabel *c : parent->findChildren<TChildLabel *>(QString(), Qt::FindDirectChildrenOnly))
            if (c->Owner() == control)
                captions.push_back(c);
    qev::ScaleControl(control, captions, m, d, &ControlZoomKinds());
}

void ScaleToZoom(QWidget *root, int zoom)
{
    qev::ScaleToZoom(root, zoom, &ControlZoomKinds());
}
