/*
 * Brings up the link object in steps (library, entry points, version, creation) and hands it to
 * callers only through the one m_watched wrapper. A failed step goes through failLoad, which
 * undoes the earlier ones and makes EnsureLoaded give up until an explicit LoadDll or AttachLink
 * succeeds. UnloadDll closes and destroys the link under the lock before it releases the library.
 */
#include "QevConnection.h"

#include <QLibrary>

#include "Dialogs.h"
#include "LibraryLoader.h"
#include "Logging.h"
#include "WatchedLink.h"

TQevConnection::TQevConnection(QObject *owner) : QObject(owner), m_watched(std::make_unique<TWatchedLink>()) {}

TQevConnection::~TQevConnection()
{
    if (m_loaded)
        UnloadDll();
}

ecu::EcuLink *TQevConnection::Link() const { return m_link ? m_watched.get() : nullptr; }

void TQevConnection::SetLinkLostHandler(std::function<void()> handler) { m_watched->SetOnLost(std::move(handler)); }

void TQevConnection::SetOfflineWriteHandler(std::function<void()> handler)
{
    m_watched->SetOnOfflineWrite(std::move(handler));
}

void TQevConnection::SetWriteHold(std::function<bool()> hold) { m_watched->SetWriteHold(std::move(hold)); }

void TQevConnection::SetWriteFailedHandler(std::function<void()> handler)
{
    m_watched->SetOnWriteFailed(std::move(handler));
}

void TQevConnection::SetDllName(const QString &name)
{
    if (!m_loaded)
        m_dllName = name;
}

bool TQevConnection::CheckDllVersion()
{
    if (!m_version)
        return false;
    // Major version 4 of SerQevDL.dll is refused, while under another name major version 1 is
    // enough.
    const uint32_t required = (m_dllName == QLatin1String("SerQevDL.dll")) ? 5u : 1u;
    ecu::DllVersion v;
    if (!m_version(&v))
        return false;
    return v.major >= required;
}

void TQevConnection::releaseLibrary()
{
    m_link = nullptr;
    m_watched->SetInner(nullptr);
    // Pointers resolved from the library would dangle after the unload below.
    m_create = nullptr;
    m_destroy = nullptr;
    m_version = nullptr;
    if (m_library) {
        m_library->unload();
        m_library.reset();
    }
}

void TQevConnection::failLoad(const QString &why)
{
    // `why` outlives the QLibrary deleted here, since errorString() returned a QString of its own.
    releaseLibrary();
    m_failed = true;
    m_error = why;
    qCWarning(lcLink) << "communication library" << m_dllName << "not loaded:" << why;
    if (!m_boxShown) {
        // Set even without a dialog service and never cleared, so a connection shows at most one
        // box.
        m_boxShown = true;
        if (m_dialogs)
            m_dialogs->messageBox(failureText(), QStringLiteral("Connection"), qev::MsgIcon::Error, qev::BtnOk);
    }
}

bool TQevConnection::LoadDll()
{
    if (m_loaded)
        return true;
    // An unset name does not count as a failed attempt: EnsureLoaded tries again once SetDllName
    // has given one.
    if (m_dllName.isEmpty())
        return false;

    m_library = qev::LibraryLoader::libraryFor(m_dllName);
    if (!m_library->load()) {
        failLoad(m_library->errorString());
        return false;
    }
    m_create = reinterpret_cast<CreateClassInstanceFn>(m_library->resolve("_CreateClassInstance"));
    m_destroy = reinterpret_cast<DestroyClassInstanceFn>(m_library->resolve("_DestroyClassInstance"));
    m_version = reinterpret_cast<GetDllVersionFn>(m_library->resolve("_GetDLLVersion"));
    if (!m_create || !m_destroy || !m_version) {
        failLoad(QStringLiteral("an entry point is missing"));
        return false;
    }
    if (!CheckDllVersion()) {
        failLoad(QStringLiteral("version out of date"));
        return false;
    }
    m_link = m_create();
    if (!m_link) {
        failLoad(QStringLiteral("no link object"));
        return false;
    }
    m_watched->SetInner(m_link);
    m_loaded = true;
    m_failed = false;
    m_error.clear();
    return true;
}

bool TQevConnection::EnsureLoaded()
{
    if (m_loaded)
        return true;
    if (m_failed)
        return false;
    return LoadDll();
}

void TQevConnection::AttachLink(ecu::EcuLink *link, DestroyClassInstanceFn destroy)
{
    // A link passed in while another is loaded is not taken over, and `destroy` is not kept for
    // it.
    if (m_loaded || !link)
        return;
    m_link = link;
    m_watched->SetInner(link);
    m_destroy = destroy;
    m_loaded = true;
    m_failed = false;
    m_error.clear();
}

void TQevConnection::UnloadDll()
{
    if (!m_loaded)
        return;
    TConnectionLock lock(this);
    if (m_link->IsConnected())
        m_link->Disconnect();
    else
        m_link->Shutdown();
    // Has to run before releaseLibrary(), because a destroy function resolved from the library is
    // gone after the unload.
    if (m_destroy)
        m_destroy(m_link);
    releaseLibrary();
    // m_failed is still false from the successful load, so the next EnsureLoaded loads the library
    // again.
    m_loaded = false;
}
