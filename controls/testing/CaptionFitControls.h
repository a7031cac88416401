// The caption check of CaptionFit.h taught the controls library: a picture
// button's drawn caption, a picture panel's caption, the back shape and unit
// label of a numeric edit, key combo box or value editor, a numeric edit's
// value at either limit, and the text of every cell of a grid in its cell;
// beside it, the zoom's checks: a grid's rows and a label's picture shown
// whole, the zooms a screen is tried at. Only for tests that link `controls`.
//
//   const QStringList faults = qevtest::controlCaptionFaults(&form);
#pragma once

#include <QLabel>
#include <QStyle>
#include <QtTest>

#include "ButtonImage.h"
#include "CaptionFit.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevRegistryData.h"
#include "ScaleControls.h"
#include "QevDrawGrid.h"
#include "Shape.h"
#include "SkinFrame.h"
#include "ValueEditEx.h"

namespace qevtest {

inline TSkinFrame *controlSkinFrame(QWidget *f)
{
    if (auto *e = qobject_cast<TNumericEdit *>(f))
        return e->Frame();
    if (auto *c = qobject_cast<TKeyComboBox *>(f))
        return c->Frame();
    if (auto *v = qobject_cast<TValueEditEx *>(f))
        return v->Frame();
    return nullptr;
}

// The texts a grid draws that do not fit their cells, as the grid paints
// them (its own drawing and its drawing callback) with its font.
inline QStringList gridCellFaults(QevDrawGrid *g)
{
    TextRecorder rec(g->size());
    g->render(&rec, QPoint(), QRegion(), QWidget::RenderFlags());
    QStringList faults;
    for (const DrawnText &t : rec.texts()) {
        const QPointF centre(t.origin.x() + t.width / 2, t.origin.y() - g->fontMetrics().ascent() / 2.0);
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c)
                if (const QRect cell = g->CellRect(c, r); cell.contains(centre.toPoint())) {
                    if (const QString f = cellTextFault(t, cell, c, r); !f.isEmpty())
                        faults << f;
                }
    }
    return faults;
}

// A numeric edit shows its value, and would show either limit, whole.
inline QString numericEditFault(TNumericEdit *e)
{
    if (const QString f = lineEditFault(e, e->text()); !f.isEmpty())
        return f;
    if (e->DisableLimit() || (e->MinValue() == 0 && e->MaxValue() == 0))
        return QString();
    // The limits as the edit writes them, in the unit it shows.
    const double held = e->HeldValue();
    const QString shown = e->text();
    QString fault;
    for (double limit : {e->MinValue(), e->MaxValue()}) {
        e->SetValue(limit);
        fault = lineEditFault(e, e->text());
        if (!fault.isEmpty())
            break;
    }
    e->SetValue(held);
    e->setText(shown);
    return fault;
}

// A picture button's or picture panel's caption, a grid's cells, a numeric
// edit's value; nothing for other widgets.
inline std::optional<QString> controlCutCaption(QWidget *w)
{
    if (auto *g = qobject_cast<QevDrawGrid *>(w)) {
        const QStringList faults = gridCellFaults(g);
        return faults.isEmpty() ? QString() : faults.join(QStringLiteral("; "));
    }
    if (auto *e = qobject_cast<TNumericEdit *>(w))
        return numericEditFault(e);
    if (auto *b = qobject_cast<TButtonImage *>(w)) {
        if (b->Caption().isEmpty())
            return QString();
        const QRect c = b->CaptionRect();
        const QRect br = b->fontMetrics().boundingRect(c, b->CaptionFlags(), b->Caption());
        if (br.width() > c.width())
            return captionFault(b->Caption(), "width", br.width(), c.width());
        return br.bottom() > c.bottom() ? captionFault(b->Caption(), "height", br.height(), c.height()) : QString();
    }
    if (auto *p = qobject_cast<TPanelImage *>(w)) {
        // Drawn on one line over the whole panel.
        if (p->Caption().isEmpty())
            return QString();
        const QRect br =
            p->fontMetrics().boundingRect(p->rect(), int(p->Alignment()) | Qt::TextSingleLine, p->Caption());
        if (br.width() > p->width())
            return captionFault(p->Caption(), "width", br.width(), p->width());
        return br.height() > p->height() ? captionFault(p->Caption(), "height", br.height(), p->height()) : QString();
    }
    return std::nullopt;
}

inline CaptionFitHooks controlHooks()
{
    CaptionFitHooks hooks;
    hooks.cutCaption = controlCutCaption;
    hooks.fieldExtent = [](QWidget *f, QWidget *root) {
        TSkinFrame *frame = controlSkinFrame(f);
        if (frame && frame->BackShape() && frame->BackShape()->isVisibleTo(root))
            return QRect(frame->BackShape()->mapTo(root, QPoint(0, 0)), frame->BackShape()->size());
        return QRect();
    };
    hooks.ownLabel = [](QWidget *f) -> QWidget * {
        TSkinFrame *frame = controlSkinFrame(f);
        return frame ? frame->UnitLabel() : nullptr;
    };
    return hooks;
}

inline QString controlCutCaptionText(QWidget *w)
{
    return cutCaption(w, controlHooks());
}

inline QStringList controlCaptionFaults(QWidget *root)
{
    return captionFaults(root, controlHooks());
}

// Where `w`'s rectangle `r` (its own coordinates) is seen in its window: cut
// by every panel around it.
inline QRect shownPart(QWidget *w, const QRect &r)
{
    QWidget *window = w->window();
    QRect shown(w->mapTo(window, r.topLeft()), r.size());
    for (QWidget *p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return shown;
}

// The rows of a grid not shown whole: each row, from its first cell to its
// last, inside the grid's client area and every panel around it, and as high
// as a line of the grid's text.
inline QStringList gridRowFaults(QevDrawGrid *g)
{
    const QRect client = shownPart(g, g->contentsRect());
    QStringList faults;
    for (int r = 0; r < g->RowCount(); ++r) {
        if (g->RowHeight(r) < g->fontMetrics().height())
            faults << QStringLiteral("%1: row %2 is %3 pixels high, its text %4")
                          .arg(g->objectName())
                          .arg(r)
                          .arg(g->RowHeight(r))
                          .arg(g->fontMetrics().height());
        const QRect row = g->CellRect(0, r) | g->CellRect(g->ColCount() - 1, r);
        const QRect inWindow(g->mapTo(g->window(), row.topLeft()), row.size());
        if (!client.contains(inWindow))
            faults << QStringLiteral("%1: row %2 at %3,%4 %5 x %6 (in the window), shown %7,%8 %9 x %10")
                          .arg(g->objectName())
                          .arg(r)
                          .arg(inWindow.x())
                          .arg(inWindow.y())
                          .arg(inWindow.width())
                          .arg(inWindow.height())
                          .arg(client.x())
                          .arg(client.y())
                          .arg(client.width())
                          .arg(client.height());
    }
    return faults;
}

// A label's picture not shown whole: where the label draws it (stretched over
// the label, or placed by its alignment) inside the label and every panel
// around it.
inline QString pictureFault(QLabel *l)
{
    const QSize picture = l->pixmap().deviceIndependentSize().toSize();
    const QRect drawn =
        l->hasScaledContents()
            ? l->contentsRect()
            : QStyle::alignedRect(l->layoutDirection(), QStyle::visualAlignment(l->layoutDirection(), l->alignment()),
                                  picture, l->contentsRect());
    const QRect inWindow(l->mapTo(l->window(), drawn.topLeft()), drawn.size());
    const QRect shown = shownPart(l, l->contentsRect());
    if (shown.contains(inWindow))
        return QString();
    return QStringLiteral("%1: picture %2 x %3 at %4,%5 (in the window), shown %6,%7 %8 x %9")
        .arg(l->objectName())
        .arg(drawn.width())
        .arg(drawn.height())
        .arg(inWindow.x())
        .arg(inWindow.y())
        .arg(shown.x())
        .arg(shown.y())
        .arg(shown.width())
        .arg(shown.height());
}

// The zooms a screen is tried at (a test's _data): "stored", the registry's
// zoom when the screen is made, and "chosen", the one the main window's Zoom
// IN / Zoom OUT then sets while the screen is open (the same: none chosen),
// in one step (Default does that) or, with "steps", a percent a click.
inline void zoomRows()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("steps");
    QTest::newRow("stored 100") << 100 << 100 << false;
    QTest::newRow("stored 85") << 85 << 85 << false;
    QTest::newRow("stored 118") << 118 << 118 << false;
    QTest::newRow("stored 200") << 200 << 200 << false;
    QTest::newRow("85 while open") << 100 << 85 << false;
    QTest::newRow("118 while open") << 100 << 118 << false;
    QTest::newRow("200 while open") << 100 << 200 << false;
    QTest::newRow("85 then 118 while open") << 85 << 118 << false;
    QTest::newRow("118 then 85 while open") << 118 << 85 << false;
    QTest::newRow("85 a percent a click") << 100 << 85 << true;
    QTest::newRow("200 a percent a click") << 100 << 200 << true;
}

// The main window's Zoom IN or Zoom OUT clicked from `from` to `to`, a percent
// a click, each step handed on to `screen` (open or not) as the main window
// hands it on.
template <class Screen>
inline void stepZoom(Screen *screen, TQevRegistryData *registry, int from, int to)
{
    for (int zoom = from; zoom != to;) {
        zoom += to > zoom ? 1 : -1;
        registry->SetInteger(QStringLiteral("Zoom"), zoom);
        screen->ApplyZoom();
    }
}

// The zoom `chosen` from the main window's menu while `screen` is open at
// `stored` (nothing when they are the same), as the main window hands it on:
// in one step, or a percent a click (`steps`); then the screen shows it, as
// large as the main window at that zoom.
template <class Screen>
inline void chooseZoom(Screen *screen, TQevRegistryData *registry, int stored, int chosen, bool steps = false)
{
    if (steps) {
        stepZoom(screen, registry, stored, chosen);
    } else if (chosen != stored) {
        registry->SetInteger(QStringLiteral("Zoom"), chosen);
        screen->ApplyZoom();
    }
    QCoreApplication::processEvents();
    QCOMPARE(ShownZoom(screen), chosen);
    QCOMPARE(screen->size(), QSize(1024 * chosen / 100, 745 * chosen / 100));
}

// What a screen shown at a zoom may get wrong on `page` (its active page):
// captions cut or under a field there, on the page buttons and in the status
// bar, the status bar's texts on one another, the status bar anywhere but
// along the window's bottom edge, and controls past the window's edge (out of
// reach). Each fault names `where`.
inline QStringList screenFaults(QWidget *window, QWidget *statusBar, QWidget *page,
                                const QList<TButtonImage *> &pageButtons, const QString &where)
{
    QStringList faults = controlCaptionFaults(page) + controlCaptionFaults(statusBar) +
                         overlappingTexts(statusBar) + controlsOutside(window, window->rect());
    const QRect bar(statusBar->mapTo(window, QPoint(0, 0)), statusBar->size());
    if (bar.left() != 0 || bar.width() != window->width() || bar.bottom() != window->rect().bottom())
        faults << QStringLiteral("%1 at %2,%3 %4 x %5, not along the bottom of %6 x %7")
                      .arg(statusBar->objectName())
                      .arg(bar.x())
                      .arg(bar.y())
                      .arg(bar.width())
                      .arg(bar.height())
                      .arg(window->width())
                      .arg(window->height());
    for (TButtonImage *b : pageButtons)
        if (const QString f = controlCutCaptionText(b); !f.isEmpty())
            faults << b->objectName() + QStringLiteral(": ") + f;
    for (QString &f : faults)
        f.prepend(where + QStringLiteral(": "));
    return faults;
}

}  // namespace qevtest
