/*
 * Answers dialogs from queues filled beforehand and translates filter strings and start locations
 * into the form file dialogs take. A scripted box is recorded, shown to whileUp and then answered.
 * A scripted save goes through the open path, then completes the name with the suffix that
 * defaultSaveSuffix draws from the first filter nameFilters returns.
 */
#include "Dialogs.h"

#include <QDir>
#include <QFileInfo>

#include "DialogFilters.h"

namespace qev {

int ScriptedDialogs::messageBox(const QString &text, const QString &caption, MsgIcon icon, int buttons)
{
    boxes.append({text, caption, icon, buttons});
    if (whileUp) {
        // A counter rather than a flag, so a box asked from inside whileUp does not end boxUp()
        // for the outer one.
        ++m_boxUp;
        whileUp(boxes.last());
        --m_boxUp;
    }
    // The queue is read after whileUp has run, so an answer queued there can still serve this box.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (buttons & BtnOk)
        return BtnOk;
    if (buttons & BtnYes)
        return BtnYes;
    // Tries the bits from the lowest up: Abort, Retry and Ignore together (112) give Abort (16).
    for (int b = 1; b <= BtnIgnore; b <<= 1)
        if (buttons & b)
            return b;
    return BtnOk;
}

int ScriptedDialogs::messageBoxWithDefault(const QString &text, const QString &caption, MsgIcon icon, int buttons,
                                           int defaultButton)
{
    // A default that is not among the buttons cannot be the answer, so such a box falls back on
    // the order in messageBox.
    if (!m_answers.isEmpty() || !(buttons & defaultButton)) {
        const int answer = messageBox(text, caption, icon, buttons);
        boxes.last().defaultButton = defaultButton;
        return answer;
    }
    boxes.append({text, caption, icon, buttons, defaultButton});
    if (whileUp) {
        ++m_boxUp;
        whileUp(boxes.last());
        --m_boxUp;
    }
    return defaultButton;
}

QString ScriptedDialogs::openFileName(const QString &caption, const QString &, const QString &filter, int filterIndex)
{
    fileDialogs.append(caption);
    lastFilter = filter;
    lastFilterIndex = filterIndex;
    return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &folder, const QString &filter)
{
    // A name without an extension takes the filter's, as the real dialog gives it.
    const QString defaultSuffix = defaultSaveSuffix(filter);
    QString name = openFileName(caption, folder, filter);
    // With "Text|*.txt", "data" becomes "data.txt" and "data.bin" stays; an empty name means
    // cancelled and must stay empty.
    if (!name.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + defaultSuffix;
    return name;
}

QString defaultSaveSuffix(const QString &filter)
{
    // "Text (*.a *.b)": the "a" of the first pattern; nothing for "*" or "*.*".
    const QString first = nameFilters(filter).value(0);
    // The last parenthesis opens the patterns, as a description may hold its own. Without one the
    // index is -1 and the whole text is taken as the pattern.
    const int open = first.lastIndexOf(QLatin1Char('('));
    const QString pattern = first.mid(open + 1).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(')')).trimmed();
    if (!pattern.startsWith(QStringLiteral("*.")))
        return QString();
    const QString suffix = pattern.mid(2);
    // A dot also disqualifies, so "*.tar.gz" gives no suffix.
    for (const QChar c : suffix)
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('.'))
            return QString();
    return suffix;
}

DialogStart dialogStart(const QString &location, bool forSave)
{
    DialogStart start;
    if (location.isEmpty())
        return start;
    const QFileInfo info(location);
    QString folder = location;
    const bool namesFolder = location.endsWith(QLatin1Char('/')) || location.endsWith(QLatin1Char('\\'));
    // The isDir test keeps an existing folder with a dot in its name, such as "v1.2", from being
    // split into folder and file name.
    if (forSave && !namesFolder && !info.isDir() && !info.suffix().isEmpty()) {
        start.name = info.fileName();
        folder = info.path();
    }
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        // A root is its own parent; without this stop a missing drive would loop forever.
        if (parent == path)
            break;
        path = parent;
    }
    start.folder = path;
    return start;
}

QStringList nameFilters(const QString &filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    // Description and pattern pairs; the patterns of one pair split by ';'.
    // A description without its pattern is left out.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << p.trimmed();
        // Patterns of blanks alone become empty only after trimming, too late for SkipEmptyParts.
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            continue;
        filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

}  // namespace qev
