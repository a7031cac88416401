/*
 * Divides a client extent into cell sizes and makes the text of cells and headers. fitSizes may
 * raise the extent to hold the least content, so its sizes belong with the client it returns, not
 * with the one passed in.
 */
#include "GridLayout.h"

#include "NumberFormat.h"

namespace gridlayout {

Fit fitSizes(int client, int line, int count, int fixedSize, int minContent, bool image,
             const QList<double> &proportions)
{
    Fit f;
    f.client = client;
    if (count <= 0)
        return f;
    if (image) {
        const int room = client - line * count;
        const bool shares = proportions.size() == count;
        for (int i = 0; i < count; ++i) {
            // Shares are used only when there is one per cell; adding 0.5 rounds to the nearest
            // pixel, so room 200 and share 0.333 give 67.
            int s = shares ? int(room * proportions[i] + 0.5) : room / count;
            f.sizes.append(s < 5 ? 5 : s);
        }
        return f;
    }
    if (fixedSize != 0) {
        const int least = (count - 1) * (line + minContent) + fixedSize;
        if (f.client < least)
            f.client = least;
        f.sizes.append(fixedSize);
        if (count > 1) {
            const int s = (f.client - line * (count - 1) - fixedSize) / (count - 1);
            for (int i = 1; i < count; ++i)
                f.sizes.append(s);
        }
        return f;
    }
    const int least = count * (line + minContent);
    if (f.client < least)
        f.client = least;
    const int s = (f.client - line * count) / count;
    for (int i = 0; i < count; ++i)
        f.sizes.append(s);
    return f;
}

QString formatCellValue(double value, const QString &format)
{
    return format.isEmpty() ? qev::floatToStr(value) : qev::formatFloat(format, value);
}

QString headerText(TGridRefType type, bool haveData, double value, const QString &format,
                   const QStringList &descriptions, int index)
{
    switch (type) {
    case rtData:
        return formatCellValue(haveData ? value : 0.0, format);
    case rtStrings:
        return (index >= 0 && index < descriptions.size()) ? descriptions[index] : QString();
    case rtNone:
    default:
        return QString();
    }
}

}  // namespace gridlayout
