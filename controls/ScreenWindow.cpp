/*
 * Zooms and places screens, minimises the program's windows together, and keeps the keyboard focus
 * from getting lost between windows. The focus part is one object that filters the application's
 * events: showing a window records which one was active, focus changes record the last control of
 * each window, and hiding a window hands activation back to its recorded opener. The hand-back is
 * queued to the event loop, so its conditions are tested again when it runs.
 */
#include "ScreenWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "QevRegistryData.h"
#include "ScaleControls.h"

namespace screenwindow {

int StoredZoom(const TQevRegistryData *registry)
{
    return registry ? ClampZoom(registry->GetInteger(QStringLiteral("Zoom"))) : 100;
}

bool ZoomScreen(QWidget *screen, int storedZoom)
{
    return qev::ZoomWindow(screen, storedZoom, &ControlZoomKinds());
}

void ApplyZoomAndPlace(QWidget *screen, int storedZoom)
{
    ZoomScreen(screen, storedZoom);
    qev::PlaceInWorkArea(screen);
}

void MinimizeApplication()
{
    // Minimising a window can send events whose handlers call this function again; the flag makes
    // such a nested call return at once.
    static bool minimizing = false;
    if (minimizing)
        return;
    minimizing = true;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Hidden windows are left out because showMinimized would make them visible.
        if (w->isVisible() && !w->isMinimized())
            w->showMinimized();
    }
    minimizing = false;
}

namespace {

// Per window: the window active when it opened, and its own control that
// last had the focus.
struct TWindowKeys {
    // Guarded pointers: each turns null when its widget is destroyed, which entry uses to drop
    // dead records.
    QPointer<QWidget> window;
    QPointer<QWidget> opener;
    QPointer<QWidget> lastFocus;
};

class TKeysReturn : public QObject {
public:
    explicit TKeysReturn(QApplication *app) : QObject(app)
    {
        setObjectName(QStringLiteral("KeysReturn"));
        connect(app, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            // A null `now` means no widget has the focus any more; the recorded control is kept,
            // since refocus will need it.
            if (now)
                entry(now->window()).lastFocus = now;
        });
        app->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::EnabledChange && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->isWindow() && w->isEnabled())
                refocus(w);
            return false;
        }
        // Spontaneous events come from the window system, not from the program showing or hiding a
        // window, so they must not change the opener.
        if ((e->type() != QEvent::Show && e->type() != QEvent::Hide) || e->spontaneous() || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        // A menu or tooltip is no screen: counting it in m_shown would cancel a hand-back that is
        // waiting.
        if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            return false;
        if (e->type() == QEvent::Show) {
            ++m_shown;
            QWidget *active = QApplication::activeWindow();
            // A window already active when shown records no opener, so hiding it moves nothing.
            entry(w).opener = active != w ? active : nullptr;
        } else if (QWidget *opener = entry(w).opener) {
            // Once the closing window has gone; a window that closes and
            // opens another in its place leaves the keys with that one.
            QTimer::singleShot(0, this, [this, closed = QPointer<QWidget>(w), opener = QPointer<QWidget>(opener),
                                         shown = m_shown] {
                // If 7 windows had been shown at the hide and one more opens before this runs, the
                // count is 8 and the opener is left alone.
                if (m_shown == shown)
                    giveBack(closed, opener);
            });
        }
        return false;
    }

private:
    // Finds or adds the record of a window, first dropping those of destroyed windows. Use the
    // reference at once: the next call may erase or add records and so move them.
    TWindowKeys &entry(QWidget *window)
    {
        std::erase_if(m_windows, [](const TWindowKeys &k) { return !k.window; });
        for (TWindowKeys &k : m_windows)
            if (k.window == window)
                return k;
        m_windows.push_back({window, nullptr, nullptr});
        return m_windows.back();
    }

    void giveBack(QWidget *closed, QWidget *opener)
    {
        // `closed` is null when the window was deleted on closing, which still counts as gone; one
        // that is visible again cancels the hand-back.
        if (!opener || !opener->isVisible() || !opener->isEnabled() || (closed && closed->isVisible()))
            return;
        QWidget *active = QApplication::activeWindow();
        if (active && active != opener && active != closed && active->isVisible())
            return;
        // The control is chosen while the opener is still inactive; activating the window then
        // gives it the keys.
        refocus(opener);
        opener->activateWindow();
    }

    // A window without a focused control (disabling it took the focus from
    // them) gets back the one that last had it.
    void refocus(QWidget *window)
    {
        if (window->focusWidget())
            return;
        QWidget *last = entry(window).lastFocus;
        // Only a control that the Tab key can reach is given the focus back.
        if (last && last->isVisible() && last->isEnabled() && (last->focusPolicy() & Qt::TabFocus))
            last->setFocus(Qt::ActiveWindowFocusReason);
    }

    std::vector<TWindowKeys> m_windows;
    quint64 m_shown = 0;  // windows shown so far
};

}  // namespace

// Needs an existing QApplication, else it does nothing. The object's name marks it as installed,
// so a second call adds no second filter.
void ReturnKeysToOpener()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || app->findChild<QObject *>(QStringLiteral("KeysReturn"), Qt::FindDirectChildrenOnly))
        return;
    new TKeysReturn(app);
}

}  // namespace screenwindow
