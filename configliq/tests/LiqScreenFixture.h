// The liquid-injection screen over the real data module, for this screen's
// tests. It builds on the screens' shared fixture (ScreenFixture.h), whose
// settings folder and HOME, default edition, fake clock, dialogs, main window,
// data module (with the ECU model the test sets) and simulated ECU it uses;
// `m_form` here is the liquid-injection screen. The screen either stands alone, not shown and without an ECU
// (makeScreen), or is shown at 1024 x 745 over the simulated ECU with its live
// tick left to the test (openScreen, or connectEcu and showScreen with the
// test's own steps between them). An edition of the test's own (extra
// features, an edition code) can stand in for the default one: bindEdition.
// With `forwarded`, the fixture loads the ECU's library itself and the data
// module talks to it through m_link, which records the commands sent (the
// ECU restart is command 18).
//
//   class LiqTest : public QObject, protected liqtest::LiqScreenFixture<> { ... };
//   void LiqTest::initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
//   void LiqTest::init() { QEV_VERIFY_READY(openScreen()); }
//   void LiqTest::cleanup() { closeScreen(); }
#pragma once

#include <QApplication>
#include <QList>
#include <QString>
#include <QtTest>
#include <cstdint>
#include <memory>

#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "ScreenFixture.h"
#include "Personalisation.h"
#include "QevConnection.h"

namespace liqtest {

template <class DialogService = qev::ScriptedDialogs>
class LiqScreenFixture : protected qevtest::ScreenFixture<qevtest::TTestDataModule, DialogService> {
    using Base = qevtest::ScreenFixture<qevtest::TTestDataModule, DialogService>;

protected:
    LiqScreenFixture() = default;
    ~LiqScreenFixture()
    {
        m_form.reset();
        Base::closeDataModule();  // while m_bound is still there
    }

    using Base::m_clock;
    using Base::m_dialogs;
    using Base::m_dm;
    using Base::m_ecu;
    using Base::m_link;
    using Base::m_main;
    using Base::m_pers;
    using Base::m_settings;
    using Base::prepareEdition;

    // Binds m_bound as the default edition plus the features of `masks`,
    // answering `code` as its edition code (< 0: the default edition's own).
    // No data module may be open over m_bound.
    bool bindEdition(const QList<uint32_t> &masks, int code = -1)
    {
        return qevtest::TEditionOverride::bind(m_pers, m_bound, masks,
                                               code >= 0 ? uint16_t(code) : m_pers.GetSubCliCode());
    }

    // A data module over `edition` (null: the default one) whose
    // identification reads `model`, and the screen over it: not shown, no ECU
    // on the link.
    void makeScreen(int model = 99, TPersonalisation *edition = nullptr)
    {
        openDataModule(edition);
        m_dm->setModel(model);
        m_form = std::make_unique<TFormConfigLiqInj>(*m_dm, &m_dialogs);
    }

    // A data module over `edition` (null: the default one) with the simulated
    // ECU on its link as `model`, connected, nothing modified; empty when
    // ready, else what went wrong.
    QString connectEcu(int model = 99, TPersonalisation *edition = nullptr, bool forwarded = false)
    {
#ifdef QEV_BIN_DIR
        // The libraries from the build folder again: the fixture's own
        // library, released by the test before, took the folder with it.
        qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
#endif
        openDataModule(edition);
        // The ECU's model is set before it connects: it answers the
        // identification with it.
        if (forwarded) {
            m_dm->QevConnection()->UnloadDll();
            if (!m_ecu.load(false))
                return m_ecu.errorString();
            m_link = std::make_unique<qevtest::ForwardingLink>(m_ecu.link());
            m_dm->QevConnection()->AttachLink(m_link.get(), nullptr);
        } else if (!m_ecu.attach(m_dm->QevConnection()->Link(), false)) {
            return m_ecu.errorString();
        }
        m_ecu.useClock(&m_clock);
        if (!m_ecu.setSwitch("model", QString::number(model)))
            return m_ecu.errorString();
        if (!m_dm->QevConnection()->Link()->Connect())
            return QStringLiteral("the simulated ECU did not connect");
        qevtest::connectedAsByTheConnect(*m_dm);
        m_dm->setModel(model);
        m_dm->ClearModified();
        return QString();
    }

    // The screen over m_dm, translated, shown at 1024 x 745 and active, its
    // live tick stopped (the tests tick by hand); empty when ready.
    QString showScreen()
    {
        m_form = std::make_unique<TFormConfigLiqInj>(*m_dm, &m_dialogs);
        m_form->TranslateForm();
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            return QStringLiteral("the screen was not shown");
        // The offscreen screen is smaller than 1024 x 745, on which the
        // showing maximises the screen: back to the design's size.
        m_form->setWindowState(Qt::WindowNoState);
        m_form->resize(1024, 745);
        QApplication::setActiveWindow(m_form.get());
        m_form->TimerDati->stop();
        // A tick that ran while the window was being exposed has handed the
        // link back to the data module's refresh: off too, so that only the
        // test's own steps talk to the ECU.
        m_dm->SetTimerRefreshEnabled(false);
        return QString();
    }

    // connectEcu, then showScreen.
    QString openScreen(int model = 99, TPersonalisation *edition = nullptr, bool forwarded = false)
    {
        const QString why = connectEcu(model, edition, forwarded);
        return why.isEmpty() ? showScreen() : why;
    }

    // The screen closed (when shown) and gone first, as it holds the data
    // module's items; then the ECU, then the data module.
    void closeScreen()
    {
        if (m_form && m_form->isVisible())
            m_form->close();
        m_form.reset();
        Base::closeDataModule();
    }

    TPersonalisation m_bound;  // bindEdition's edition
    std::unique_ptr<TFormConfigLiqInj> m_form;

private:
    void openDataModule(TPersonalisation *edition)
    {
        m_dialogs = DialogService();
        m_dm = Base::makeDataModule(edition);
    }
};

}  // namespace liqtest
