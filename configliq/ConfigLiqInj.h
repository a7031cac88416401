// TFormConfigLiqInj: the configuration screen of the liquid-injection ECUs.
// A row of nine page buttons, a page control of thirteen pages (one class
// each, in pages/, every one with its scroll box) and the status bar. Created
// hidden once at start-up and shown by the main window's configuration action
// for a liquid-injection ECU. The handlers every page shares are the vehicle
// screen's (PageHandlers.h), reached through the screen context this screen
// supplies.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "LiqPages.h"

class IPageScreen;
class QAction;
class QMenu;
class QStackedWidget;
class QTimer;
class TButtonImage;
class TFormModificaMappa;
class TPanelImage;
class TStreamDati;
namespace liq {
class TTabPompaLpi;
}
namespace pagehandlers {
class TRangeBalloon;
}
namespace qev {
class IDialogService;
}

class TFormConfigLiqInj : public QWidget {
    Q_OBJECT
public:
    static constexpr int DesignClientWidth = 1015;
    static constexpr int DesignClientHeight = 707;

    // `dialogs` null: the widget dialogs of the platform.
    TFormConfigLiqInj(TStreamDati &dm, qev::IDialogService *dialogs, QWidget *parent = nullptr);
    ~TFormConfigLiqInj() override;

    TStreamDati &DataModule() const { return m_dm; }
    qev::IDialogService &Dialogs() const { return *m_dialogs; }
    IPageScreen &PageScreen() const { return *m_pageScreen; }

    // ---- components ----
    QStackedWidget *PageControl = nullptr;
    TPanelImage *PanelButton = nullptr;
    TButtonImage *ButtonCambio = nullptr;
    TButtonImage *ButtonLambda = nullptr;
    TButtonImage *ButtonSensori = nullptr;
    TButtonImage *ButtonMappa = nullptr;
    TButtonImage *ButtonBenzina = nullptr;
    TButtonImage *ButtonModifica = nullptr;
    TButtonImage *ButtonCorrezioni = nullptr;
    TButtonImage *ButtonPompaLpi = nullptr;
    TButtonImage *ButtonIniettori = nullptr;
    TPanelImage *PanelBarra = nullptr;
    TPanelImage *PanelStato = nullptr;
    QTimer *TimerDati = nullptr;
    pagehandlers::TRangeBalloon *BalloonHint = nullptr;
    QMenu *PopupMappa = nullptr;
    QAction *ActionAddMarker = nullptr;
    QAction *ActionOverlayPanels = nullptr;
    TFormModificaMappa *CellChangeDialog = nullptr;
    liq::TTabPompaLpi *TabPompaLpi = nullptr;

    // ---- state shared with the page handlers ----
    bool FillingControls = false;
    bool TempSensorEditing = false;
    int TempSensorEditRow = 1;
    int LiveFlagStatus1 = 0;
    bool GeneralFactorDragging = false;
    bool ChartRefreshSuppressed = false;
    // The owner of the screen's place and size at showing (the main window).
    QWidget *OwnerWindow = nullptr;
    // Runs at the end of FormClose (the main window enables itself again).
    std::function<void()> OnClosed;

    liq::TLiqPageBase *Page(liq::TLiqPage page) const { return m_pages[size_t(page)]; }
    liq::TLiqPageBase *ActivePage() const;
    const std::array<TButtonImage *, 9> &PageButtons() const { return m_pageButtons; }

    // A page button: opens the page of its Tag (asking first when the page
    // left has sensor parameters open).
    void ButtonPageClick(TButtonImage *sender);
    // Makes `page` the active page (no question).
    void SetActivePage(liq::TLiqPage page);
    // The page control's OnChanging: false refuses the change.
    bool PageControlChanging();

    void FormShow();
    bool FormCloseQuery();
    // Stops the tick, restores the identification poll and the data module's
    // TimerIO, then OnClosed.
    void FormClose();
    void FormKeyDown(int key);
    // F12: a manual marker on the chart.
    void ActionAddMarkerExecute();
    // The captions in the user's language.
    void TranslateForm();
    // The translator's text `id`, or `fallback` while none is loaded.
    QString Text(int id, const QString &fallback) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void buildPageButtons();
    void buildStatusBar();

    TStreamDati &m_dm;
    std::unique_ptr<qev::IDialogService> m_ownDialogs;
    qev::IDialogService *m_dialogs;
    std::unique_ptr<IPageScreen> m_pageScreen;
    std::array<liq::TLiqPageBase *, liq::kLiqPageCount> m_pages{};
    std::array<TButtonImage *, 9> m_pageButtons{};
    // No page is active before the first showing.
    bool m_pageActive = false;
};
