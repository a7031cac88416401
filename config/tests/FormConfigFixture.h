// The configuration screen over the real data module and the default
// edition, for the screen's tests: the settings in a temporary folder (never
// the user's), the libraries from the build folder. A test class derives
// from it beside QObject and finds the usual members:
//
//   class PagesTest : public QObject, protected qevtest::FormConfigFixture<> { ... };
//   void PagesTest::initTestCase() { const QString why = openFormConfig(); QVERIFY2(why.isEmpty(), qPrintable(why)); }
//
// `DataModule` is the data module's class (a test's subclass may open a
// protected member); `DialogService` the dialogs the module and screen use.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "Clock.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "iodata.h"

namespace qevtest {

template <class DataModule = TStreamDati, class DialogService = qev::ScriptedDialogs> class FormConfigFixture {
protected:
    FormConfigFixture() = default;
    ~FormConfigFixture()
    {
        closeFormConfig();
        qev::LibraryLoader::setSearchFolder(QString());
    }
    FormConfigFixture(const FormConfigFixture &) = delete;
    FormConfigFixture &operator=(const FormConfigFixture &) = delete;

    // Loads the edition; empty when ready, else what went wrong.
    QString prepareEdition() { return qevtest::prepareEdition(m_settings, m_pers); }

    std::unique_ptr<DataModule> makeDataModule()
    {
        return std::make_unique<DataModule>(m_pers, &m_clock, &m_dialogs, &m_main);
    }

    // The screen over m_dm.
    void openForm() { m_form = std::make_unique<TFormConfig>(*m_dm, &m_dialogs); }

    // The edition, the data module and the screen; empty when ready.
    QString openFormConfig()
    {
        const QString why = prepareEdition();
        if (!why.isEmpty())
            return why;
        m_dm = makeDataModule();
        openForm();
        return QString();
    }

    // The screen first: it holds the data module's items.
    void closeFormConfig()
    {
        m_form.reset();
        m_dm.reset();
    }

    QTemporaryDir m_settings;
    TPersonalisation m_pers;
    qev::FakeClock m_clock;
    DialogService m_dialogs;
    QWidget m_main;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<TFormConfig> m_form;
};

}  // namespace qevtest
