/*
 * Implements the base that the screen's pages share and the flex-fuel page built on it. The base
 * constructor makes a scroll box with a fixed-size content widget, and derived constructors place
 * their panels on that widget. The Add helpers create the controls and name them. Those made
 * through AddEdit are also recorded, so that the screen can later find them by name.
 */
#include "LiqPages.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <algorithm>

#include "EditBindings.h"
#include "GridReference.h"
#include "GridWorkingPoint.h"
#include "PageKit.h"
#include "QevDrawGrid.h"
#include "QevGrid.h"
#include "ValueEditEx.h"

namespace liq {

TLiqPageBase::TLiqPageBase(TStreamDati &dm, TLiqPage page, const char *name, const char *scrollName,
                           const char *caption, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_page(page), m_caption(QString::fromUtf8(caption))
{
    setObjectName(QString::fromLatin1(name));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QString::fromLatin1(scrollName));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own
    m_scroll->setWidgetResizable(false);
    // The pages are laid out for the page area's width: only the height
    // scrolls (a tab row or a smaller window takes room).
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setGeometry(0, 0, kPageWidth, kPageHeight);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it. Since the area does not resize its widget, the size given here sets the scroll
    // range until a page changes it.
    m_content = new QWidget;
    m_content->setObjectName(QString::fromLatin1(scrollName) + QStringLiteral("Content"));
    m_content->resize(kPageWidth, kPageHeight);
    m_content->setFont(pagekit::pageFont(pagekit::kCompactTextPixels));
    m_scroll->setWidget(m_content);
}

void TLiqPageBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
}

TNumericEdit *TLiqPageBase::NumericEdit(const QString &name) const
{
    // Finds only edits made by AddEdit or AddBoundEdit; value editors are not in this list. With
    // duplicate names the first one added wins.
    for (TNumericEdit *e : m_edits)
        if (e->objectName() == name)
            return e;
    return nullptr;
}

TNumericEdit *TLiqPageBase::AddEdit(QWidget *parent, const char *name, int left, int top, int width, double precision,
                                    double minValue, double maxValue, const QString &unit)
{
    TNumericEdit *e = pagekit::edit(parent, name, left, top, width, precision, minValue, maxValue, unit,
                                    pagekit::kCompactFieldHeight);
    m_edits.append(e);
    return e;
}

TNumericEdit *TLiqPageBase::AddBoundEdit(QWidget *parent, const char *name, int left, int top, int width)
{
    const TBoundEdit *b = FindBoundEdit(name);
    Q_ASSERT(b);
    // The assertion stops a debug build on an unknown name. A release build goes on with a plain
    // edit of precision 1 and both limits 0, so that the table entry is not read through a null
    // pointer.
    if (!b)
        return AddEdit(parent, name, left, top, width, 1, 0, 0);
    TNumericEdit *e = AddEdit(parent, name, left, top, width, b->precision, b->minValue, b->maxValue,
                              QString::fromUtf8(EditUnitText(b->unit)));
    ApplyEditMeasureUnit(e, b->unit);
    return e;
}

TValueEditEx *TLiqPageBase::AddValueEdit(QWidget *parent, const char *name, const QString &caption, const QString &unit,
                                         TQevNumber *item, int left, int top, int captionWidth, int width)
{
    auto *e = new TValueEditEx(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetSkinStyle(asShape);
    if (!unit.isEmpty()) {
        e->SetUseUnitLabel(true);
        e->Frame()->SetUnitText(unit);
    }
    // The caption's width is added to `left`, so `left` is where the caption starts and not the
    // field. With left 14 and captionWidth 280 the field begins at 294.
    e->SetBounds(left + captionWidth, top, width, pagekit::kCompactFieldHeight);
    if (TChildLabel *l = e->EditLabel()) {
        l->SetLabelPosition(lpLeft);
        l->SetLabelSpacing(captionWidth);
        l->SetCaption(caption);
    }
    e->SetValue(item);
    return e;
}

TQevGrid *TLiqPageBase::AddMapGrid(QWidget *parent, const char *name, int cols, int rows, int colWidth, int rowHeight,
                                   int left, int top)
{
    auto *g = new TQevGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    // With automatic sizing off, the caller's later resize decides the grid's outer size. The
    // caller also attaches the data, the references and the working point.
    g->SetAutoSize(false);
    g->SetColCount(cols);
    g->SetRowCount(rows);
    g->SetDefaultColWidth(colWidth);
    g->SetDefaultRowHeight(rowHeight);
    g->SetGridStyle(gsSkin);
    g->move(left, top);
    return g;
}

QevDrawGrid *TLiqPageBase::AddDrawGrid(QWidget *parent, const char *name, int cols, int rows, int fixedCols,
                                       int fixedRows, int left, int top, int width, int height)
{
    // A pixel of each cell's share is left to the grid lines.
    return pagekit::drawGrid(parent, name, cols, rows, fixedCols, fixedRows, left, top, width, height, 1);
}

TTabFlexFuel::TTabFlexFuel(TStreamDati &dm, QWidget *parent)
    : TLiqPageBase(dm, TLiqPage::FlexFuel, "TabFlexFuel", "ScrollBoxFlexFuel", "FLEX FUEL", parent)
{
    QWidget *c = Content();
    TPanelImage *p = pagekit::panel(c, "PanelFlexFuel", 10, 10, 520, 170);
    // The state of the flex-fuel function, on the page's show.
    StaticFlexFuel = new QLabel(QStringLiteral("FLEX FUEL DISABLED"), p);
    StaticFlexFuel->setObjectName(QStringLiteral("StaticFlexFuel"));
    StaticFlexFuel->setGeometry(14, 12, 490, 32);
    StaticFlexFuel->setAlignment(Qt::AlignCenter);
    // A label does not paint its own background by default; without this a background colour set
    // in its palette would not show.
    StaticFlexFuel->setAutoFillBackground(true);
    // Works on a copy of the label's current font, so the family is kept and only weight and size
    // change.
    QFont bold = StaticFlexFuel->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    StaticFlexFuel->setFont(bold);
    LabelFlexFuel = pagekit::label(p, "LabelFlexFuel", QStringLiteral("Correttore flex fuel"), 14, 62, 300);
    LabFlexFuel = pagekit::label(p, "LabFlexFuel", QStringLiteral("0"), 320, 62, 80);
    LabFlexFuel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ButtonFlexFuel = pagekit::button(p, "ButtonFlexFuel", QStringLiteral("Flex fuel calibration"), 14, 110, 220, 40);
    ButtonResetFlexFuel = pagekit::button(p, "ButtonResetFlexFuel", QStringLiteral("Reset"), 250, 110, 220, 40);
}

}  // namespace liq
