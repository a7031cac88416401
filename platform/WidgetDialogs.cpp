#include "WidgetDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "DialogFilters.h"

namespace qev {

int WidgetDialogs::messageBox(const QString &text, const QString &caption, MsgIcon icon, int buttons)
{
    return messageBoxWithDefault(text, caption, icon, buttons, 0);
}

int WidgetDialogs::messageBoxWithDefault(const QString &text, const QString &caption, MsgIcon icon, int buttons,
                                         int defaultButton)
{
    static const struct {
        int ours;
        QMessageBox::StandardButton qt;
    } map[] = {{BtnOk, QMessageBox::Ok},       {BtnCancel, QMessageBox::Cancel}, {BtnYes, QMessageBox::Yes},
               {BtnNo, QMessageBox::No},       {BtnAbort, QMessageBox::Abort},   {BtnRetry, QMessageBox::Retry},
               {BtnIgnore, QMessageBox::Ignore}};
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    QMessageBox::StandardButtons qtButtons;
    for (const auto &m : map)
        if (buttons & m.ours)
            qtButtons |= m.qt;
    box.setStandardButtons(qtButtons ? qtButtons : QMessageBox::Ok);
    for (const auto &m : map)
        if (defaultButton == m.ours && (buttons & m.ours))
            box.setDefaultButton(m.qt);
    const int answer = box.exec();
    for (const auto &m : map)
        if (answer == m.qt)
            return m.ours;
    return (buttons & BtnCancel) ? BtnCancel : BtnOk;
}

QString WidgetDialogs::openFileName(const QString &caption, const QString &folder, const QString &filter,
                                    int filterIndex)
{
    const QStringList filters = nameFilters(filter);
    QString selected = filterIndex >= 1 && filterIndex <= filters.size() ? filters[filterIndex - 1] : QString();
    // An existing folder, with an empty name.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dialogStart(folder, false).folder,
                                        filters.join(QStringLiteral(";;")), &selected);
}

QString WidgetDialogs::saveFileName(const QString &caption, const QString &folder, const QString &filter)
{
    const DialogStart start = dialogStart(folder, true);
    QFileDialog dialog(QApplication::activeWindow(), caption, start.folder,
                       nameFilters(filter).join(QStringLiteral(";;")));
    if (!start.name.isEmpty())
        dialog.selectFile(start.name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension takes the filter's: the dialog adds
    // it itself, before it asks about replacing an existing file, so it asks
    // about the file that will be written.
    dialog.setDefaultSuffix(defaultSaveSuffix(filter));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void WidgetDialogs::setBusyCursor(bool busy)
{
    if (busy) {
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0 && --m_busyDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace qev
