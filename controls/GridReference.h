// One axis of the map grid: the header row (the column axis, "Columns") or
// the header column (the row axis, "Rows"), with its breakpoint vector.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "GridTypes.h"
#include "QevVector.h"

class TQevGrid;

class TGridReference : public QObject {
    Q_OBJECT
public:
    TGridReference(TQevGrid *grid, const QString &name);
    ~TGridReference() override;

    const QStringList &Descriptions() const { return m_descriptions; }
    void SetDescriptions(const QStringList &v);
    const QString &DataFormat() const { return m_dataFormat; }
    void SetDataFormat(const QString &v);
    TGridRefType Type() const { return m_type; }
    void SetType(TGridRefType v);
    // The breakpoints; the reference binds itself to the vector (its change
    // broadcasts are not passed to the grid).
    TQevVector *Data() const { return m_data.data(); }
    void SetData(TQevVector *v);
    // Whether the header row or column exists; a change resizes the grid.
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    // Texts of the axis dialog, "key=text" lines.
    const QStringList &MsgStrings() const { return m_msgStrings; }
    void SetMsgStrings(const QStringList &v) { m_msgStrings = v; }
    // The text of a key of MsgStrings; empty when absent.
    QString MsgString(const QString &key) const;
    TRefSortType SortType() const { return m_sortType; }
    void SetSortType(TRefSortType v) { m_sortType = v; }
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment v);

    // The axis values, one per breakpoint (each read through the vector's cache).
    QList<double> Values() const;

protected:
    bool event(QEvent *e) override;

private:
    void repaintGrid();

    TQevGrid *m_grid;
    QStringList m_descriptions;
    QString m_dataFormat;
    TGridRefType m_type = rtData;
    QPointer<TQevVector> m_data;
    bool m_visible = true;
    QStringList m_msgStrings;
    TRefSortType m_sortType = stNone;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};
