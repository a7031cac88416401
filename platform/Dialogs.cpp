#include "Dialogs.h"

namespace qev {

int ScriptedDialogs::messageBox(const QString &text, const QString &caption, MsgIcon icon, int buttons)
{
    boxes.append({text, caption, icon, buttons});
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (buttons & BtnOk)
        return BtnOk;
    if (buttons & BtnYes)
        return BtnYes;
    for (int b = 1; b <= BtnIgnore; b <<= 1)
        if (buttons & b)
            return b;
    return BtnOk;
}

QString ScriptedDialogs::openFileName(const QString &caption, const QString &, const QString &)
{
    fileDialogs.append(caption);
    return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return openFileName(caption, folder, filter);
}

}  // namespace qev
