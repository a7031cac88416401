#include "ConfigLiqInj.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QWheelEvent>

#include "ButtonImage.h"
#include "Dialogs.h"
#include "ModMappa.h"
#include "PageHandlers.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "TabPompaLpi.h"
#include "Translator.h"
#include "WidgetDialogs.h"
#include "iodata.h"

using liq::TLiqPage;

namespace {

constexpr int kButtonColumnWidth = 140;
constexpr int kStatusBarHeight = 100;
// The poll of the identification, restored when the screen closes.
constexpr uint32_t kIdentificationPoll = 0x14100;

struct TPageButtonDesign {
    TButtonImage *TFormConfigLiqInj::*member;
    const char *name;
    const char *caption;
    int tag;
    TLiqPage page;
    int textId;  // the translation of the caption
};

// The nine page buttons by Tag; INIETTORI's is shown only for its edition.
constexpr TPageButtonDesign kPageButtons[] = {
    {&TFormConfigLiqInj::ButtonCambio, "ButtonCambio", "CAMBIO", 0, TLiqPage::Cambio, 87},
    {&TFormConfigLiqInj::ButtonLambda, "ButtonLambda", "LAMBDA", 1, TLiqPage::Lambda, 88},
    {&TFormConfigLiqInj::ButtonSensori, "ButtonSensori", "SENSORI", 2, TLiqPage::Sensore, 89},
    {&TFormConfigLiqInj::ButtonMappa, "ButtonMappa", "MAPPA", 3, TLiqPage::KCoefficienti, 92},
    {&TFormConfigLiqInj::ButtonBenzina, "ButtonBenzina", "GAS/BENZINA", 4, TLiqPage::Benzina, 97},
    {&TFormConfigLiqInj::ButtonModifica, "ButtonModifica", "MODIFICA CARB.", 5, TLiqPage::AutoTar, 96},
    {&TFormConfigLiqInj::ButtonCorrezioni, "ButtonCorrezioni", "CORREZIONI", 7, TLiqPage::Correzioni, 93},
    {&TFormConfigLiqInj::ButtonPompaLpi, "ButtonPompaLpi", "POMPA LPI", 11, TLiqPage::PompaLpi, 1052},
    {&TFormConfigLiqInj::ButtonIniettori, "ButtonIniettori", "INIETTORI", 12, TLiqPage::Iniezione, 94},
};

// The screen context of the shared page handlers.
class TLiqPageScreen : public IPageScreen {
public:
    explicit TLiqPageScreen(TFormConfigLiqInj &form) : m_form(form) {}
    TStreamDati &PageDataModule() const override { return m_form.DataModule(); }
    qev::IDialogService &PageDialogs() const override { return m_form.Dialogs(); }
    QString PageCaption() const override { return m_form.windowTitle(); }
    QString PageChangeQuestion() const override { return m_form.Text(300, QString()); }
    bool PageSensorEditingOpen() const override
    {
        return m_form.TempSensorEditing && m_form.ActivePage() == m_form.Page(TLiqPage::Sensore);
    }
    // The sensor editing of SENSORI lands with that page's handlers; until
    // then closing it only ends the editing.
    void ClosePageSensorEditing() override { m_form.TempSensorEditing = false; }
    int PageLiveStatus() const override { return m_form.LiveFlagStatus1; }
    QWidget *PageStatusPanel() const override { return m_form.PanelStato; }
    QScrollArea *PageScrollBox() const override
    {
        liq::TLiqPageBase *page = m_form.ActivePage();
        return page ? page->ScrollBox() : nullptr;
    }

private:
    TFormConfigLiqInj &m_form;
};

}  // namespace

TFormConfigLiqInj::TFormConfigLiqInj(TStreamDati &dm, qev::IDialogService *dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_ownDialogs(dialogs ? nullptr : new qev::WidgetDialogs()),
      m_dialogs(dialogs ? dialogs : m_ownDialogs.get()), m_pageScreen(std::make_unique<TLiqPageScreen>(*this))
{
    setObjectName(QStringLiteral("FormConfigLiqInj"));
    setWindowTitle(QStringLiteral("Configurazione veicolo"));
    resize(DesignClientWidth, DesignClientHeight);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pagekit::kTextPixels);
    setFont(f);

    PanelButton = pagekit::panel(this, "PanelButton", 0, 0, kButtonColumnWidth, DesignClientHeight - kStatusBarHeight);
    buildPageButtons();

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(kButtonColumnWidth, 0, DesignClientWidth - kButtonColumnWidth,
                             DesignClientHeight - kStatusBarHeight);
    const auto add = [this](liq::TLiqPageBase *page) {
        m_pages[size_t(page->Page())] = page;
        PageControl->addWidget(page);
    };
    add(new liq::TTabCambio(PageControl));
    add(new liq::TTabLambda(PageControl));
    add(new liq::TTabSensore(PageControl));
    add(new liq::TTabPressione(PageControl));
    add(new liq::TTabKCoefficienti(PageControl));
    add(new liq::TTabFlexFuel(PageControl));
    add(new liq::TTabCorrezioni(PageControl));
    add(new liq::TTabBenzina(PageControl));
    add(new liq::TTabFiltroBenzina(PageControl));
    add(new liq::TTabIniezione(PageControl));
    add(new liq::TTabAutoTar(PageControl));
    add(new liq::TTabTest(PageControl));
    add(TabPompaLpi = new liq::TTabPompaLpi(m_dm, PageControl));

    buildStatusBar();

    TimerDati = new QTimer(this);
    TimerDati->setObjectName(QStringLiteral("TimerDati"));
    TimerDati->setInterval(50);
    BalloonHint = new pagehandlers::TRangeBalloon(this);
    BalloonHint->setObjectName(QStringLiteral("BalloonHint"));
    PopupMappa = new QMenu(this);
    PopupMappa->setObjectName(QStringLiteral("PopupMappa"));

    ActionAddMarker = new QAction(this);
    ActionAddMarker->setObjectName(QStringLiteral("ActionAddMarker"));
    ActionAddMarker->setShortcut(Qt::Key_F12);
    ActionAddMarker->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionAddMarker);
    connect(ActionAddMarker, &QAction::triggered, this, &TFormConfigLiqInj::ActionAddMarkerExecute);
    ActionOverlayPanels = new QAction(this);
    ActionOverlayPanels->setObjectName(QStringLiteral("ActionOverlayPanels"));
    ActionOverlayPanels->setShortcut(Qt::Key_F11);
    addAction(ActionOverlayPanels);

    CellChangeDialog = new TFormModificaMappa(this);
    CellChangeDialog->setObjectName(QStringLiteral("CellChangeDialog"));

    // No active page until the first showing; CAMBIO's button selected.
    ButtonCambio->SetSelected(true);
}

TFormConfigLiqInj::~TFormConfigLiqInj() = default;

void TFormConfigLiqInj::buildPageButtons()
{
    for (size_t i = 0; i < std::size(kPageButtons); ++i) {
        const TPageButtonDesign &d = kPageButtons[i];
        TButtonImage *b = pagekit::button(PanelButton, d.name, QString::fromLatin1(d.caption), 6, 8 + int(i) * 60,
                                          kButtonColumnWidth - 12, 54);
        b->setProperty("Tag", d.tag);
        this->*d.member = b;
        m_pageButtons[i] = b;
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonPageClick(b); });
    }
    // INIETTORI only for the edition that has it.
    ButtonIniettori->hide();
}

void TFormConfigLiqInj::buildStatusBar()
{
    PanelBarra = pagekit::panel(this, "PanelBarra", 0, DesignClientHeight - kStatusBarHeight, DesignClientWidth,
                                kStatusBarHeight);
    PanelStato = pagekit::panel(PanelBarra, "PanelStato", 6, 6, 300, kStatusBarHeight - 12);
    pagekit::label(PanelStato, "LabCutoff", QStringLiteral("CUTOFF"), 10, 8, 90)->hide();
}

liq::TLiqPageBase *TFormConfigLiqInj::ActivePage() const
{
    return m_pageActive ? static_cast<liq::TLiqPageBase *>(PageControl->currentWidget()) : nullptr;
}

bool TFormConfigLiqInj::PageControlChanging()
{
    return pagehandlers::AllowPageChange(*m_pageScreen);
}

void TFormConfigLiqInj::ButtonPageClick(TButtonImage *sender)
{
    if (!sender || !PageControlChanging())
        return;
    for (TButtonImage *b : m_pageButtons)
        b->SetSelected(false);
    const int tag = sender->property("Tag").toInt();
    for (const TPageButtonDesign &d : kPageButtons)
        if (d.tag == tag)
            SetActivePage(d.page);
    sender->SetSelected(true);
}

void TFormConfigLiqInj::SetActivePage(TLiqPage page)
{
    m_pageActive = true;
    PageControl->setCurrentWidget(Page(page));
}

void TFormConfigLiqInj::FormShow()
{
    FillingControls = true;
    GeneralFactorDragging = false;
    ChartRefreshSuppressed = false;
    if (OwnerWindow) {
        setWindowState(OwnerWindow->windowState());
        if (!(OwnerWindow->windowState() & Qt::WindowMaximized))
            setGeometry(OwnerWindow->geometry());
    }
    FillingControls = false;
    ButtonPageClick(ButtonCambio);
    if (!ActivePage())
        SetActivePage(TLiqPage::Cambio);
    m_dm.SetPollDescriptor(1);
    m_dm.SetTimerIOEnabled(false);
    TimerDati->start();
    QApplication::restoreOverrideCursor();
}

bool TFormConfigLiqInj::FormCloseQuery()
{
    return pagehandlers::AllowPageChange(*m_pageScreen);
}

void TFormConfigLiqInj::FormClose()
{
    TimerDati->stop();
    m_dm.SetPollDescriptor(uint32_t(m_dm.Personalisation().paramCodes().ParamCodeTable[0]) | kIdentificationPoll);
    m_dm.SetTimerIOEnabled(true);
    if (OnClosed)
        OnClosed();
}

void TFormConfigLiqInj::FormKeyDown(int key)
{
    if (key == Qt::Key_Escape)
        close();
}

void TFormConfigLiqInj::ActionAddMarkerExecute()
{
    pagehandlers::RequestManualMarker();
}

QString TFormConfigLiqInj::Text(int id, const QString &fallback) const
{
    TTranslator *t = m_dm.Translator();
    const QString text = t && t->IsLoaded() ? t->GetString(id) : QString();
    return text.isEmpty() ? fallback : text;
}

void TFormConfigLiqInj::TranslateForm()
{
    // Page sheets (FLEX FUEL and POMPA LPI keep theirs) and page buttons.
    static constexpr struct {
        TLiqPage page;
        int textId;
    } sheets[] = {{TLiqPage::Cambio, 87},        {TLiqPage::Lambda, 88},      {TLiqPage::Sensore, 89},
                  {TLiqPage::KCoefficienti, 92}, {TLiqPage::Correzioni, 93},  {TLiqPage::Benzina, 97},
                  {TLiqPage::AutoTar, 96},       {TLiqPage::Pressione, 90},   {TLiqPage::FiltroBenzina, 465},
                  {TLiqPage::Iniezione, 94},     {TLiqPage::Test, 98}};
    for (const auto &s : sheets)
        Page(s.page)->SetCaption(Text(s.textId, Page(s.page)->Caption()));
    for (const TPageButtonDesign &d : kPageButtons)
        (this->*d.member)->SetCaption(Text(d.textId, QString::fromLatin1(d.caption)));
    // POMPA LPI.
    static constexpr struct {
        const char *name;
        int textId;
    } pump[] = {{"LabelControlloPwmPompa", 1070},   {"LabelTempoAccensionePompa", 1071},
                {"LabelInitPwmAccPompa", 1072},     {"LabelPwmAccPompa", 1073},
                {"LabelGradinoTempAccPompa", 1074}, {"CheckReleStaccoPompaBenz", 1075},
                {"LabelPeriodoTOnPompaBenz", 1076}, {"LabelPeriodoTOffPompaBenz", 1077}};
    for (const auto &c : pump) {
        QWidget *w = TabPompaLpi->findChild<QWidget *>(QString::fromLatin1(c.name));
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(Text(c.textId, l->text()));
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(Text(c.textId, b->text()));
    }
}

void TFormConfigLiqInj::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormConfigLiqInj::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TFormConfigLiqInj::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        FormKeyDown(event->key());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFormConfigLiqInj::wheelEvent(QWheelEvent *event)
{
    if (pagehandlers::WheelScroll(*m_pageScreen, QApplication::focusWidget(), event->angleDelta().y()))
        event->accept();
    else
        QWidget::wheelEvent(event);
}
