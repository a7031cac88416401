// The connection component: loads the communication library, checks its
// version, owns its link object and the one lock that guards calls into it.
#pragma once

#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <functional>
#include <memory>

#include "EcuLink.h"
#include "WatchedLink.h"

class QLibrary;

namespace qev {
class IDialogService;
}

class TQevConnection : public QObject {
    Q_OBJECT
public:
    explicit TQevConnection(QObject *owner = nullptr);
    ~TQevConnection() override;

    bool AutoLoadLibrary() const { return m_autoLoadLibrary; }
    void SetAutoLoadLibrary(bool v) { m_autoLoadLibrary = v; }
    const QString &DllName() const { return m_dllName; }
    // Ignored while the library is loaded.
    void SetDllName(const QString &name);

    // Loads the library and creates the link object; true at once when loaded.
    // The failure box is shown once; later attempts retry quietly.
    bool LoadDll();
    // What data items call before each library access: loads on first use,
    // but does not retry (nor show the box again) after a failed attempt;
    // an explicit LoadDll() retries.
    bool EnsureLoaded();
    // Closes the link (Disconnect when connected, else Shutdown), destroys the
    // link object through the library and unloads it, under the lock.
    void UnloadDll();
    bool CheckDllVersion();
    // Takes a link object that no loaded library made (a test's fake, or the
    // simulation linked in statically); `destroy` frees it at unload (may be null).
    void AttachLink(ecu::EcuLink *link, DestroyClassInstanceFn destroy);

    bool IsLoaded() const { return m_loaded; }
    // Null until loaded. Every caller gets the same link object, which hands
    // each call on to the library's and reports a call that found the link
    // gone (see SetLinkLostHandler).
    ecu::EcuLink *Link() const;
    // Runs after any call that talks to the ECU, made while the link was up,
    // failed and left the link down, whoever made it (WatchedLink.h).
    void SetLinkLostHandler(std::function<void()> handler);
    // While `hold` answers true, a write on a link that is down fails instead
    // of being kept as an offline write (WatchedLink.h).
    void SetWriteHold(std::function<bool()> hold);
    // Runs after every write through the link object that failed.
    void SetWriteFailedHandler(std::function<void()> handler);
    // Runs after every write that the library kept as an offline write.
    void SetOfflineWriteHandler(std::function<void()> handler);
    // Which ECU the link talks to and which state of it (WatchedLink.h).
    const TEcuToken &EcuToken() const { return m_watched->Token(); }
    void SetIdentityDescriptor(uint32_t descriptor) { m_watched->SetIdentityDescriptor(descriptor); }
    void SetTokenChangedHandler(std::function<void(const TEcuToken &before, bool writeTaken)> handler)
    {
        m_watched->SetOnTokenChanged(std::move(handler));
    }
    // The ECU changed what it holds at the program's request (a calibration).
    void NoteEcuChanged() { m_watched->NoteEcuChanged(); }
    // Which ECU every write is meant for (WatchedLink.h).
    void SetAddressee(std::function<TEcuAddress()> addressee) { m_watched->SetAddressee(std::move(addressee)); }

    // The lock (recursive: a conversion may call the link again while held).
    void Acquire() { m_lock.lock(); }
    void Release() { m_lock.unlock(); }
    QRecursiveMutex &Lock() { return m_lock; }

    // Where the failure box goes; without one it is only logged.
    void SetDialogs(qev::IDialogService *dialogs) { m_dialogs = dialogs; }
    // Why the last load failed (empty after success).
    const QString &ErrorString() const { return m_error; }

    static QString failureText() { return QStringLiteral("SER dll not found or out of date!"); }

private:
    void failLoad(const QString &why);
    // Forgets the link object and the entry points and unloads the library.
    void releaseLibrary();

    ecu::EcuLink *m_link = nullptr;
    std::unique_ptr<TWatchedLink> m_watched;  // hands every call on to m_link
    bool m_autoLoadLibrary = false;
    QString m_dllName;
    bool m_loaded = false;
    bool m_failed = false;       // the last attempt failed
    bool m_boxShown = false;     // the failure box was shown
    CreateClassInstanceFn m_create = nullptr;
    DestroyClassInstanceFn m_destroy = nullptr;
    GetDllVersionFn m_version = nullptr;
    std::unique_ptr<QLibrary> m_library;
    QRecursiveMutex m_lock;
    qev::IDialogService *m_dialogs = nullptr;
    QString m_error;
};

// Holds the connection's lock for a scope.
class TConnectionLock {
public:
    explicit TConnectionLock(TQevConnection *c) : m_c(c)
    {
        if (m_c)
            m_c->Acquire();
    }
    ~TConnectionLock()
    {
        if (m_c)
            m_c->Release();
    }
    TConnectionLock(const TConnectionLock &) = delete;
    TConnectionLock &operator=(const TConnectionLock &) = delete;

private:
    TQevConnection *m_c;
};
