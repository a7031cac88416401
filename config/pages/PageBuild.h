// Small builders shared by the pages' constructors: framed group panels,
// caption labels, and moving a created control into its panel.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "NumericEdit.h"
#include "PanelImage.h"
#include "SkinFrame.h"
#include "WinColor.h"

namespace cfgpage {

// A design colour 0x00BBGGRR.
inline QColor winColor(uint32_t bgr) { return QColor::fromRgb(qev::winColorToRgb(bgr)); }

// The text size of the pages' captions and fields.
constexpr int kTextPixels = 14;

inline QFont pageFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(kTextPixels);
    return f;
}

// A framed group panel (white on the screen's grey).
inline TPanelImage *panel(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *p = new TPanelImage(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->SetColor(Qt::white);
    p->setGeometry(left, top, width, height);
    return p;
}

// A caption label, vertically centred on a field row of 24 pixels.
inline QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
                     int height = 24, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align);
    l->setGeometry(left, top, width, height);
    return l;
}

// The heading of a group panel.
inline QLabel *heading(QWidget *parent, const char *name, const QString &text, int left, int top, int width)
{
    QLabel *l = label(parent, name, text, left, top, width, 22);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Moves an edit created by the page into `parent` at the given bounds.
inline TNumericEdit *placeEdit(TNumericEdit *e, QWidget *parent, int left, int top, int width = 80, int height = 24)
{
    e->setParent(parent);
    e->SetBounds(left, top, width, height);
    return e;
}

// An unbound numeric edit on a back shape, with its step and limits.
inline TNumericEdit *edit(QWidget *parent, const char *name, int left, int top, double precision, double minValue,
                          double maxValue, const char *unit = "", int width = 80)
{
    auto *e = new TNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetSkinStyle(asShape);
    e->SetBounds(left, top, width, 24);
    e->SetPrecision(precision);
    e->SetMaxValue(maxValue);
    e->SetMinValue(minValue);
    if (*unit) {
        e->SetUseUnitLabel(true);
        e->Frame()->SetUnitText(QString::fromUtf8(unit));
    }
    return e;
}

}  // namespace cfgpage
