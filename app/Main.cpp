// The main window: construction and look.
#include "Attesa.h"
#include "Main.h"
#include "ScreenWindow.h"
#include "ScaleControls.h"

#include <algorithm>
#include <stdexcept>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>

#include "ButtonImage.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EditionFeatures.h"
#include "LinkNotify.h"
#include "Logging.h"
#include "PanelImage.h"
#include "PersPictures.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevRegistryData.h"
#include "ScopeChart.h"
#include "Splash.h"
#include "Translator.h"
#include "WinMessages.h"
#include "WinQColor.h"
#include "Windows1252.h"
#include "iodata.h"

namespace {

constexpr uint32_t kBackColor = 13421772;  // 0x00CCCCCC

using qev::winColor;

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed pixel layout
// whatever the screen's resolution setting.
QFont designFont(const char *family, int px, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The picture buttons: name, place, default caption, skin pictures.
struct TButtonDesign {
    const char *name;
    int x;
    int y;
    const char *caption;
    // The picture of the unselected state; the selected one is the next number. ButtonConfig
    // therefore uses 40 and 41.
    int notSelectedId;
};
// The left column from top to bottom, then the right one. BuildComponents and ApplySkin reach the
// entries by index, so a change of order here must be carried into their arrays too.
constexpr TButtonDesign kButtons[] = {
    {"ButtonConfig", 28, 46, "CONFIGURA VETTURA", 40},
    {"ButtonVisualizza", 28, 166, "VISUALIZZA", 42},
    {"ButtonDiagnosi", 28, 286, "DIAGNOSI", 44},
    {"ButtonTara", 28, 405, "AUTOCALIBRAZIONE", 46},
    {"ButtonSalva", 478, 46, "SALVA CONFIGURAZIONE", 48},
    {"ButtonCarica", 478, 166, "CARICA CONFIGURAZIONE", 50},
    {"ButtonRiprogramma", 478, 286, "RIPROGRAMMA CENTRALINA", 52},
    {"ButtonTermina", 478, 405, "ESCI", 54},
};

}  // namespace

// Builds the window and brings it to the state just before its first show. The data module and the
// edition settings are kept by reference and must outlive the window, whose destructor still uses
// the former. Without a clock the system clock serves; the dialog service may be null and is
// tested before use here.
TFormMain::TFormMain(TStreamDati &dm, TPersonalisation &pers, qev::IDialogService *dialogs, qev::IClock *clock,
                     QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_pers(pers), m_dialogs(dialogs), m_clock(clock ? clock : &qev::systemClock())
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Initializing..."));
    m_appTitle = qev::fromWindows1252(m_pers.GetAppName());

    // The window and its components.
    BuildComponents();
    // The actions come before the menus, because the bound menu items read their captions and
    // states while being made.
    BuildActions();
    BuildMenus();

    // Texts and data folder empty.
    MainTexts = TMainTexts();
    DataFolder.clear();

    // Look.
    ApplySkin();

    // Language.
    m_dm.Translator()->SetLanguage(m_dm.QevRegistryData()->GetInteger(QStringLiteral("Language")));

    // Target of the link notifications (no link object when the library failed to load).
    if (ecu::EcuLink *link = Link())
        link->SetNotifyWindow(qev::notifyTargetFor(this));
    // The link's state as the data module computes it, on the status bar.
    connect(&m_dm, &TStreamDati::LinkStateChanged, this,
            [this](TStreamDati::TLinkState state) { ShowLinkState(state == TStreamDati::TLinkState::Connected); });
    // The wait of an ECU restart, as the connect's.
    m_dm.SetWaitShower([this] {
        // The dialog is created when a wait starts, and the function handed back closes it when
        // the wait ends. The QPointer turns null if the dialog is destroyed in between, so no
        // dangling pointer is passed on.
        TFormAttesa *wait = NewWaitDialog(10001, MainTexts.Text(67), QString());
        m_clock->processEvents();  // on the screen before the wait begins
        return std::function<void()>([this, wait = QPointer<TFormAttesa>(wait)]() mutable {
            TFormAttesa *dialog = wait.data();
            CloseWaitDialog(dialog);
        });
    });

    // Caption.
    setWindowTitle(m_appTitle);

    // Edition menus and actions.
    MenuSN->menuAction()->setVisible(Feature(feature::kSerialNumberMenu));
    // The units menu is offered in each edition but 35.
    MenuSelUnitaMisura->menuAction()->setVisible(!EditionIs(35));
    MenuCodiciDiagnosi->setVisible(Feature(feature::kDiagnosisCodesMenu));
    // Setting the check mark does not run MenuCodiciDiagnosiClick: that slot is connected to
    // triggered, which only a user's choice or trigger() emits.
    MenuCodiciDiagnosi->setChecked(m_dm.DtcNotationEnabled());
    MenuFirmware->menuAction()->setVisible(true);
    MenuSoftware->menuAction()->setVisible(true);
    MenuUltimoScarico->menuAction()->setVisible(true);
    InitMeasureUnitMenus();
    LiveViewCreated = false;
    FileWindowCreated = false;
    DiagnosisWindowCreated = false;
    // The bound item MenuSalvaEhcf appears along with the action, because it mirrors the action's
    // visibility.
    ActionFileEhcf->setVisible(true);

    // Data folder: Documents + "/Quendrasil", else the program's folder.
    const QString documents = GetSpecialFolderPath(ShellFolderDocuments);
    if (!documents.isEmpty()) {
        DataFolder = QDir::cleanPath(QDir(documents).filePath(QStringLiteral("Quendrasil")));
        // A failure is only logged; DataFolder keeps the path, so later file operations there have
        // to cope with a missing folder.
        if (!QDir().mkpath(DataFolder))
            qCWarning(lcUi) << "data folder cannot be created:" << DataFolder;
    } else {
        // This fallback ends in a slash, while the cleaned Documents path does not. Code that
        // joins file names to DataFolder must accept both forms.
        DataFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    }

    // Busy until the first show.
    if (m_dialogs)
        m_dialogs->setBusyCursor(true);

    // Splash window, still fully transparent, at the centre of the screen.
    m_splash = new TFormSplash(m_pers, this);
    m_splash->SetPicture(LoadPersPng(m_pers, 12));
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Half of the space left over on each side: on a screen 1920 wide, a splash 600 wide
        // starts 660 from its left edge. The screen's own origin is added because it need not be
        // 0,0.
        m_splash->move(s.x() + (s.width() - m_splash->width()) / 2, s.y() + (s.height() - m_splash->height()) / 2);
    }
    m_splash->show();
    // Paints at once; a plain update would wait for the event loop, which the constructor does not
    // return to here.
    m_splash->repaint();

    // Zoom, placement.
    ApplyZoom();
    // Must follow ApplyZoom, since the placement is worked out from the zoomed window size.
    PlaceWindow();

    // Wireless-interface picture.
    ecu::EcuLink *link = Link();
    // Shown only when a link object exists and reports a wireless device.
    ImageBee->setVisible(link && link->IsWirelessDevicePresent());

    // Buttons of the edition.
    for (TButtonImage *b : {ButtonConfig, ButtonTara, ButtonSalva, ButtonCarica, ButtonRiprogramma})
        b->setVisible(true);
    // Edition 35 has no self-calibration button. Besides being hidden it is cut off from this
    // window's slots, so even a click made by code does nothing here. This has to come after the
    // loop above, which shows the button.
    if (EditionIs(35)) {
        ButtonTara->setVisible(false);
        ButtonTara->disconnect(this);
    }

    // Manuals.
    if (Feature(feature::kNoManuals)) {
        // The separator goes with the manuals entry, so the help menu does not begin with a line.
        MenuManuals->setVisible(false);
        N10->setVisible(false);
    }
}

// Withdraws what was registered outside the window with a pointer to it: the chart observer, the
// wait function and the notification target. Left in place, they would call into a destroyed
// object.
TFormMain::~TFormMain()
{
    SetScopeChartObserver(nullptr);
    m_dm.SetWaitShower(nullptr);
    if (ecu::EcuLink *link = Link())
        link->SetNotifyWindow(ecu::NotifyTarget{});
    // Deleting the splash here also takes it off this window's list of children, so Qt does not
    // delete it a second time.
    delete m_splash;
}

// Null when there is no connection object or when the connection has no link, so callers test the
// result before using it.
ecu::EcuLink *TFormMain::Link() const
{
    TQevConnection *c = m_dm.QevConnection();
    return c ? c->Link() : nullptr;
}

bool TFormMain::Feature(uint32_t mask) const
{
    return m_pers.HasPersFeature(mask);
}

// Without the editions feature this is false for whatever code is asked, even if the stored
// sub-client code happens to match.
bool TFormMain::EditionIs(int subCliCode) const
{
    return Feature(feature::kEditions) && m_pers.GetSubCliCode() == subCliCode;
}

// Makes one of the large main buttons in the common size of 416 by 93. The button panel is its
// parent and must exist already.
TButtonImage *TFormMain::NewButton(const char *name, int x, int y, const QString &caption, int captionLeft)
{
    auto *b = new TButtonImage(MenuWindowPanelButton);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, 416, 93);
    b->setCursor(Qt::PointingHandCursor);
    b->SetCaption(caption);
    b->SetCaptionLeft(captionLeft);
    b->SetCaptionTop(40);
    b->SetAlphaBlendValue(255);
    b->SetBackColor(winColor(kBackColor));
    b->setFont(designFont("Tahoma", 21, false));
    return b;
}

// Makes a hidden picture label on the lower strip; PanelScroll must exist already. With scaled
// contents the picture fills the label, so it follows when the zoom changes the label's size.
QLabel *TFormMain::NewStatusPicture(const char *name, int x)
{
    auto *l = new QLabel(PanelScroll);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, 7, 74, 74);
    l->setScaledContents(true);
    l->setCursor(Qt::PointingHandCursor);
    l->setVisible(false);
    return l;
}

// Creates the widgets from the outside in: client area, status bar and container, button panel,
// buttons, lower strip. The helper functions use the member pointers as parents, so this order has
// to be kept.
void TFormMain::BuildComponents()
{
    resize(DesignWidth, DesignHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, winColor(kBackColor));
    setPalette(pal);
    setFont(designFont("Tahoma", 21, false));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    central->setAutoFillBackground(true);
    setCentralWidget(central);

    PanelStatusBar = new QWidget(central);
    PanelStatusBar->setObjectName(QStringLiteral("PanelStatusBar"));
    PanelStatusBar->setAutoFillBackground(true);
    // Gives a status panel its size only; LayoutStatusBar sets the position. The height of 40
    // given here becomes the height of the whole bar.
    auto newPanel = [this](const char *name, const QString &caption, int width) {
        auto *p = new TPanelImage(PanelStatusBar);
        p->setObjectName(QString::fromLatin1(name));
        p->resize(width, 40);
        p->SetCaption(caption);
        p->setFont(designFont("Tahoma", 16, true));
        p->SetColor(Qt::white);
        return p;
    };
    PanelEcu = newPanel("PanelEcu", QStringLiteral("Centralina NON connessa"), 251);
    PanelEcu->SetFontColor(winColor(NotConnectedColor));
    PanelConfig = newPanel("PanelConfig", QStringLiteral("Configurazione:"), 405);
    PanelFirmware = newPanel("PanelFirmware", QStringLiteral("Versione firmware:"), 268);
    PanelGplCng = newPanel("PanelGplCng", QStringLiteral("GPL"), 84);

    PanelContainer = new QWidget(central);
    PanelContainer->setObjectName(QStringLiteral("PanelContainer"));

    MenuWindowPanelButton = new QWidget(PanelContainer);
    MenuWindowPanelButton->setObjectName(QStringLiteral("MenuWindowPanelButton"));
    MenuWindowPanelButton->setGeometry(33, 39, 943, 595);

    // Entry i receives the button made from kButtons[order[i]], so both arrays must change
    // together. For i = 1 the order gives 4, which is ButtonSalva, and the pointer goes into the
    // second entry. Qt's default tab order follows creation, which is why the buttons are not made
    // in table order.
    TButtonImage **placed[] = {&ButtonConfig, &ButtonSalva, &ButtonVisualizza, &ButtonCarica,
                              &ButtonDiagnosi, &ButtonRiprogramma, &ButtonTara, &ButtonTermina};
    // Tab order: row by row.
    const int order[] = {0, 4, 1, 5, 2, 6, 3, 7};
    for (int i = 0; i < 8; ++i) {
        const TButtonDesign &d = kButtons[order[i]];
        TButtonImage *b = NewButton(d.name, d.x, d.y, QString::fromUtf8(d.caption),
                                    qstrcmp(d.name, "ButtonTara") == 0 ? 100 : 105);
        *placed[i] = b;
    }
    // These five stay hidden until the constructor has settled which buttons the edition offers.
    for (TButtonImage *b : {ButtonConfig, ButtonTara, ButtonSalva, ButtonCarica, ButtonRiprogramma})
        b->setVisible(false);
    connect(ButtonConfig, &QPushButton::clicked, this, &TFormMain::ActionConfExecute);
    connect(ButtonVisualizza, &QPushButton::clicked, this, &TFormMain::ActionVisualizzaExecute);
    connect(ButtonDiagnosi, &QPushButton::clicked, this, &TFormMain::ActionDiagnosiExecute);
    connect(ButtonTara, &QPushButton::clicked, this, &TFormMain::ActionTaraExecute);
    connect(ButtonSalva, &QPushButton::clicked, this, &TFormMain::ActionSalvaConfExecute);
    connect(ButtonCarica, &QPushButton::clicked, this, &TFormMain::ActionApriConfExecute);
    connect(ButtonRiprogramma, &QPushButton::clicked, this, &TFormMain::ActionProgrammaExecute);
    connect(ButtonTermina, &QPushButton::clicked, this, &TFormMain::ActionEsciExecute);

    PanelScroll = new QWidget(MenuWindowPanelButton);
    PanelScroll->setObjectName(QStringLiteral("PanelScroll"));
    // The strip starts 40 to the left of its parent, so a picture at x 68 appears at 28, in line
    // with the left column of buttons.
    PanelScroll->setGeometry(-40, 511, 966, 84);
    // The five service pictures share one place, so the state to show is chosen by making one of
    // them visible.
    ImageServiceOff = NewStatusPicture("ImageServiceOff", 68);
    ImageServiceOn = NewStatusPicture("ImageServiceOn", 68);
    ImageServiceOnAlrt = NewStatusPicture("ImageServiceOnAlrt", 68);
    ImageServiceOnPswd = NewStatusPicture("ImageServiceOnPswd", 68);
    ImageServiceOnPswdAlrt = NewStatusPicture("ImageServiceOnPswdAlrt", 68);
    ImageBee = NewStatusPicture("ImageBee", 156);
    // A QLabel has no clicked signal. The filter lets this window's eventFilter see the labels'
    // events, mouse clicks among them, before the labels do.
    for (QLabel *l : {ImageServiceOff, ImageServiceOn, ImageServiceOnAlrt, ImageServiceOnPswd, ImageServiceOnPswdAlrt,
                      ImageBee})
        l->installEventFilter(this);

    LabelEsclusioneInjGas = new QLabel(QStringLiteral("Attenzione: uno o più iniettori gas esclusi"), PanelScroll);
    LabelEsclusioneInjGas->setObjectName(QStringLiteral("LabelEsclusioneInjGas"));
    LabelEsclusioneInjGas->setGeometry(336, 40, 630, 24);
    LabelEsclusioneInjGas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelEsclusioneInjGas->setFont(designFont("Microsoft Sans Serif", 16, true));
    // The palette is copied, changed and set back, so only the text colour differs from the
    // inherited look.
    QPalette warn = LabelEsclusioneInjGas->palette();
    warn.setColor(QPalette::WindowText, winColor(NotConnectedColor));
    LabelEsclusioneInjGas->setPalette(warn);
    LabelEsclusioneInjGas->setVisible(false);

    FormPopupMenu = new QMenu(this);
    FormPopupMenu->setObjectName(QStringLiteral("FormPopupMenu"));
    // Shown while a chart window exists; a click minimises or restores it.
    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setIcon(LoadPersIcon(m_pers));
    // Only a plain click counts; a double click or a request for the context menu arrives with
    // another reason and is ignored.
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            TrayIconClick();
    });
    // The observer reports later changes of the chart; the line after it covers a chart that may
    // exist already. It captures this window, which is why the destructor removes it.
    SetScopeChartObserver([this](IScopeChart *chart) { TrayIcon->setVisible(chart != nullptr); });
    TrayIcon->setVisible(ScopeChart() != nullptr);
}

// Makes an action owned by MainActionList, which must have been created before. A null slot is
// allowed and leaves the action unconnected.
QAction *TFormMain::NewAction(const char *name, const QString &caption, void (TFormMain::*slot)())
{
    auto *a = new QAction(caption, MainActionList);
    a->setObjectName(QString::fromLatin1(name));
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    addAction(a);  // shortcuts work anywhere in the window
    return a;
}

// Creates the actions shared by the menus and the keyboard. An action made with an empty caption
// shows none until a text is set, and bound menu items then follow by themselves. Those made
// invisible here stay out of the menus for the same reason.
void TFormMain::BuildActions()
{
    MainActionList = new QObject(this);
    MainActionList->setObjectName(QStringLiteral("MainActionList"));
    ActionVisualizza = NewAction("ActionVisualizza", QString(), &TFormMain::ActionVisualizzaExecute);
    ActionConf = NewAction("ActionConf", QString(), &TFormMain::ActionConfExecute);
    ActionDiagnosi = NewAction("ActionDiagnosi", QString(), &TFormMain::ActionDiagnosiExecute);
    ActionEsci = NewAction("ActionEsci", QStringLiteral("Esci"), &TFormMain::ActionEsciExecute);
    ActionApri = NewAction("ActionApri", QStringLiteral("&Apri"), &TFormMain::ActionApriExecute);
    ActionApri->setVisible(false);
    ActionSalva = NewAction("ActionSalva", QStringLiteral("&Salva"), &TFormMain::ActionSalvaExecute);
    ActionSalva->setVisible(false);
    ActionConnetti = NewAction("ActionConnetti", QStringLiteral("&Connetti"), &TFormMain::ActionConnettiExecute);
    ActionConnetti->setToolTip(QStringLiteral("Connetti la centralina"));
    ActionConnetti->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    ActionDisconnetti =
        NewAction("ActionDisconnetti", QStringLiteral("&Disconnetti"), &TFormMain::ActionDisconnettiExecute);
    ActionDisconnetti->setToolTip(QStringLiteral("Disconnetti la centralina"));
    ActionDisconnetti->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // Disconnecting is not possible at the start, as no ECU is connected yet; its menu item is
    // greyed along with it.
    ActionDisconnetti->setEnabled(false);
    ActionProgramma = NewAction("ActionProgramma", QString(), &TFormMain::ActionProgrammaExecute);
    ActionProgramma->setVisible(false);
    ActionBloccoNote = NewAction("ActionBloccoNote", QStringLiteral("Apri in &blocco note"), nullptr);
    ActionBloccoNote->setVisible(false);
    ActionSalvaConf = NewAction("ActionSalvaConf", QString(), &TFormMain::ActionSalvaConfExecute);
    ActionApriConf = NewAction("ActionApriConf", QString(), &TFormMain::ActionApriConfExecute);
    ActionProgrammaCliente = NewAction("ActionProgrammaCliente", QStringLiteral("Programma &cliente"), nullptr);
    ActionProgrammaCliente->setVisible(false);
    ActionResetCentralina = NewAction("ActionResetCentralina", QStringLiteral("&Reset centralina"), nullptr);
    ActionResetCentralina->setVisible(false);
    ActionResetCentralina->setEnabled(false);
    ActionTara = NewAction("ActionTara", QString(), &TFormMain::ActionTaraExecute);
    ActionResetDaPc = NewAction("ActionResetDaPc", QString(), &TFormMain::ActionResetDaPcExecute);
    ActionSalvaNote = NewAction("ActionSalvaNote", QStringLiteral("Salva configurazione da blocco note..."), nullptr);
    ActionSalvaNote->setVisible(false);
    ActionFileHcf = NewAction("ActionFileHcf", QStringLiteral("Salva configurazione su file hcf..."), nullptr);
    ActionFileHcf->setVisible(false);
    ActionFileEhcf = NewAction("ActionFileEhcf", QStringLiteral("Salva configurazione su file ehcf..."),
                               &TFormMain::ActionFileEhcfExecute);
    ActionFileEhcf->setVisible(false);
    ActionAddMarker = NewAction("ActionAddMarker", QString(), &TFormMain::ActionAddMarkerExecute);
    ActionAddMarker->setShortcut(QKeySequence(Qt::Key_F12));
}

// Makes a menu and hangs it into its parent, a menu bar or another menu. With another kind of
// parent it is owned but appears nowhere.
QMenu *TFormMain::NewMenu(QWidget *parent, const char *name, const QString &caption)
{
    auto *m = new QMenu(caption, parent);
    m->setObjectName(QString::fromLatin1(name));
    // The menu and its entry in the parent carry the same object name; a lookup by name has to
    // give the type, QMenu or QAction, to tell them apart.
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    if (auto *bar = qobject_cast<QMenuBar *>(parent))
        bar->addMenu(m);
    else if (auto *menu = qobject_cast<QMenu *>(parent))
        menu->addMenu(m);
    return m;
}

QAction *TFormMain::NewItem(QMenu *menu, const char *name, const QString &caption)
{
    auto *a = new QAction(caption, menu);
    a->setObjectName(QString::fromLatin1(name));
    menu->addAction(a);
    return a;
}

// A menu item bound to an action shows the action's caption, shortcut,
// visibility and enabled state, and runs it.
QAction *TFormMain::NewBoundItem(QMenu *menu, const char *name, QAction *action)
{
    // The item is an action of its own, not the bound action itself, so it can have its own object
    // name. The lambda below copies the state once now and again at each change of the action.
    QAction *item = NewItem(menu, name, action->text());
    auto mirror = [item, action] {
        item->setText(action->text());
        item->setVisible(action->isVisible());
        item->setEnabled(action->isEnabled());
        item->setShortcut(action->shortcut());
    };
    // With both at window scope the same key would belong to two actions, and Qt reports such a
    // shortcut as ambiguous instead of running either.
    item->setShortcutContext(Qt::WidgetShortcut);  // the action's own shortcut serves the window
    mirror();
    // The item is the context object, so the connection ends with it and the lambda cannot touch a
    // deleted item.
    connect(action, &QAction::changed, item, mirror);
    // Here the action is the context object, for the same reason.
    connect(item, &QAction::triggered, action, [action] {
        if (action->isEnabled())
            action->trigger();
    });
    return item;
}

// Builds the menu bar from the finished actions. Entries with a counterpart in the action list are
// bound items; the others are plain items with their own slots. Separators and entries used later
// keep a member pointer, while the rest can be found by object name.
void TFormMain::BuildMenus()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MainMenu->setFont(designFont("Tahoma", 13, false));
    setMenuBar(MainMenu);

    MenuFile = NewMenu(MainMenu, "MenuFile", QStringLiteral("&File"));
    MenuApri = NewBoundItem(MenuFile, "MenuApri", ActionApri);
    MenuSalva = NewBoundItem(MenuFile, "MenuSalva", ActionSalva);
    MenuFile->addSeparator()->setObjectName(QStringLiteral("N7"));
    MenuBloccoNote = NewBoundItem(MenuFile, "MenuBloccoNote", ActionBloccoNote);
    MenuSalvaConfigNote = NewBoundItem(MenuFile, "MenuSalvaConfigNote", ActionSalvaNote);
    MenuFile->addSeparator()->setObjectName(QStringLiteral("N8"));
    MenuApriHcf = NewItem(MenuFile, "MenuApriHcf", QStringLiteral("Apri configurazione hcf..."));
    MenuApriHcf->setVisible(false);
    MenuSalvaHcf = NewBoundItem(MenuFile, "MenuSalvaHcf", ActionFileHcf);
    MenuSalvaEhcf = NewBoundItem(MenuFile, "MenuSalvaEhcf", ActionFileEhcf);
    MenuControllaHcf = NewItem(MenuFile, "MenuControllaHcf", QStringLiteral("Controlla configurazione hcf..."));
    MenuControllaHcf->setVisible(false);
    MenuFile->addSeparator()->setObjectName(QStringLiteral("N3"));
    MenuProgCliente = NewBoundItem(MenuFile, "MenuProgCliente", ActionProgrammaCliente);
    N5 = MenuFile->addSeparator();
    N5->setObjectName(QStringLiteral("N5"));
    // The separator starts hidden together with the authorisation entry below it, so no empty
    // section shows in the file menu.
    N5->setVisible(false);
    MenuGestisciAutorizzazioni = NewItem(MenuFile, "MenuGestisciAutorizzazioni", QStringLiteral("Gestisci autorizzazioni"));
    MenuGestisciAutorizzazioni->setVisible(false);
    connect(MenuGestisciAutorizzazioni, &QAction::triggered, this, &TFormMain::MenuGestisciAutorizzazioniClick);
    MenuFile->addSeparator()->setObjectName(QStringLiteral("N1"));
    MenuEsci = NewBoundItem(MenuFile, "MenuEsci", ActionEsci);

    MenuCpu = NewMenu(MainMenu, "MenuCpu", QStringLiteral("&Connessione"));
    MenuConnetti = NewBoundItem(MenuCpu, "MenuConnetti", ActionConnetti);
    MenuDisconnetti = NewBoundItem(MenuCpu, "MenuDisconnetti", ActionDisconnetti);
    MenuCpu->addSeparator()->setObjectName(QStringLiteral("N2"));
    MenuResetCpu = NewBoundItem(MenuCpu, "MenuResetCpu", ActionResetCentralina);

    MenuConfig = NewMenu(MainMenu, "MenuConfig", QStringLiteral("I&mpostazioni"));
    MenuSelLingua = NewMenu(MenuConfig, "MenuSelLingua", QStringLiteral("Lingua"));
    MenuSelUnitaMisura = NewMenu(MenuConfig, "MenuSelUnitaMisura", QStringLiteral("Unità di misura"));
    MenuUMTemperatura = NewMenu(MenuSelUnitaMisura, "MenuUMTemperatura", QStringLiteral("Temperatura"));
    MenuUMCelsius = NewItem(MenuUMTemperatura, "MenuUMCelsius", QStringLiteral("Celsius"));
    MenuUMFahrenheit = NewItem(MenuUMTemperatura, "MenuUMFahrenheit", QStringLiteral("Fahrenheit"));
    MenuUMPressione = NewMenu(MenuSelUnitaMisura, "MenuUMPressione", QStringLiteral("Pressione"));
    MenuUMBar = NewItem(MenuUMPressione, "MenuUMBar", QStringLiteral("bar"));
    MenuUMPsi = NewItem(MenuUMPressione, "MenuUMPsi", QStringLiteral("psi"));
    for (QAction *a : {MenuUMCelsius, MenuUMFahrenheit, MenuUMBar, MenuUMPsi})
        a->setCheckable(true);
    // Celsius and bar are the starting marks. The slots are connected to triggered, so marking an
    // item from code does not run them.
    MenuUMCelsius->setChecked(true);
    MenuUMBar->setChecked(true);
    // The slot receives the item that was chosen. These four are not put into an action group
    // here, so Qt by itself does not clear the mark of the other unit.
    connect(MenuUMCelsius, &QAction::triggered, this, [this] { MenuUMTemperaturaClick(MenuUMCelsius); });
    connect(MenuUMFahrenheit, &QAction::triggered, this, [this] { MenuUMTemperaturaClick(MenuUMFahrenheit); });
    connect(MenuUMBar, &QAction::triggered, this, [this] { MenuUMPressioneClick(MenuUMBar); });
    connect(MenuUMPsi, &QAction::triggered, this, [this] { MenuUMPressioneClick(MenuUMPsi); });

    MenuZoom = NewMenu(MenuConfig, "MenuZoom", QStringLiteral("Zoom"));
    MenuZoomDefault = NewItem(MenuZoom, "MenuZoomDefault", QStringLiteral("Default"));
    MenuZoomDefault->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    MenuZoomIn = NewItem(MenuZoom, "MenuZoomIn", QStringLiteral("Zoom IN"));
    MenuZoomIn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    MenuZoomOut = NewItem(MenuZoom, "MenuZoomOut", QStringLiteral("Zoom OUT"));
    MenuZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // Adding the zoom items to the window as well lets their shortcuts work without the menu being
    // open. They are the same action objects in both places, so no shortcut is ambiguous.
    for (QAction *a : {MenuZoomDefault, MenuZoomIn, MenuZoomOut}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(MenuZoomDefault, &QAction::triggered, this, &TFormMain::MenuZoomDefaultClick);
    connect(MenuZoomIn, &QAction::triggered, this, &TFormMain::MenuZoomInClick);
    connect(MenuZoomOut, &QAction::triggered, this, &TFormMain::MenuZoomOutClick);

    MenuTipoSoftware = NewMenu(MenuConfig, "MenuTipoSoftware", QStringLiteral("Software"));
    // A submenu is hidden through its menuAction, which is its entry in the parent; the visibility
    // of the QMenu itself is that of the opened popup.
    MenuTipoSoftware->menuAction()->setVisible(false);
    MenuVosk = NewItem(MenuTipoSoftware, "MenuVosk", QStringLiteral("VOSK"));
    MenuQirl = NewItem(MenuTipoSoftware, "MenuQirl", QStringLiteral("QIRL"));
    // An action group is exclusive by default: choosing one of the two clears the other.
    auto *softwareGroup = new QActionGroup(MenuTipoSoftware);
    for (QAction *a : {MenuVosk, MenuQirl}) {
        a->setCheckable(true);
        softwareGroup->addAction(a);
    }
    // The numbers 0 and 1 travel with the items, so a slot can tell the choice from data() without
    // comparing captions.
    MenuVosk->setData(0);
    MenuQirl->setData(1);
    MenuVosk->setChecked(true);
    connect(MenuVosk, &QAction::triggered, this, [this] { MenuSoftwareClick(MenuVosk); });
    connect(MenuQirl, &QAction::triggered, this, [this] { MenuSoftwareClick(MenuQirl); });

    MenuCodiciDiagnosi = NewItem(MenuConfig, "MenuCodiciDiagnosi", QStringLiteral("Codici di diagnosi"));
    MenuCodiciDiagnosi->setCheckable(true);
    MenuCodiciDiagnosi->setVisible(false);
    connect(MenuCodiciDiagnosi, &QAction::triggered, this, &TFormMain::MenuCodiciDiagnosiClick);
    MenuConfig->addSeparator()->setObjectName(QStringLiteral("N4"));

    // Makes a submenu with a single line of information and stores both pointers in the members
    // passed by reference. The submenu starts hidden and its text is a placeholder; the
    // constructor later shows the firmware, software and last-download ones, and SN if the edition
    // has that feature.
    auto infoMenu = [this](QMenu *&menu, QAction *&item, const char *name, const char *itemName, const char *caption,
                           const char *text) {
        menu = NewMenu(MenuConfig, name, QString::fromUtf8(caption));
        menu->menuAction()->setVisible(false);
        item = NewItem(menu, itemName, QString::fromUtf8(text));
    };
    infoMenu(MenuFirmware, MenuVersioneFirmware, "MenuFirmware", "MenuVersioneFirmware", "Versione firmware",
             "xxx.xx");
    infoMenu(MenuSoftware, MenuVersioneSoftware, "MenuSoftware", "MenuVersioneSoftware", "Versione software",
             "xx.xx.xx.xxxx");
    MenuCripto = NewMenu(MenuConfig, "MenuCripto", QStringLiteral("Versione crittografia"));
    MenuCripto->menuAction()->setVisible(false);
    // No pointer is kept for this hidden item; it is reachable by its object name only.
    NewItem(MenuCripto, "MenuVersioneCripto", QString())->setVisible(false);
    infoMenu(MenuPc, MenuVersionePc, "MenuPc", "MenuVersionePc", "Versione pc", "Windows xxxx");
    infoMenu(MenuUltimoScarico, MenuDataUltimoScarico, "MenuUltimoScarico", "MenuDataUltimoScarico",
             "Data ultimo scarico", "1 gennaio 2000");
    infoMenu(MenuSN, MenuIniettore, "MenuSN", "MenuIniettore", "SN", "XXX-XXX-XXX");

    MenuAiuto = NewMenu(MainMenu, "MenuAiuto", QStringLiteral("&Aiuto"));
    MenuManuals = NewItem(MenuAiuto, "MenuManuals", QStringLiteral("Istruzioni"));
    connect(MenuManuals, &QAction::triggered, this, &TFormMain::MenuManualsClick);
    N10 = MenuAiuto->addSeparator();
    N10->setObjectName(QStringLiteral("N10"));
    MenuAbout = NewItem(MenuAiuto, "MenuAbout", QStringLiteral("&Informazioni su..."));
    connect(MenuAbout, &QAction::triggered, this, &TFormMain::MenuAboutClick);

    // An action placed directly on the menu bar: a click runs it without opening a menu.
    MenuAggiornaFiles = new QAction(QStringLiteral("Aggiorna su &Internet"), MainMenu);
    MenuAggiornaFiles->setObjectName(QStringLiteral("MenuAggiornaFiles"));
    MenuAggiornaFiles->setVisible(false);
    MainMenu->addAction(MenuAggiornaFiles);
    connect(MenuAggiornaFiles, &QAction::triggered, this, &TFormMain::MenuAggiornaFilesClick);
}

// With a non-zero interface colour the edition's skin pictures are required;
// otherwise the default look, which is drawn from the same pictures of ours
// where the edition carries them.
void TFormMain::ApplySkin()
{
    // The same flag decides below whether a missing picture is an error or is accepted.
    const bool skinned = m_pers.GetDefInterColor() != 0;
    // Only PanelEcu loads the frame pictures; the other three panels copy them from it, so it has
    // to come first. The exception leaves the constructor, and no window comes into being.
    if (!LoadPanelFrame(m_pers, *PanelEcu, skinned))
        throw std::runtime_error("The edition lacks a frame picture of the status panels (PNG 20-27).");
    for (TPanelImage *p : {PanelConfig, PanelFirmware, PanelGplCng})
        p->CopyPictures(*PanelEcu);

    // This must follow the order of kButtons, not the tab order used in BuildComponents, because
    // the index below picks both the button and its picture numbers.
    TButtonImage *buttons[] = {ButtonConfig, ButtonVisualizza, ButtonDiagnosi, ButtonTara,
                               ButtonSalva,  ButtonCarica,     ButtonRiprogramma, ButtonTermina};
    for (int i = 0; i < 8; ++i) {
        const QPixmap notSelected = LoadPersPng(m_pers, kButtons[i].notSelectedId);
        // For ButtonTermina, with 54 in the table, this loads 55. Without a skin a missing picture
        // is handed on as a null pixmap.
        const QPixmap selected = LoadPersPng(m_pers, kButtons[i].notSelectedId + 1);
        if (skinned && (notSelected.isNull() || selected.isNull()))
            throw std::runtime_error("The edition lacks a picture of the main buttons (PNG 40-55).");
        buttons[i]->SetPictureNotSelected(notSelected);
        buttons[i]->SetPictureSelected(selected);
        // The focused button looks like the selected one, so keyboard users see where they are.
        buttons[i]->SetPictureFocused(selected);
    }

    // One group: a picture that cannot be loaded ends it.
    QLabel *group[] = {ImageBee, ImageServiceOff, ImageServiceOn, ImageServiceOnAlrt, ImageServiceOnPswd,
                       ImageServiceOnPswdAlrt};
    for (int i = 0; i < 6; ++i) {
        // The numbers run from 152 to 157 in the order of the group. If 154 is missing, the first
        // two labels keep their pictures and the remaining four get none.
        const QPixmap p = LoadPersPng(m_pers, 152 + i);
        if (p.isNull())
            break;
        group[i]->setPixmap(p);
    }
}

// A stored zoom of 0 or less is none at all: the default look.
int TFormMain::ClampZoom(int zoom)
{
    return screenwindow::ClampZoom(zoom);
}

int TFormMain::FittedZoom(int zoom) const
{
    // The stored value is first brought into the permitted range, then fitted to the room the
    // design size has on the work area.
    return qev::FitZoom(ClampZoom(zoom), QSize(DesignWidth, DesignHeight), qev::WorkAreaRoom(this));
}

// Applies the stored zoom once at the start. The last line multiplies the current size, so it
// expects a window still at its design size, as it is in the constructor.
void TFormMain::ApplyZoom()
{
    const int zoom = FittedZoom(m_dm.QevRegistryData()->GetInteger(QStringLiteral("Zoom")));
    LayoutStatusBar();
    // At 100 the design layout already fits, and the status bar has just been laid out.
    if (zoom == 100)
        return;
    ScaleContents(zoom);
    // Multiplied before dividing, so the integer arithmetic keeps its precision: 1001 at 125 gives
    // 1251, whereas zoom / 100 first would leave the width unchanged.
    resize(width() * zoom / 100, height() * zoom / 100);
}

// Scales the contents but not the window's own size, which is the caller's task. A zoom already
// shown, or one of 0 or less, changes nothing.
void TFormMain::ScaleContents(int zoom)
{
    if (zoom == ShownZoom(centralWidget()) || zoom <= 0)
        return;
    // From the design each time: the whole layout scales together, whatever
    // the steps before.
    ScaleToZoom(centralWidget(), zoom);
    ScaleToZoom(MainMenu, zoom);
    // Scaling changes the panels' sizes, so the bar is laid out anew first; FormResize then works
    // with the container height that results.
    LayoutStatusBar();
    FormResize();
    // An optional hook that lets other screens follow the new zoom; it may be unset.
    if (ZoomScreens)
        ZoomScreens();
}

// Centres the window on the work area when there is room, else only notes that it should start
// maximised; nothing is maximised here.
void TFormMain::PlaceWindow()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the rectangle is empty, the test below fails and the maximised start is
    // chosen.
    const QRect work = screen ? screen->availableGeometry() : QRect();
    // Both the design size and the present size must fit with room to spare. A window zoomed small
    // on a small screen still starts maximised, and so does one exactly as large as the work area.
    if (work.width() > DesignWidth && work.height() > DesignHeight && work.width() > width() &&
        work.height() > height()) {
        move(work.x() + (work.width() - width()) / 2, work.y() + (work.height() - height()) / 2);
        m_startMaximized = false;
    } else {
        m_startMaximized = true;
    }
}

// Puts the status bar along the bottom edge and gives the space above it to the container. Within
// the bar the ECU panel keeps to the left, firmware and fuel panels to the right, and the
// configuration panel takes what remains.
void TFormMain::LayoutStatusBar()
{
    QWidget *client = centralWidget();
    // A call before these widgets exist does nothing.
    if (!client || !PanelStatusBar)
        return;
    const int W = client->width();
    const int H = client->height();
    const int barH = PanelEcu->height();
    PanelStatusBar->setGeometry(0, H - barH, W, barH);
    PanelContainer->setGeometry(0, 0, W, H - barH);
    const int gpl = PanelGplCng->width();
    const int fw = PanelFirmware->width();
    const int ecu = PanelEcu->width();
    PanelEcu->setGeometry(0, 0, ecu, barH);
    PanelGplCng->setGeometry(W - gpl, 0, gpl, barH);
    PanelFirmware->setGeometry(W - gpl - fw, 0, fw, barH);
    // At the design widths and a client width of 1008, this leaves 1008 - 84 - 268 - 251 = 405. In
    // a window narrower than the three fixed panels the difference would be negative, so it stops
    // at 0.
    PanelConfig->setGeometry(ecu, 0, std::max(0, W - gpl - fw - ecu), barH);
}

void TFormMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // The bar is laid out before FormResize, which reads the container height set here.
    LayoutStatusBar();
    FormResize();
}

// Centres the button panel across the window and leaves a third of the free height above it. With
// a window width of 1009 and a panel of 943, x is 33; with 150 of free height, y is 50. When the
// window is smaller than the panel the offsets turn negative and the panel is cropped at its
// edges.
void TFormMain::FormResize()
{
    if (!MenuWindowPanelButton)
        return;
    MenuWindowPanelButton->move((width() - MenuWindowPanelButton->width()) / 2,
                                (PanelContainer->height() - MenuWindowPanelButton->height()) / 3);
}
