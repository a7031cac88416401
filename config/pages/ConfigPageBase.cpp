/*
 * Gives the configuration pages their common construction and control helpers. AddBoundEdit looks
 * a control up by name in the binding table, sets it up from that row and records it in
 * m_boundEdits, which BoundEdits() hands out. ShowStored changes a box under the form's shared
 * FillingControls flag.
 */
#include "ConfigPageBase.h"

#include <QAbstractButton>
#include <algorithm>

#include "ConfigBindings.h"
#include "ConfigS.h"
#include "MeasureUnit.h"
#include "NumericEdit.h"
#include "PageKit.h"
#include "QevDrawGrid.h"

TConfigPageBase::TConfigPageBase(TFormConfig &form, TConfigPage page, const char *objectName, const char *caption,
                                 QWidget *parent)
    : QWidget(parent), m_form(form), m_page(page), m_caption(QString::fromUtf8(caption))
{
    setObjectName(QString::fromLatin1(objectName));
    setGeometry(0, 0, DesignWidth, DesignHeight);
}

TNumericEdit *TConfigPageBase::AddBoundEdit(const char *name, int left, int top, int width, int height)
{
    const TEditBinding *b = FindConfigEditBinding(name);
    // The name must exist in the table and belong to this page. In a build without assertions an
    // unknown name still yields an edit, but one without limits, unit or data code.
    Q_ASSERT(b && b->page == m_page);
    auto *e = new TNumericEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->SetSkinStyle(asShape);
    e->SetBounds(left, top, width, height);
    if (b) {
        e->SetPrecision(b->precision);
        // The maximum first: a minimum above the current maximum is ignored.
        e->SetMaxValue(b->maxValue);
        e->SetMinValue(b->minValue);
        const char *unit = EditUnitText(b->unit);
        if (*unit) {
            e->SetUseUnitLabel(true);
            e->Frame()->SetUnitText(QString::fromUtf8(unit));
        }
        ApplyEditMeasureUnit(e, b->unit);
        // Only a row marked designBound passes its parameter and element to the edit here.
        if (b->designBound) {
            e->SetDataCode(b->dataCode);
            e->SetDataIndex(b->dataIndex);
        }
    }
    m_boundEdits.append(e);
    return e;
}

QevDrawGrid *TConfigPageBase::AddGrid(const char *name, int cols, int rows, int fixedCols, int fixedRows, int left,
                                      int top, int width, int height, bool visible)
{
    QevDrawGrid *g = pagekit::drawGrid(this, name, cols, rows, fixedCols, fixedRows, left, top, width, height);
    g->setVisible(visible);
    return g;
}

void TConfigPageBase::ShowStored(QAbstractButton *box, bool stored)
{
    bool &filling = m_form.State.FillingControls;
    // The earlier value is put back rather than false, so a call made while the screen is already
    // filling does not end that filling early.
    const bool was = filling;
    filling = true;
    box->setChecked(stored);
    filling = was;
}
