// The liquid-injection screen over the real data module, for this screen's
// tests. It builds on the configuration screen's fixture, whose settings
// folder, default edition, fake clock, dialogs, main window and data module it
// uses; `m_form` here is the liquid-injection screen (the vehicle screen's
// stays empty). The screen either stands alone, not shown and without an ECU
// (makeScreen), or is shown at 1024 x 745 over the simulated ECU with its live
// tick left to the test (openScreen, or connectEcu and showScreen with the
// test's own steps between them). An edition of the test's own (extra
// features, an edition code) can stand in for the default one: bindEdition.
//
//   class LiqTest : public QObject, protected liqtest::LiqScreenFixture<> { ... };
//   void LiqTest::initTestCase() { const QString why = prepare(); QVERIFY2(why.isEmpty(), qPrintable(why)); }
//   void LiqTest::init() { const QString why = openScreen(); QVERIFY2(why.isEmpty(), qPrintable(why)); }
//   void LiqTest::cleanup() { closeScreen(); }
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtTest>
#include <cstdint>
#include <memory>

#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "FormConfigFixture.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"
#include "iodata.h"

namespace liqtest {

// The data module with the identification's model set by the test.
class TLiqDataModule : public TStreamDati {
public:
    using TStreamDati::TStreamDati;
    void setModel(int model) { EcuIdentification.modelCode = uint8_t(model); }
};

// The answers of an edition of the test's own: the default edition's, with
// the features of some masks enabled on top and, when given, another edition
// code. The library's getters are plain functions: one such edition at a time.
struct TBoundEdition {
    static inline QList<QByteArray> enabledCodes;
    static inline PersGetPersDataFn realData = nullptr;
    static inline uint16_t editionCode = 0;

    static int32_t PERS_CALL data(const char *code)
    {
        if (code && enabledCodes.contains(QByteArray(code)))
            return 1;
        return realData ? realData(code) : 0;
    }
    static uint16_t PERS_CALL subCode() { return editionCode; }
};

template <class DialogService = qev::ScriptedDialogs>
class LiqScreenFixture : protected qevtest::FormConfigFixture<TLiqDataModule, DialogService> {
    using Base = qevtest::FormConfigFixture<TLiqDataModule, DialogService>;

protected:
    LiqScreenFixture() = default;
    ~LiqScreenFixture() { dropScreen(); }

    using Base::m_clock;
    using Base::m_dialogs;
    using Base::m_dm;
    using Base::m_main;
    using Base::m_pers;
    using Base::m_settings;

    // The default edition, with HOME in the temporary folder too; empty when
    // ready, else what went wrong.
    QString prepare()
    {
        const QString why = Base::prepareEdition();
        qputenv("HOME", m_settings.path().toUtf8());
        return why;
    }

    // Binds m_bound as the default edition plus the features of `masks`,
    // answering `code` as its edition code (< 0: the default edition's own).
    // No data module may be open over m_bound.
    bool bindEdition(const QList<uint32_t> &masks, int code = -1)
    {
        TPersGetters getters = m_pers.getters();
        TBoundEdition::realData = getters.GetPersData;
        TBoundEdition::enabledCodes.clear();
        for (uint32_t mask : masks)
            TBoundEdition::enabledCodes << m_pers.persCode(mask);
        getters.GetPersData = TBoundEdition::data;
        if (code >= 0) {
            TBoundEdition::editionCode = uint16_t(code);
            getters.GetSubCliCode = TBoundEdition::subCode;
        }
        if (!m_bound.bind(getters))
            return false;
        m_bound.InitPers();
        m_bound.InitPersonalisation();
        return true;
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
    QString connectEcu(int model = 99, TPersonalisation *edition = nullptr)
    {
        openDataModule(edition);
        if (!m_ecu.attach(m_dm->QevConnection()->Link(), false))
            return m_ecu.errorString();
        m_ecu.useClock(&m_clock);
        if (!m_ecu.setSwitch("model", QString::number(model)))
            return m_ecu.errorString();
        if (!m_ecu.link()->Connect())
            return QStringLiteral("the simulated ECU did not connect");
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
        return QString();
    }

    // connectEcu, then showScreen.
    QString openScreen(int model = 99, TPersonalisation *edition = nullptr)
    {
        const QString why = connectEcu(model, edition);
        return why.isEmpty() ? showScreen() : why;
    }

    // The screen closed (when shown) and gone first, as it holds the data
    // module's items; then the ECU, then the data module.
    void closeScreen()
    {
        if (m_form && m_form->isVisible())
            m_form->close();
        dropScreen();
    }

    TPersonalisation m_bound;  // bindEdition's edition
    qevtest::SimulatedEcu m_ecu;
    std::unique_ptr<TFormConfigLiqInj> m_form;

private:
    void dropScreen()
    {
        m_form.reset();
        m_ecu.release();
        m_dm.reset();
    }
    void openDataModule(TPersonalisation *edition)
    {
        m_dialogs = DialogService();
        m_dm = std::make_unique<TLiqDataModule>(edition ? *edition : m_pers, &m_clock, &m_dialogs, &m_main);
    }
};

}  // namespace liqtest
