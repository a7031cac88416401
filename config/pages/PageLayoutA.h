// Small builders shared by the CAMBIO, LAMBDA, SENSORI, PRESSIONE,
// TEMPERATURA and FLEX FUEL pages: framed panels, caption labels, fields on a
// back shape, check boxes and buttons at their design places (pixels of the
// 814 x 607 page area). Every component gets its design name as objectName.
#pragma once

#include <QString>
#include <QStringList>

#include "MeasureUnit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;
class TButtonImage;
class TKeyComboBox;
class TNumericEdit;
class TPanelImage;
class TShape;

namespace pagelayout {

// The pages' font (the form's Tahoma at the page size).
constexpr int kFontPixels = 13;
constexpr int kFieldHeight = 22;

TPanelImage *panel(QWidget *parent, const char *name, int left, int top, int width, int height);
// A caption label, vertically centred on a field row of `height`.
QLabel *caption(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                int height = kFieldHeight);
// A bold heading of a panel.
QLabel *heading(QWidget *parent, const char *name, const QString &text, int left, int top, int width);
// A word-wrapped text block.
QLabel *note(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height);
// A drop-down list on a back shape, with its design items.
TKeyComboBox *combo(QWidget *parent, const char *name, const QStringList &items, int left, int top, int width);
// An unbound numeric edit on a back shape: precision, limits (max set
// first), unit label, and the measure unit when the value is shown in the
// user's unit.
TNumericEdit *edit(QWidget *parent, const char *name, int left, int top, int width, double precision, double min,
                   double max, const QString &unit = QString(), TEnumMeasureUnit measureUnit = muNone);
// Moves a bound edit (created by the page base) into `parent` at left, top.
void place(TNumericEdit *e, QWidget *parent, int left, int top, int width);
QCheckBox *check(QWidget *parent, const char *name, const QString &text, int left, int top, int width);
QRadioButton *radio(QWidget *parent, const char *name, const QString &text, int left, int top, int width);
TButtonImage *button(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                     int height);
TShape *shape(QWidget *parent, const char *name, int left, int top, int width, int height);
QLineEdit *textEdit(QWidget *parent, const char *name, int left, int top, int width);
QPlainTextEdit *memo(QWidget *parent, const char *name, int left, int top, int width, int height);

}  // namespace pagelayout
