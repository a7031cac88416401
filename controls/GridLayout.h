// Sizing and text rules of the map grid, as plain functions.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "GridTypes.h"

namespace gridlayout {

// Column widths (or row heights) that fill a client extent.
//   client: the client width; line: the grid line width; count: columns;
//   fixedSize: the header column's width (0: as the others); minContent: the
//   least content per cell (9 for columns, 19 for rows); image: the picture
//   style; proportions: the shares recorded while the user drags (image style).
// The client extent is raised when it is too small (outside the image style).
struct Fit {
    int client = 0;
    QList<int> sizes;
};
Fit fitSizes(int client, int line, int count, int fixedSize, int minContent, bool image,
             const QList<double> &proportions = {});

// FormatCellValue: the picture format applied to the value, or the general
// number text without a format (the locale's decimal separator).
QString formatCellValue(double value, const QString &format);

// The text of a header cell at axis position `index`.
//   haveData: the axis has a vector (its value is `value`).
QString headerText(TGridRefType type, bool haveData, double value, const QString &format,
                   const QStringList &descriptions, int index);

}  // namespace gridlayout
