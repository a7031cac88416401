/*
 * Moves stored values into page controls and switches groups of controls on or off. ShowBound
 * reads the value an edit is bound to and passes it to Show, while SetChecked and OnClick work as
 * a pair around the form's FillingControls flag.
 */
#include "PageFill.h"

#include <QAbstractButton>
#include <QFrame>
#include <cmath>

#include "ConfigS.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "iodata.h"

namespace pagefill {

void Show(TNumericEdit *edit, double value)
{
    if (!edit)
        return;
    // With a step of 1, 12.7 shows as 12 and -12.7 as -12; with another step the value is left as
    // it is.
    edit->SetValue(edit->Precision() == 1 ? std::trunc(value) : value);
}

void ShowBound(TNumericEdit *edit, TStreamDati &dm)
{
    if (!edit || edit->DataCode() < 0)
        return;
    const int id = edit->DataCode(), index = edit->DataIndex();
    // A negative index means the parameter is read as a single value, not as an element.
    Show(edit, index >= 0 ? dm.GetParamElement(id, index) : dm.GetParamValue(id));
}

void SetChecked(TFormConfig &form, QAbstractButton *box, bool checked, const std::function<void()> &refresh)
{
    if (!box)
        return;
    const bool loading = form.FillingControls;
    form.FillingControls = true;
    // setChecked raises toggled only on a real change, so an unchanged box needs the direct call
    // to refresh.
    if (box->isChecked() != checked)
        box->setChecked(checked);
    else if (refresh)
        refresh();
    form.FillingControls = loading;
}

void OnClick(QAbstractButton *box, QObject *context, const std::function<void()> &handler)
{
    if (!box)
        return;
    // A bound box toggles itself quietly on a click and reports it apart.
    if (auto *bound = qobject_cast<TQevCheckBox *>(box))
        bound->OnClick = [handler](QObject *) { handler(); };
    // Connections add up, so calling this twice for one box runs both handlers on each toggle,
    // whereas the OnClick member above keeps only the last.
    QObject::connect(box, &QAbstractButton::toggled, context, [handler] { handler(); });
}

namespace {

// Our panel classes: the framed picture panel and the plain containers.
bool isPanel(const QWidget *w)
{
    const char *name = w->metaObject()->className();
    // The plain classes are compared by exact name because a cast to QFrame would also accept a
    // QLabel.
    return qobject_cast<const TPanelImage *>(w) || qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0;
}

}  // namespace

void SetPanelEnabled(QWidget *panel, bool enabled)
{
    if (!panel)
        return;
    for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // An explicitly disabled child stays disabled when its parent is enabled again, hence the
        // descent into nested panels both ways. The outermost panel itself is not changed.
        child->setEnabled(enabled);
        if (isPanel(child))
            SetPanelEnabled(child, enabled);
    }
}

}  // namespace pagefill

void TFormConfig::SetPanelEnabled(QWidget *panel, bool enabled)
{
    // The namespace is required: the bare name would find this method and call it without end.
    pagefill::SetPanelEnabled(panel, enabled);
}
