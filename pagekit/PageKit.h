// The builders every configuration page uses for its components: each makes
// a component with its design name as objectName, places it in its parent at
// the designed position (pixels of the page area) and returns it.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <type_traits>

#include "ButtonImage.h"
#include "KeyComboBox.h"
#include "MeasureUnit.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "QevDrawGrid.h"
#include "Shape.h"

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace pagekit {

// The design colour of the back shapes and of the pages' live marks.
inline constexpr uint32_t kShapeColour = 0x261FE1;

// Text sizes of the pages: the usual one and the one of the dense pages.
inline constexpr int kTextPixels = 14;
inline constexpr int kCompactTextPixels = 13;

// Heights: a caption row; a field (edit, drop-down list); a field of the
// dense pages.
inline constexpr int kRowHeight = 22;
inline constexpr int kFieldHeight = 24;
inline constexpr int kCompactFieldHeight = 22;

// A radio button without a tag.
inline constexpr int kNoTag = -1;

// A design colour 0x00BBGGRR.
QColor colour(uint32_t bgr);
QColor shapeColour();
// The pages' font (the form's Tahoma) at `pixels`.
QFont pageFont(int pixels = kTextPixels);

// A framed group panel (white on the screen's grey).
TPanelImage *panel(QWidget *parent, const char *name, int left, int top, int width, int height);
// A caption label, vertically centred on a row of `height`.
QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
              int height = kRowHeight, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// The bold heading of a panel.
QLabel *heading(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                int height = kRowHeight);
// A text that wraps its words, from the top of its area: `height` is the
// height of the lines its longest translation takes (two lines: 40).
QLabel *note(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height = 40);
// A picture (cell backgrounds, markers), hidden unless asked: the drawing copies from it.
QLabel *picture(QWidget *parent, const char *name, int left, int top, int width, int height, bool visible = false);
// The warning sign beside a CAMBIO page's reset button (an edition's skin may replace it).
QPixmap warningPicture(int size);

// A check box that can be bound to a data item.
TQevCheckBox *check(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                    int height = kRowHeight);
// A check box the page handles itself.
QCheckBox *plainCheck(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                      int height = kRowHeight);
QRadioButton *radio(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                    int tag = kNoTag, int height = kRowHeight);
// A picture button with its caption centred (words wrap).
TButtonImage *button(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                     int height);
QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                        int height);

// A white shape outlined in the shape colour.
TShape *shape(QWidget *parent, const char *name, int left, int top, int width, int height,
              TShapeType type = stRoundRect);
// A shape filled with the shape colour, behind the fields it frames.
TShape *backShape(QWidget *parent, const char *name, int left, int top, int width, int height);

// A numeric edit outside the binding table, on a back shape: precision,
// limits (max set first), unit label, and the measure unit when the value is
// shown in the user's unit.
TNumericEdit *edit(QWidget *parent, const char *name, int left, int top, int width, double precision, double minValue,
                   double maxValue, const QString &unit = QString(), int height = kFieldHeight,
                   TEnumMeasureUnit measureUnit = muNone);
// A drop-down list on a back shape, with its design items.
TKeyComboBox *combo(QWidget *parent, const char *name, const QStringList &items, int left, int top, int width,
                    int height = kFieldHeight);
// A disabled horizontal track bar with ticks below.
QSlider *trackBar(QWidget *parent, const char *name, int minimum, int maximum, int left, int top, int width,
                  int height = 26);
QLineEdit *textEdit(QWidget *parent, const char *name, int left, int top, int width, int height = kCompactFieldHeight);
QPlainTextEdit *memo(QWidget *parent, const char *name, int left, int top, int width, int height);
// An owner-drawn grid of cols x rows cells with its fixed columns and rows:
// each cell takes its share of width x height less `cellGap` pixels, the
// client area the whole cells' shares.
QevDrawGrid *drawGrid(QWidget *parent, const char *name, int cols, int rows, int fixedCols, int fixedRows, int left,
                      int top, int width, int height, int cellGap = 0);

// Moves a bound edit (created by the page base) into `parent` at the given
// bounds and shows it.
TNumericEdit *placeEdit(TNumericEdit *e, QWidget *parent, int left, int top, int width = 80, int height = kFieldHeight);

// Moves an existing component (a bound edit, a grid) into `parent` at left,
// top, keeping its size and whether it was hidden.
void moveWidget(QWidget *w, QWidget *parent, int left, int top);
void moveEdit(TNumericEdit *e, QWidget *parent, int left, int top);
template <class W> W *place(W *w, QWidget *parent, int left, int top)
{
    if constexpr (std::is_base_of_v<TNumericEdit, W>)
        moveEdit(w, parent, left, top);
    else
        moveWidget(w, parent, left, top);
    return w;
}

}  // namespace pagekit
