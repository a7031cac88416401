// The base of the configuration screen's pages: each page is a class of its
// own (TTabCambio ... TTabAutocalibrazione) that builds its components and
// reloads them from the data module in its show handler (TabCambioShow ...).
// Pages reach the screen's shared state through Form().
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "ConfigPages.h"

class QAbstractButton;
class QevDrawGrid;
class TFormConfig;
class TNumericEdit;

class TConfigPageBase : public QWidget {
    Q_OBJECT
public:
    // The page area as designed.
    static constexpr int DesignWidth = 814;
    static constexpr int DesignHeight = 607;

    TConfigPageBase(TFormConfig &form, TConfigPage page, const char *objectName, const char *caption,
                    QWidget *parent);

    TConfigPage Page() const { return m_page; }
    // The tab sheet's design caption ("CAMBIO", ...).
    QString Caption() const { return m_caption; }
    // The translated caption of the tab sheet.
    void SetCaption(const QString &caption) { m_caption = caption; }
    // The page's OnShow handler (TabCambioShow ...): reloads the page's
    // controls from the data module. The screen's show runs it for the
    // active page; the page control runs it whenever the page becomes active.
    virtual void TabShow() {}
    // Hooks the page's handlers to its controls (and to its twins on other
    // pages); the screen calls it once every page exists.
    virtual void ConnectHandlers() {}
    // The bound numeric edits of this page, in the binding table's order.
    const QList<TNumericEdit *> &BoundEdits() const { return m_boundEdits; }

protected:
    TFormConfig &Form() const { return m_form; }
    // A numeric edit of the binding table with its precision, limits, unit
    // label and measure-unit setting, drawn on a back shape, at left, top.
    TNumericEdit *AddBoundEdit(const char *name, int left, int top, int width = 80, int height = 24);
    // An owner-drawn grid of cols x rows cells with its fixed columns and rows,
    // cells sized to fill width x height.
    QevDrawGrid *AddGrid(const char *name, int cols, int rows, int fixedCols, int fixedRows, int left, int top,
                         int width, int height, bool visible);
    // A box whose write the ECU did not take shows what the ECU holds, set
    // while the screen fills its controls (its handlers write nothing).
    void ShowStored(QAbstractButton *box, bool stored);

private:
    TFormConfig &m_form;
    TConfigPage m_page;
    QString m_caption;
    QList<TNumericEdit *> m_boundEdits;
};
