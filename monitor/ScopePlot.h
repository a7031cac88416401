// The chart widget of the chart window and what it draws with: the plot
// (a QCustomPlot painting into images), its line and bar series drawn as
// filled rectangles on screen, the legend's check-box entries, and the
// container from which a line series draws. The points themselves are kept
// apart (TScopePointStore); the chart gets only those it draws.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QVector>
#include <cstddef>
#include <qcustomplot.h>

class TScopePlot : public QCustomPlot {
public:
    using QCustomPlot::QCustomPlot;

    // Before each repaint: every paint buffer the repaint will use is an
    // image buffer.
    void UseImageBuffers();
};

// A legend entry with a check box: ticked while its series is visible.
class TLegendCheckItem : public QCPAbstractLegendItem {
public:
    TLegendCheckItem(QCPLegend *legend, QCPAbstractPlottable *plottable)
        : QCPAbstractLegendItem(legend), m_plottable(plottable)
    {
        setSelectable(false);
    }
    QCPAbstractPlottable *Plottable() const { return m_plottable; }

protected:
    void draw(QCPPainter *painter) override;
    QSize minimumOuterSizeHint() const override;

private:
    QCPAbstractPlottable *m_plottable;
    mutable QString m_measuredName;
    mutable QFont m_measuredFont;
    mutable QSize m_measured;
};

// A line series drawn 2 pixels wide on screen by pixel columns: the stretch
// of the line inside one column of pixels is one filled rectangle from its
// lowest to its highest point, 2 pixels high at least and as wide as the
// way to the next column (2 pixels at most), and a step of more than two
// pixels is a line drawn three times a pixel apart. The painter strokes pens wider
// than one pixel as outlines, many times slower, past what a 20 ms frame
// allows; a filled rectangle is its fastest operation, and the work follows
// the chart's width, not the number of points. A dashed line keeps its
// dashes while its points are sparser than the pixels. Printing and the
// bitmap export keep the plain wide pen.
class TScopeGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    void draw(QCPPainter *painter) override;
    void drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const override;

private:
    void drawThinTwice(QCPPainter *painter, const QVector<QPointF> &lines) const;

    QVector<QPointF> m_points;
    mutable QVector<QPointF> m_beside;
    mutable QVector<QLineF> m_steps;
};

// Bars as filled rectangles on screen (the painter's fastest operation; a
// polygon a bar costs more than all the traces of a frame). Printing and
// the bitmap export draw them as the chart does.
class TScopeBars : public QCPBars {
public:
    using QCPBars::QCPBars;

protected:
    void draw(QCPPainter *painter) override;
};

// The points a line series draws in the next repaint: the chart's own
// container, filled in place, its room kept from one repaint to the next.
class TGraphStore : public QCPGraphDataContainer {
public:
    template <class Point>
    void Assign(size_t count, Point point)
    {
        mData.clear();
        mPreallocSize = 0;
        mPreallocIteration = 0;
        mData.reserve(qsizetype(count));
        for (size_t i = 0; i < count; ++i)
            mData.append(point(i));
    }
};
