// The configuration screen shown at 1024 x 745 over the simulated ECU, for
// the tests of a page driven with the mouse and keys: the data module on a
// fake clock, message boxes answered from a script, the screen's live tick
// left to the test. An edition of the test's own (extra features, an edition
// code) can replace the default one before openScreen().
//
//   class PageTest : public QObject, protected pagetest::SimPageFixture { ... };
//   void PageTest::init() { QVERIFY(openScreen()); openPage(m_form->ButtonSensori); }
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ChooseItem.h"
#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigS.h"
#include "EditionFixture.h"
#include "KeyComboBox.h"
#include "LibraryLoader.h"
#include "PageTestFixture.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"

namespace pagetest {

// An edition with extra features (masks) and an edition code on top of the
// default edition's answers. One at a time: the library's getters are plain
// functions.
struct TEditionOverride {
    static inline QList<QByteArray> codes;
    static inline uint16_t editionCode = 0;
    static inline PersGetPersDataFn realData = nullptr;
    static int32_t PERS_CALL data(const char *code)
    {
        for (const QByteArray &c : codes)
            if (code && c == code)
                return 1;
        return realData ? realData(code) : 0;
    }
    static uint16_t PERS_CALL subCode() { return editionCode; }

    // Binds `edition` as the default edition plus `features`, answering `code`.
    static bool bind(const TPersonalisation &base, TPersonalisation &edition, const QList<uint32_t> &features,
                     uint16_t code)
    {
        TPersGetters getters = base.getters();
        realData = getters.GetPersData;
        codes.clear();
        for (uint32_t mask : features)
            codes.append(base.persCode(mask));
        editionCode = code;
        getters.GetPersData = data;
        getters.GetSubCliCode = subCode;
        if (!edition.bind(getters))
            return false;
        edition.InitPers();
        edition.InitPersonalisation();
        return true;
    }
};

class SimPageFixture {
protected:
    // The default edition; empty when ready.
    QString prepare()
    {
        const QString why = qevtest::prepareEdition(m_settings, m_pers);
        qputenv("HOME", m_settings.path().toUtf8());
        return why;
    }

    // The data module over the simulated ECU (model 55) and the screen shown.
    bool openScreen(TPersonalisation *edition = nullptr)
    {
        m_dm = std::make_unique<TTestDataModule>(edition ? *edition : m_pers, &m_clock, &m_dialogs, &m_main);
        if (!m_ecu.attach(m_dm->QevConnection()->Link()))
            return false;
        m_ecu.useClock(&m_clock);
        m_dm->setModel(55);
        m_form = std::make_unique<TFormConfig>(*m_dm, &m_dialogs);
        m_form->TranslateForm();
        m_form->resize(1024, 745);
        m_form->show();
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            return false;
        m_form->setWindowState(Qt::WindowNoState);
        m_form->resize(1024, 745);
        QApplication::setActiveWindow(m_form.get());
        if (!QTest::qWaitForWindowActive(m_form.get()))
            return false;
        m_form->TimerDati->stop();
        m_dialogs.boxes.clear();
        return true;
    }

    void closeScreen()
    {
        m_form.reset();
        m_ecu.release();
        m_dm.reset();
    }

    // Opens a page with its page button (and shows it again: the page reads
    // the image as it is now).
    void openPage(TButtonImage *pageButton) { click(pageButton); }

    // Chooses item `index` of a list as a person does: a click opens it, the
    // arrow keys walk to the item, Enter takes it.
    static void choose(TKeyComboBox *combo, int index)
    {
        qevtest::chooseItem(combo, index);
        QCOMPARE(combo->currentIndex(), index);
    }
    static void choose(TKeyComboBox *combo, const QString &item)
    {
        const int index = combo->findText(item);
        QVERIFY2(index >= 0, qPrintable(item));
        choose(combo, index);
    }

    // Types `text` over an edit's value and presses Enter, from the keyboard.
    static void typeInto(QWidget *edit, const QString &text)
    {
        click(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The screen's live tick once (the snapshot the handlers read).
    void tick()
    {
        m_form->TimerDatiTimer();
        m_form->TimerDati->stop();
    }

    QTemporaryDir m_settings;
    TPersonalisation m_pers;
    qev::FakeClock m_clock;
    TCountingDialogs m_dialogs;
    QWidget m_main;
    std::unique_ptr<TTestDataModule> m_dm;
    std::unique_ptr<TFormConfig> m_form;
    qevtest::SimulatedEcu m_ecu;
};

}  // namespace pagetest
