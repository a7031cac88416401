#include "KMapRules.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace kmap {

int Brightness(int value, int mapMin, int mapMax)
{
    if (mapMax <= mapMin)
        return 255;
    const int v = std::clamp(value, mapMin, mapMax);
    return (mapMax - v) * 127 / (mapMax - mapMin) + 128;
}

Rgb CellColour(uint32_t skinColour, int value, int mapMin, int mapMax, bool coloured)
{
    if (!coloured)
        return {};
    const int b = Brightness(value, mapMin, mapMax);
    const int red = int(skinColour & 0xFF), green = int((skinColour >> 8) & 0xFF), blue = int((skinColour >> 16) & 0xFF);
    if (green > red && green > blue)
        return {b, 255, b};
    if (blue > red && blue > green)
        return {(b - 128) * 191 / 127 + 64, b, 255};
    return {255, b, b};
}

Rect GrowSelection(const Rect &s, int lastCol, int lastRow)
{
    Rect g = s;
    if (g.top > 1)
        --g.top;
    if (g.left > 1)
        --g.left;
    if (g.bottom < lastRow)
        ++g.bottom;
    if (g.right < lastCol)
        ++g.right;
    return g;
}

Rect WholeRows(const Rect &s, int lastCol)
{
    Rect g = s;
    g.left = 1;
    g.right = lastCol;
    return g;
}

Rect WholeColumns(const Rect &s, int lastRow)
{
    Rect g = s;
    g.top = 1;
    g.bottom = lastRow;
    return g;
}

QString BlockText(const QList<QList<int>> &rows)
{
    QStringList lines;
    for (const QList<int> &row : rows) {
        QStringList fields;
        for (int v : row)
            fields.append(QString::number(v));
        lines.append(fields.join(QLatin1Char('\t')));
    }
    return lines.join(QStringLiteral("\r\n"));
}

Block ParseBlock(const QString &text)
{
    Block block;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.isEmpty())
        return block;
    QStringList lines = t.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();  // the line break after the last line
    for (const QString &line : lines) {
        QList<std::optional<int>> fields;
        for (const QString &field : line.split(QLatin1Char('\t'))) {
            bool ok = false;
            const int v = field.trimmed().toInt(&ok, 10);
            fields.append(ok ? std::optional<int>(v) : std::nullopt);
        }
        block.lines.append(fields);
    }
    block.height = int(block.lines.size());
    block.width = block.lines.isEmpty() ? 0 : int(block.lines.first().size());
    return block;
}

int ResetResourceId(const ResetChoice &c)
{
    if (c.feature4000) {
        // The pressure in hundredths, rounded: 1.60 bar also when it was
        // typed in psi and came back as 1.5996.
        return c.injectorType == 32 && std::lround(c.reducerBar * 100.0) == 160 ? 9 : c.resourceId;
    }
    return MultiAirResourceId(c.resourceId, c.feature1000, c.secondFlag3, c.injectorType);
}

int MultiAirResourceId(int resourceId, bool feature1000, bool secondFlag3, int injectorType)
{
    return feature1000 && secondFlag3 && injectorType != 33 ? 769 : resourceId;
}

}  // namespace kmap
