// The vehicle configuration screen for its tests, on the screens' shared
// fixture (ScreenFixture.h: the data module, edition, settings and HOME in a
// temporary folder, fake clock, scripted dialogs, simulated ECU), and the
// screen shown at the design's 1024 x 745 for the mouse and keys when asked.
// A test class derives from it beside QObject and finds the members below.
//
// One screen for the whole class, no ECU:
//   class PagesTest : public QObject, protected qevtest::FormConfigFixture<> {
//       Q_OBJECT
//   private slots:
//       void initTestCase() { QEV_VERIFY_READY(openFormConfig()); }
// One screen for the whole class over the simulated ECU, shown and made
// ready for each test:
//       void initTestCase() { QEV_VERIFY_READY(openFormOverEcu()); }
//       void init() { QVERIFY(readyForm()); }
// A new screen for each test over the simulated ECU (model 55):
//   class PageTest : public QObject, protected qevtest::PageFixture { ... };
//       void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
//       void init() { QVERIFY2(openScreen(), qPrintable(m_ecu.errorString())); openPage(m_form->ButtonSensori); }
//       void cleanup() { closeScreen(); }
// Or the steps one by one, with the test's own between them:
//   prepareEdition(), openDataModule() (or makeDataModule() and attachEcu()),
//   openForm(), m_form->TranslateForm(), showForm(), activateForm().
// The fixture closes the screen, releases the ECU and forgets the library
// folder when the test object goes.
//
// Beyond ScreenFixture's interface:
//   members  m_form                                        the screen (null until opened)
//   steps    openDataModule openForm openFormConfig openFormOverEcu showForm
//            activateForm readyForm openScreen closeFormConfig closeScreen
//   handy    form showPage openPage tick loadBuiltInDefault buildSensorCurves
// PageFixture is the fixture with TTestDataModule and TCountingDialogs.
// Beside it: answerCellChange (the next cell-change dialog answered from the
// keyboard).
#pragma once

#include <QApplication>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "ButtonImage.h"
#include "CellChangeAnswer.h"
#include "ConfigS.h"
#include "ModMappa.h"
#include "ScreenFixture.h"
#include "TransferBlock.h"
#include "TransferEngine.h"

namespace qevtest {

// Answers the screen's next cell-change dialog (CellChangeAnswer.h).
inline void answerCellChange(TFormConfig &form, const QString &text, int modeKey = -1,
                             std::function<void(TFormModificaMappa *)> look = nullptr)
{
    answerCellDialog(form.CellChangeDialog, text, modeKey, std::move(look));
}

template <class DataModule = TStreamDati, class DialogService = qev::ScriptedDialogs>
class FormConfigFixture : public ScreenFixture<DataModule, DialogService> {
    using Base = ScreenFixture<DataModule, DialogService>;

protected:
    FormConfigFixture() = default;
    ~FormConfigFixture() { closeFormConfig(); }

    using Base::attachEcu;
    using Base::makeDataModule;
    using Base::prepareEdition;
    using Base::m_clock;
    using Base::m_dialogs;
    using Base::m_dm;
    using Base::m_ecu;
    using Base::m_link;
    using Base::m_main;
    using Base::m_pers;
    using Base::m_settings;

    // m_dm over `edition` (m_pers when null) and the simulated ECU, the ECU
    // model 55, its temperature curves built; false as attachEcu().
    // `forwarded`: the ECU's library loaded by the fixture and the data
    // module's link m_link, which hands every call on to it and records the
    // commands sent with their bytes.
    bool openDataModule(TPersonalisation *edition = nullptr, bool forwarded = false)
    {
        m_dm = makeDataModule(edition);
        if (forwarded) {
            m_dm->QevConnection()->UnloadDll();
            if (!m_ecu.load())
                return false;
            m_link = std::make_unique<qevtest::ForwardingLink>(m_ecu.link());
            m_dm->QevConnection()->AttachLink(m_link.get(), nullptr);
            m_ecu.useClock(&m_clock);
            qevtest::connectedAsByTheConnect(*m_dm);
        } else if (!attachEcu()) {
            return false;
        }
        m_dm->setModel(55);
        buildSensorCurves();
        return true;
    }

    // The gas and reducer temperature curves, built from the image as the
    // end of a configuration's reading builds them (the fixture's data
    // module reads none): the gas curve by parameter 134, the reducer curve
    // by general flag 10. Without them every temperature converts to raw 0.
    void buildSensorCurves()
    {
        m_dm->BuildGasTempCurve(m_dm->RawValue(134));
        m_dm->BuildReducerTempCurve(m_dm->GetGeneralFlag(10));
    }

    // The screen over m_dm.
    void openForm() { m_form = std::make_unique<TFormConfig>(*m_dm, &m_dialogs); }

    // The values of a real configuration: the screen's built-in default, as
    // the program loads it without an ECU.
    // The simulated ECU holds the same built-in default: the image loaded
    // stands as the ECU's, as after the connect's read.
    bool loadBuiltInDefault()
    {
        TTransferEngine engine(*m_dm);
        const bool loaded =
            engine.TransferConfiguration(TransferLoad, QString(), m_form->DefaultDataResourceId(), GroupAll, false);
        if (loaded && m_dm->QevConnection()->Link()->IsConnected())
            qevtest::connectedAsByTheConnect(*m_dm);
        return loaded;
    }

    // The edition, the data module (its temperature curves built) and the
    // screen; empty when ready.
    QString openFormConfig()
    {
        const QString why = prepareEdition();
        if (!why.isEmpty())
            return why;
        m_dm = makeDataModule();
        buildSensorCurves();
        openForm();
        return QString();
    }

    // The edition, the data module over the simulated ECU (the data module's
    // own model, its temperature curves built) and the screen translated, not
    // shown; empty when ready.
    QString openFormOverEcu()
    {
        const QString why = prepareEdition();
        if (!why.isEmpty())
            return why;
        m_dm = makeDataModule();
        if (!attachEcu())
            return m_ecu.errorString();
        buildSensorCurves();
        openForm();
        m_form->TranslateForm();
        return QString();
    }

    // Shows the screen at `size` (the design's 1024 x 745 unless told): the
    // offscreen screen is smaller, on which the showing maximises the screen,
    // so back to the size after it. The live tick stopped: the tests tick by
    // hand. False when the screen never showed.
    bool showForm(QSize size = QSize(1024, 745))
    {
        m_form->resize(size);
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            return false;
        m_form->setWindowState(Qt::WindowNoState);
        m_form->resize(size);
        QCoreApplication::processEvents();
        m_form->TimerDati->stop();
        return true;
    }

    // The screen the active window (what a window manager does on a click
    // into it, or after a dialog closed), the live tick stopped.
    bool activateForm()
    {
        m_form->activateWindow();
        QApplication::setActiveWindow(m_form.get());
        if (!QTest::qWaitForWindowActive(m_form.get()))
            return false;
        m_form->TimerDati->stop();
        return true;
    }

    // The class's one screen ready for the next test: shown the first time,
    // no live reads behind the test's back (the screen's tick and the data
    // module's own refresh off), the active window.
    bool readyForm()
    {
        if (!m_form->isVisible() && !showForm())
            return false;
        m_dm->SetTimerRefreshEnabled(false);
        return activateForm();
    }

    // openDataModule(edition), then the screen translated, shown and active
    // with no message boxes yet.
    bool openScreen(TPersonalisation *edition = nullptr, bool forwarded = false)
    {
        if (!openDataModule(edition, forwarded))
            return false;
        openForm();
        m_form->TranslateForm();
        if (!showForm() || !activateForm())
            return false;
        m_dialogs.boxes.clear();
        return true;
    }

    // The screen first (it holds the data module's items), then the ECU and
    // the data module.
    void closeFormConfig()
    {
        m_form.reset();
        Base::closeDataModule();
    }
    void closeScreen() { closeFormConfig(); }

    TFormConfig &form() { return *m_form; }

    // Makes `page` the active one, its showing done, the live tick stopped.
    void showPage(TConfigPage page)
    {
        m_form->SetActivePage(page);
        QCoreApplication::processEvents();
        m_form->TimerDati->stop();
    }

    // Opens a page with its page button (and shows it again: the page reads
    // the image as it is now).
    void openPage(TButtonImage *pageButton) { click(pageButton); }

    // The screen's live tick once (the snapshot the handlers read).
    void tick()
    {
        m_form->TimerDatiTimer();
        m_form->TimerDati->stop();
    }

    std::unique_ptr<TFormConfig> m_form;
};

// The fixture as the page tests use it: the ECU model set by the test, the
// hourglass counted.
using PageFixture = FormConfigFixture<TTestDataModule, TCountingDialogs>;

}  // namespace qevtest
