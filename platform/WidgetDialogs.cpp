#include "WidgetDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>
#include <optional>

#include "DialogFilters.h"

namespace qev {

namespace {

bool isBox(const QWidget *w) { return qobject_cast<const QMessageBox *>(w) || qobject_cast<const QFileDialog *>(w); }

// A window that can have the keys: shown, neither a box nor a popup.
bool keyWindow(const QWidget *w)
{
    return w && w->isWindow() && w->isVisible() && !isBox(w) && w->windowType() != Qt::Popup &&
           w->windowType() != Qt::ToolTip;
}

// The window that last had the keys, other than a box: right after a box
// closes no window has them until the window system gives them back, and a
// second box asked then must know where they were.
class TKeysWindow : public QObject {
public:
    explicit TKeysWindow(QApplication *app) : QObject(app)
    {
        remember(QApplication::activeWindow());
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (focus && w->windowHandle() == focus)
                    remember(w);
        });
    }
    QWidget *last() const { return m_last; }

private:
    void remember(QWidget *w)
    {
        if (keyWindow(w))
            m_last = w;
    }

    QPointer<QWidget> m_last;
};

QWidget *lastKeyWindow()
{
    static QPointer<TKeysWindow> keys;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!keys && app)
        keys = new TKeysWindow(app);
    return keys ? keys->last() : nullptr;
}

// `w` or a window that `w` stands on.
bool ownedBy(const QWidget *w, const QWidget *window)
{
    for (; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w == window)
            return true;
    return false;
}

// One box or file dialog: the window it opens over (`owner`), and, once it
// has closed, the keys given back to the window and the control that had
// them when it opened.
class TBoxKeys {
public:
    explicit TBoxKeys(QObject *asker)
    {
        // A box asked while another is up gives the keys back to that one.
        QWidget *keys = QApplication::activeWindow();
        const bool overBox = keys && isBox(keys) && keys->isVisible();
        if (!overBox && !keyWindow(keys))
            keys = lastKeyWindow();
        if (!overBox && !keyWindow(keys)) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            const auto shown = std::find_if(windows.begin(), windows.end(), keyWindow);
            keys = shown != windows.end() ? *shown : nullptr;
        }
        m_keys = keys;
        m_focus = keys ? keys->focusWidget() : nullptr;
        // The asking window, unless the keys are in a window of its own (a
        // dialog it opened): the box stands over that one.
        QWidget *asking = qobject_cast<QWidget *>(asker);
        asking = asking ? asking->window() : nullptr;
        m_owner = keyWindow(asking) && !ownedBy(keys, asking) ? asking : keys;
    }
    ~TBoxKeys()
    {
        QWidget *keys = m_keys;
        if (!keys || !keys->isVisible() || !keys->isEnabled())
            return;
        // Another window that took the keys meanwhile keeps them.
        QWidget *active = QApplication::activeWindow();
        if (active && active != keys && active != m_owner && active->isVisible())
            return;
        QWidget *focus = m_focus;
        if (focus && focus->window() == keys && focus->isVisible() && focus->isEnabled())
            focus->setFocus(Qt::ActiveWindowFocusReason);
        keys->activateWindow();
    }
    TBoxKeys(const TBoxKeys &) = delete;
    TBoxKeys &operator=(const TBoxKeys &) = delete;

    QWidget *owner() const { return m_owner; }

private:
    QPointer<QWidget> m_keys, m_focus, m_owner;
};

std::optional<QLocale> &dialogLocale()
{
    static std::optional<QLocale> locale;
    return locale;
}

// The comment of a MIME type (what a file list calls its type) in the
// language of `locale`. QMimeType::comment() speaks the default locale's
// language only, and the program's language is not that: the text comes
// from the type's description the MIME database keeps beside its cache, in
// the first of the locale's languages it has, else the untranslated one;
// without the description, QMimeType's own.
QString mimeComment(const QMimeType &type, const QLocale &locale)
{
    const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("mime/") + type.name() + QStringLiteral(".xml"));
    QFile description(file);
    if (file.isEmpty() || !description.open(QIODevice::ReadOnly))
        return type.comment();
    QHash<QString, QString> comments;  // by language, "" for the untranslated one
    QXmlStreamReader xml(&description);
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("mime-type"))
            break;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("comment")) {
                const QString language = xml.attributes().value(QLatin1String("xml:lang")).toString();
                comments.insert(language, xml.readElementText());
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    for (QString language : locale.uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        for (const QString &tried : {language, language.section(QLatin1Char('_'), 0, 0)})
            if (!comments.value(tried).isEmpty())
                return comments.value(tried);
    }
    return comments.value(QString(), type.comment());
}

// The file list's details in the dialog's language: the list itself writes
// sizes and dates in the system's, a file's type in the default locale's, and
// a folder's in a context of Qt's texts its translations may lack.
class TDialogDetails : public QIdentityProxyModel {
public:
    static constexpr int SizeColumn = 1, TypeColumn = 2, DateColumn = 3;
    TDialogDetails(const QLocale &locale, QObject *parent) : QIdentityProxyModel(parent), m_locale(locale) {}
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files || role != Qt::DisplayRole)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case SizeColumn:
            if (!files->isDir(source))
                return m_locale.formattedDataSize(files->size(source));
            break;
        case TypeColumn:
            if (const QString type = typeOf(files->fileInfo(source)); !type.isEmpty())
                return type;
            break;
        case DateColumn:
            return m_locale.toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Empty where the list's own text stands (a drive, anything else).
    QString typeOf(const QFileInfo &info) const
    {
        if (info.isFile()) {
            // Once a file: its type may take a look inside it.
            auto known = m_fileTypes.constFind(info.absoluteFilePath());
            if (known == m_fileTypes.cend()) {
                const QMimeType type = m_mimeTypes.mimeTypeForFile(info);
                const QString comment = mimeComment(type, m_locale);
                known = m_fileTypes.insert(info.absoluteFilePath(), comment.isEmpty() ? type.name() : comment);
            }
            return *known;
        }
        if (info.isDir() && !info.isRoot()) {
            // Qt's translations may have the word only in the context the
            // file dialog used before the file model's own.
            const QString folder = QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
            return folder != QLatin1String("Folder") ? folder : QCoreApplication::translate("QFileDialog", "Folder");
        }
        return {};
    }

    QLocale m_locale;
    QMimeDatabase m_mimeTypes;
    mutable QHash<QString, QString> m_fileTypes;  // by path
};

// The width the detail view's name column keeps for a file name of about
// 32 characters, with its icon and the cell's margins.
int nameColumnWidth(const QTreeView *view)
{
    constexpr int kNameCharacters = 32;
    const int margins = 4 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 8;
    return view->fontMetrics().averageCharWidth() * kNameCharacters + view->iconSize().width() + margins;
}

// A file dialog in the program's language (its details too), its detail
// view's size, type and date columns as wide as what they show, the name
// taking the rest. When those columns widen (the folder listed, its details
// read) and leave the name less than a normal file name needs, the dialog
// grows by what the name lacks, as far as the screen allows; the user's own
// resizing is left alone.
void prepareFileDialog(QFileDialog *dialog)
{
    const QLocale locale = dialogLocale().value_or(QLocale());
    dialog->setLocale(locale);
    dialog->setProxyModel(new TDialogDetails(locale, dialog));
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView *header = view->header();
    header->setStretchLastSection(false);
    for (int c = 0; c < header->count(); ++c)
        header->setSectionResizeMode(c, c == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    // Checked once the columns have settled (one check for a burst of
    // changes, after the dialog's own layout has run).
    auto pending = std::make_shared<bool>(false);
    const QPointer<QFileDialog> guarded = dialog;
    QObject::connect(header, &QHeaderView::sectionResized, dialog, [=](int section, int, int) {
        if (section == 0 || *pending)
            return;
        *pending = true;
        QTimer::singleShot(0, dialog, [=] {
            *pending = false;
            const int lacking = nameColumnWidth(view) - header->sectionSize(0);
            if (!guarded || lacking <= 0)
                return;
            const QScreen *screen = guarded->screen() ? guarded->screen() : QGuiApplication::primaryScreen();
            const int room = screen ? screen->availableGeometry().width() - guarded->frameGeometry().width() : lacking;
            if (const int grow = std::min(lacking, room); grow > 0)
                guarded->resize(guarded->width() + grow, guarded->height());
        });
    });
}

// Shows a file dialog made on the heap (a dialog whose window goes while it
// is up goes with it) and deletes it: the file chosen, empty when cancelled.
QString execFileDialog(const QPointer<QFileDialog> &dialog)
{
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QString name = accepted && dialog ? dialog->selectedFiles().value(0) : QString();
    delete dialog.data();
    return name;
}

}  // namespace

void SetDialogLocale(const QLocale &locale) { dialogLocale() = locale; }

WidgetDialogs::WidgetDialogs() { lastKeyWindow(); }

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
    const TBoxKeys keys(owner());
    // On the heap: a box whose window goes while it is up goes with it.
    const QPointer<QMessageBox> box = new QMessageBox(keys.owner());
    box->setWindowTitle(caption);
    box->setText(text);
    switch (icon) {
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    QMessageBox::StandardButtons qtButtons;
    for (const auto &m : map)
        if (buttons & m.ours)
            qtButtons |= m.qt;
    box->setStandardButtons(qtButtons ? qtButtons : QMessageBox::Ok);
    for (const auto &m : map)
        if (defaultButton == m.ours && (buttons & m.ours))
            box->setDefaultButton(m.qt);
    const int answer = box->exec();
    delete box.data();
    for (const auto &m : map)
        if (answer == m.qt)
            return m.ours;
    return (buttons & BtnCancel) ? BtnCancel : BtnOk;
}

QString WidgetDialogs::openFileName(const QString &caption, const QString &folder, const QString &filter,
                                    int filterIndex)
{
    const QStringList filters = nameFilters(filter);
    const TBoxKeys keys(owner());
    // An existing folder, with an empty name.
    const QPointer<QFileDialog> dialog = new QFileDialog(keys.owner(), caption, dialogStart(folder, false).folder,
                                                         filters.join(QStringLiteral(";;")));
    prepareFileDialog(dialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog->selectNameFilter(filters[filterIndex - 1]);
    return execFileDialog(dialog);
}

QString WidgetDialogs::saveFileName(const QString &caption, const QString &folder, const QString &filter)
{
    const DialogStart start = dialogStart(folder, true);
    const TBoxKeys keys(owner());
    const QPointer<QFileDialog> dialog =
        new QFileDialog(keys.owner(), caption, start.folder, nameFilters(filter).join(QStringLiteral(";;")));
    prepareFileDialog(dialog);
    if (!start.name.isEmpty())
        dialog->selectFile(start.name);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension takes the filter's: the dialog adds
    // it itself, before it asks about replacing an existing file, so it asks
    // about the file that will be written.
    dialog->setDefaultSuffix(defaultSaveSuffix(filter));
    return execFileDialog(dialog);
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

bool WidgetDialogs::boxUp() const { return QApplication::activeModalWidget() != nullptr; }

}  // namespace qev
