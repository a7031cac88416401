/*
 * Runs a callback for a plain Escape pressed inside a given window, before the widget it is meant
 * for sees the key. The filter object sits on the application, so it must narrow the events down
 * to its own window; as a child of that window it is deleted with it.
 */
#include "EscapePreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace qev {

namespace {
namespace escapepreview {

constexpr const char *kObjectName = "EscapePreview";

class TEscapePreview : public QObject {
public:
    TEscapePreview(QWidget *window, std::function<void()> onEscape)
        : QObject(window), m_window(window), m_onEscape(std::move(onEscape))
    {
        setObjectName(QString::fromLatin1(kObjectName));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is no held modifier, so it is masked out; Shift+Escape, for one, still
        // reaches the widget.
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!m_window || !m_window->isVisible() || widget->window() != m_window)
            return false;
        if (m_onEscape)
            m_onEscape();
        return true;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_onEscape;
};

}  // namespace escapepreview
}  // namespace

void InstallEscapePreview(QWidget *window, std::function<void()> onEscape)
{
    // The object name marks a window that already has its filter.
    if (!window || window->findChild<QObject *>(QString::fromLatin1(escapepreview::kObjectName), Qt::FindDirectChildrenOnly))
        return;
    new escapepreview::TEscapePreview(window, std::move(onEscape));
}

}  // namespace qev
