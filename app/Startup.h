// The program's start-up and shutdown: binds the personalisation library,
// creates the objects that live for the whole run, runs the message loop when
// start-up succeeded, and frees everything in order.
//
// The start-up objects, in their order: the data module TStreamDati and the
// main window TFormMain; the configuration screen, the chart window, the
// return-to-petrol dialog and the liquid-injection screen join CreateForms()
// as their folders land (each is handed to the main window's seams).
#pragma once

#include <QString>
#include <memory>

class TFormConfig;
class TFormConfigLiqInj;
class TFormMain;
class TPersonalisation;
class TStreamDati;

namespace qev {
class IClock;
class IDialogService;
}  // namespace qev

struct TStartupOptions {
    // Null: the real message boxes and the system clock.
    qev::IDialogService *Dialogs = nullptr;
    qev::IClock *Clock = nullptr;
    // The logical name of the personalisation library.
    QString PersLibrary = QStringLiteral("Resources.dll");
    // False: start and show, but return at once instead of running the loop.
    bool RunMessageLoop = true;
    // No splash fade and no connect at the first idle moment.
    bool QuietFirstShow = false;
};

class TStartup {
public:
    static constexpr int ExitOk = 0;
    static constexpr int ExitStartupFailed = 1;

    explicit TStartup(TStartupOptions options);
    // Frees the personalisation library, then the forms, then the data module
    // (the connection, the settings written back, the translator).
    ~TStartup();
    TStartup(const TStartup &) = delete;
    TStartup &operator=(const TStartup &) = delete;

    // Every step of start-up, the message loop and the release of the
    // personalisation library; answers the exit code. A start-up failure is
    // shown (caption: the application title, when known) and answers
    // ExitStartupFailed.
    int Run();

    // The application title (empty until the library is bound).
    const QString &AppTitle() const { return m_appTitle; }
    // The error shown when start-up failed (empty otherwise).
    const QString &ErrorText() const { return m_error; }
    TStreamDati *StreamDati() const { return m_streamDati.get(); }
    TFormMain *FormMain() const { return m_formMain.get(); }
    TPersonalisation &Personalisation() const { return *m_pers; }
    // The run flag: the data module let start-up go on.
    bool RunFlag() const;

private:
    void BindPersonalisation();
    void CreateForms();
    void ShowError(const QString &text);

    TStartupOptions m_options;
    std::unique_ptr<qev::IDialogService> m_ownDialogs;
    std::unique_ptr<TPersonalisation> m_pers;
    std::unique_ptr<TStreamDati> m_streamDati;
    std::unique_ptr<TFormMain> m_formMain;
    std::unique_ptr<TFormConfig> m_formConfig;
    std::unique_ptr<TFormConfigLiqInj> m_formConfigLiqInj;
    QString m_appTitle;
    QString m_error;
};
