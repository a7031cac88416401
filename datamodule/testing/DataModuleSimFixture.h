// QtTest fixture of the tests over a connected data module (the live
// screens, the service dialog, the firmware restore): the default edition with
// the settings and HOME in a temporary folder (never the user's), and per
// test a data module on a fake clock with scripted dialogs, talking to the
// simulated ECU, identified, with the values the connection's read of the
// configuration brings into the image. A test class derives from it beside
// QObject:
//
//   class DiagnosiTest : public QObject, protected qevtest::DataModuleSimFixture { ... };
//   void DiagnosiTest::initTestCase() { const QString why = prepareLiveEdition(); QVERIFY2(why.isEmpty(), qPrintable(why)); }
//   void DiagnosiTest::init() { const QString why = openDataModule({{3, 0}, {21, 0}}); QVERIFY2(...); }
//   void DiagnosiTest::cleanup() { m_form.reset(); closeDataModule(); }
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <utility>

#include "Clock.h"
#include "ConnectedByConnect.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "ForwardingLink.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"
#include "iodata.h"

namespace qevtest {

class DataModuleSimFixture {
protected:
    // How the data module reaches the simulated ECU.
    enum class TLinkRoute {
        Straight,   // the data module's own link is the simulated ECU's
        Forwarded,  // through m_link, which records the commands sent
    };

    DataModuleSimFixture() = default;
    ~DataModuleSimFixture()
    {
        closeDataModule();
        qev::LibraryLoader::setSearchFolder(QString());
    }
    DataModuleSimFixture(const DataModuleSimFixture &) = delete;
    DataModuleSimFixture &operator=(const DataModuleSimFixture &) = delete;

    // Loads the edition; empty when ready, else what went wrong.
    QString prepareLiveEdition()
    {
        const QString why = prepareEdition(m_settings, m_pers);
        if (why.isEmpty())
            qputenv("HOME", m_settings.path().toUtf8());
        return why;
    }

    // A new data module over the reset and connected simulated ECU, which
    // takes its time from m_clock; empty when ready, else what went wrong.
    QString attachDataModule(TLinkRoute route = TLinkRoute::Straight)
    {
        closeDataModule();
        m_dm = std::make_unique<TStreamDati>(m_pers, &m_clock, &m_dialogs, nullptr);
        if (route == TLinkRoute::Forwarded) {
            m_dm->QevConnection()->UnloadDll();
            if (!m_ecu.load())
                return m_ecu.errorString();
            m_link = std::make_unique<ForwardingLink>(m_ecu.link());
            m_dm->QevConnection()->AttachLink(m_link.get(), nullptr);
        } else if (!m_ecu.attach(m_dm->QevConnection()->Link())) {
            return m_ecu.errorString();
        }
        m_ecu.useClock(&m_clock);
        connectedAsByTheConnect(*m_dm);
        return {};
    }

    // attachDataModule, then the ECU identified and its values of `fromEcu`
    // (code, index) in the image.
    QString openDataModule(std::initializer_list<std::pair<int, int>> fromEcu,
                           TLinkRoute route = TLinkRoute::Straight)
    {
        if (const QString why = attachDataModule(route); !why.isEmpty())
            return why;
        if (!m_dm->IdentifyEcu())
            return QStringLiteral("the simulated ECU was not identified");
        for (const auto &[code, index] : fromEcu)
            if (!m_dm->SetRawValue(code, index, m_ecu.peek(code, index)))
                return QStringLiteral("parameter %1[%2] was not taken from the ECU").arg(code).arg(index);
        return {};
    }

    // The data module and the link go (the screen under test first).
    void closeDataModule()
    {
        if (m_link) {
            m_dm.reset();  // it talks to m_link, which talks to the ECU's library
            m_link.reset();
            m_ecu.release();
        } else {
            m_ecu.release();  // the ECU's link belongs to the data module
            m_dm.reset();
        }
    }

    QTemporaryDir m_settings;
    TPersonalisation m_pers;
    qev::FakeClock m_clock;
    qev::ScriptedDialogs m_dialogs;
    std::unique_ptr<TStreamDati> m_dm;
    qevtest::SimulatedEcu m_ecu;
    std::unique_ptr<ForwardingLink> m_link;
};

}  // namespace qevtest
