#include "File.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QWindowStateChangeEvent>

#include "Attesa.h"
#include "ConfigFile.h"
#include "Dialogs.h"
#include "EcuModels.h"
#include "PersPicture.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevRegistryData.h"
#include "SaveFirst.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "Translator.h"
#include "WinMessages.h"
#include "Windows1252.h"
#include "WidgetZoom.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

constexpr int kFormWidth = 1024;
constexpr int kFormHeight = 745;
constexpr int kClipLoad = 10000;
constexpr int kClipWrite = 10001;
constexpr int kKDiffRows = 12;
constexpr int kPetrolRows = 18;
constexpr int kCols = 12;

QLabel *makeLabel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QFrame *makePanel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(geometry);
    return panel;
}

QPushButton *makeButton(QWidget *parent, const char *name, const char *caption, const QRect &geometry)
{
    auto *button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

// Day, month, four-digit year, " - ", hour and minute, with the locale's separators.
QString listDate(const QDateTime &when)
{
    const QDateTime local = when.toLocalTime();
    const QLocale locale;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    QChar dateSep = QLatin1Char('/');
    for (const QChar c : shortDate)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) {
            dateSep = c;
            break;
        }
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    QChar timeSep = QLatin1Char(':');
    for (const QChar c : shortTime)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) {
            timeSep = c;
            break;
        }
    const QDate d = local.date();
    const QTime t = local.time();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(d.day()) + dateSep + two(d.month()) + dateSep +
           QString::number(d.year()).rightJustified(4, QLatin1Char('0')) + QStringLiteral(" - ") + two(t.hour()) +
           timeSep + two(t.minute());
}

}  // namespace

TFormFile::TFormFile(QWidget *owner, bool *opened, int mode, const QString &dataFolder, TStreamDati &dm,
                     TFormFileHost host)
    : QDialog(owner), m_dm(dm), m_host(std::move(host)), m_mode(mode == ModeLoad ? ModeLoad : ModeSave)
{
    qev::IDialogService *dialogs = m_dm.Dialogs();
    if (dialogs)
        dialogs->setBusyCursor(true);
    setObjectName(QStringLiteral("FormFile"));
    setWindowTitle(QStringLiteral("File"));
    resize(kFormWidth, kFormHeight);
    buildComponents();
    m_engine = std::make_unique<TTransferEngine>(m_dm);

    ApplySkin();
    ApplyZoom();
    TranslateCaptions();
    SetupFolderAndEcuType(dataFolder);

    if (m_mode == ModeSave) {
        setWindowTitle(text(263));
        LabelFile->setText(text(269));
        ImageSalva->show();
        ComboCarburante->setEnabled(false);
        EditName->setText(filename::fromConfigurationName(qev::fromWindows1252(m_dm.GetConfigurationName())));
    } else {
        setWindowTitle(text(264));
        LabelFile->setText(text(270));
        ImageCarica->show();
        if (opened)
            *opened = true;
        EditName->setEnabled(false);
    }
    m_itemHit = false;
    if (dialogs)
        dialogs->setBusyCursor(false);
}

TFormFile::~TFormFile() = default;

int TFormFile::Run(QWidget *owner, int mode, const QString &dataFolder, TStreamDati &dm, TFormFileHost host,
                   bool *opened)
{
    TFormFile form(owner, opened, mode, dataFolder, dm, std::move(host));
    return form.exec();
}

void TFormFile::buildComponents()
{
    ImageCarica = makeLabel(this, "ImageCarica", QRect(20, 16, 120, 92));
    ImageSalva = makeLabel(this, "ImageSalva", QRect(20, 16, 120, 92));
    // The standard look's pictures; a skinned edition replaces them.
    ImageCarica->setPixmap(style()->standardIcon(QStyle::SP_DialogOpenButton).pixmap(64, 64));
    ImageSalva->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(64, 64));
    for (QLabel *image : {ImageCarica, ImageSalva}) {
        image->setAlignment(Qt::AlignCenter);
        image->hide();
    }

    PanelFile = makePanel(this, "PanelFile", QRect(156, 16, 848, 470));
    ListFile = new QTreeWidget(PanelFile);
    ListFile->setObjectName(QStringLiteral("ListFile"));
    ListFile->setGeometry(2, 26, PanelFile->width() - 4, PanelFile->height() - 28);
    ListFile->setColumnCount(2);
    ListFile->setHeaderLabels({QStringLiteral("Files disponibili"), QStringLiteral("Data")});
    ListFile->setRootIsDecorated(false);
    ListFile->setSelectionMode(QAbstractItemView::SingleSelection);
    ListFile->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListFile->setSortingEnabled(true);
    ListFile->sortByColumn(0, Qt::AscendingOrder);
    ListFile->setIconSize(QSize(32, 32));
    ListFile->viewport()->setCursor(Qt::PointingHandCursor);
    ListFile->viewport()->installEventFilter(this);

    PanelFilename = makePanel(this, "PanelFilename", QRect(156, 498, 848, 56));
    LabelFile = makeLabel(PanelFilename, "LabelFile", QRect(16, 18, 200, 20));
    EditName = new QLineEdit(PanelFilename);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setGeometry(224, 14, 440, 28);
    EditName->setMaxLength(50);
    EditName->installEventFilter(this);

    PanelType = makePanel(this, "PanelType", QRect(156, 566, 848, 56));
    LabelEcuType = makeLabel(PanelType, "LabelEcuType", QRect(16, 18, 200, 20));
    ComboEcuType = new QComboBox(PanelType);
    ComboEcuType->setObjectName(QStringLiteral("ComboEcuType"));
    ComboEcuType->setGeometry(224, 14, 260, 28);
    LabelCarburante = makeLabel(PanelType, "LabelCarburante", QRect(510, 18, 120, 20));
    ComboCarburante = new QComboBox(PanelType);
    ComboCarburante->setObjectName(QStringLiteral("ComboCarburante"));
    ComboCarburante->setGeometry(640, 14, 180, 28);
    ComboCarburante->addItems({QStringLiteral("GPL"), QStringLiteral("Metano")});
    for (QComboBox *combo : {ComboEcuType, ComboCarburante})
        combo->installEventFilter(this);

    ButtonOk = makeButton(this, "ButtonOk", "OK", QRect(156, 648, 180, 60));
    ButtonAnnulla = makeButton(this, "ButtonAnnulla", "Annulla", QRect(352, 648, 180, 60));
    ButtonSend = makeButton(this, "ButtonSend", "Invia per e-mail", QRect(548, 648, 200, 60));
    ButtonExit = makeButton(this, "ButtonExit", "Esci", QRect(824, 648, 180, 60));

    ActionAddMarker = new QAction(this);
    ActionAddMarker->setObjectName(QStringLiteral("ActionAddMarker"));
    ActionAddMarker->setShortcut(QKeySequence(Qt::Key_F12));
    ActionAddMarker->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionAddMarker);

    connect(ButtonOk, &QPushButton::clicked, this, &TFormFile::ButtonOkClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TFormFile::ButtonExitClick);
    connect(ButtonExit, &QPushButton::clicked, this, &TFormFile::ButtonExitClick);
    connect(ButtonSend, &QPushButton::clicked, this, &TFormFile::ButtonSendClick);
    connect(ListFile, &QTreeWidget::itemSelectionChanged, this, &TFormFile::ListFileSelectItem);
    connect(ListFile, &QTreeWidget::itemDoubleClicked, this, &TFormFile::ListFileDblClick);
    connect(ComboCarburante, &QComboBox::activated, this, &TFormFile::ComboCarburanteChange);
    connect(ComboEcuType, &QComboBox::activated, this, &TFormFile::ComboEcuTypeChange);
    connect(ActionAddMarker, &QAction::triggered, this, &TFormFile::ActionAddMarkerExecute);
}

QString TFormFile::text(int id) const
{
    TTranslator *translator = m_dm.Translator();
    return translator ? translator->GetString(id) : QString();
}

QWidget *TFormFile::mainWindow() const
{
    if (m_host.mainWindow)
        return m_host.mainWindow;
    return qobject_cast<QWidget *>(m_dm.MainWindow());
}

bool TFormFile::connected() const
{
    const TQevConnection *connection = m_dm.QevConnection();
    ecu::EcuLink *link = connection ? connection->Link() : nullptr;
    return link && link->IsConnected();
}

QString TFormFile::BadNameText() const { return text(TextBadName); }

QString TFormFile::NoMailProgramText() const { return text(TextNoMailProgram); }

QString TFormFile::NoExtensionText() const { return text(TextNoExtension); }

// ---- construction steps

void TFormFile::ApplySkin()
{
    const TPersonalisation &pers = m_dm.Personalisation();
    if (pers.GetDefInterColor() == 0)
        return;
    auto picture = [&pers](int id) { return PersPicture(pers, pers::kResPng, id, "PNG"); };
    ImageSalva->setPixmap(picture(120));
    ImageCarica->setPixmap(picture(121));
    int id = 122;
    for (QPushButton *button : {ButtonOk, ButtonAnnulla, ButtonSend, ButtonExit}) {
        const QPixmap normal = picture(id);
        if (!normal.isNull()) {
            button->setIcon(QIcon(normal));
            button->setIconSize(normal.size().boundedTo(button->size() - QSize(8, 8)));
        }
        id += 2;
    }
}

void TFormFile::ApplyZoom()
{
    // The whole dialog at the zoom, fonts and nested controls alike, as the
    // other windows show it; then its place in the work area.
    TQevRegistryData *registry = m_dm.QevRegistryData();
    qev::ZoomWindow(this, registry ? registry->GetInteger(QStringLiteral("Zoom")) : 100);
    qev::PlaceInWorkArea(this);
}

void TFormFile::TranslateCaptions()
{
    ListFile->setHeaderLabels({text(265), text(266)});
    ButtonOk->setText(text(80));
    ButtonAnnulla->setText(text(81));
    ButtonSend->setText(text(567));
    ButtonExit->setText(text(233));
    LabelCarburante->setText(text(131));
    LabelEcuType->setText(text(498));
    ComboCarburante->setItemText(0, text(297));
    ComboCarburante->setItemText(1, text(298));
    m_ecuTypes = FileEcuTypesForEdition(m_dm.Personalisation());
    ComboEcuType->clear();
    for (const TFileEcuType &t : m_ecuTypes)
        ComboEcuType->addItem(text(t.textId));
}

void TFormFile::setCurrentFolder(bool cng)
{
    m_currentFolder = QDir(m_dataFolder).filePath(cng ? QStringLiteral("ConfigCNG") : QStringLiteral("ConfigLPG"));
    QDir().mkpath(m_currentFolder);
    QDir::setCurrent(m_currentFolder);
}

void TFormFile::SetupFolderAndEcuType(const QString &dataFolder)
{
    m_dataFolder = dataFolder;
    ComboEcuType->setEnabled(!connected());
    const bool cng = m_dm.GetGeneralFlag(1);
    ComboCarburante->setCurrentIndex(cng ? 1 : 0);
    setCurrentFolder(cng);
    const int model = m_dm.GetEcuModelCode();
    const int sub = m_dm.GetEcuSubVersion();
    m_extension = QString::fromLatin1(m_dm.Personalisation().GetConfExt(uint8_t(model)));
    if (model == 99 && sub == 0 && m_extension.size() >= 3)
        m_extension[2] = QLatin1Char('i');
    ComboEcuType->setCurrentIndex(FileEcuTypeIndexForModel(m_ecuTypes, model, sub));
}

// ---- showing and the list

void TFormFile::FormShow()
{
    // Over the main window: the same frame position and size.
    if (QWidget *main = mainWindow()) {
        setWindowState(main->windowState());
        resize(main->size());
        move(main->pos());
    }
}

void TFormFile::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    ListFile->setGeometry(2, 26, PanelFile->width() - 4, PanelFile->height() - 28);
    ListFile->setColumnWidth(0, ListFile->width() * 60 / 100);
    ListFile->setColumnWidth(1, ListFile->width() * 40 / 100);
    ListFiles();
    if (m_mode == ModeLoad && ListFile->topLevelItemCount() > 0)
        ListFile->setCurrentItem(ListFile->topLevelItem(0));
}

void TFormFile::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_activated) {
        FormShow();
        FormActivate();
    }
}

void TFormFile::ListFiles()
{
    qev::IDialogService *dialogs = m_dm.Dialogs();
    if (dialogs)
        dialogs->setBusyCursor(true);
    ListFile->clear();
    const QFileInfoList files =
        QDir(m_currentFolder).entryInfoList({QStringLiteral("*.") + m_extension}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        // Only the exact extension (the pattern also matches longer ones on some systems).
        if (info.fileName().size() <= m_extension.size() + 1 ||
            info.suffix().compare(m_extension, Qt::CaseInsensitive) != 0)
            continue;
        auto *item = new QTreeWidgetItem(ListFile);
        item->setText(0, info.fileName().chopped(m_extension.size() + 1));
        item->setText(1, listDate(info.lastModified()));
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    const int client = ListFile->viewport()->width();
    ListFile->setColumnWidth(0, client * 70 / 100);
    ListFile->setColumnWidth(1, client - client * 70 / 100);
    if (dialogs)
        dialogs->setBusyCursor(false);
}

void TFormFile::selectFirstOrClear()
{
    if (m_mode != ModeLoad)
        return;
    if (ListFile->topLevelItemCount() > 0)
        ListFile->setCurrentItem(ListFile->topLevelItem(0));
    else
        EditName->clear();
}

void TFormFile::ListFileSelectItem()
{
    if (QTreeWidgetItem *item = ListFile->currentItem(); item && item->isSelected())
        EditName->setText(item->text(0));
}

void TFormFile::ListFileDblClick()
{
    if (m_itemHit)
        ButtonOkClick();
}

void TFormFile::ComboCarburanteChange()
{
    setCurrentFolder(ComboCarburante->currentIndex() == 1);
    ListFiles();
    selectFirstOrClear();
}

void TFormFile::ComboEcuTypeChange()
{
    const int index = ComboEcuType->currentIndex();
    if (index < 0 || index >= int(m_ecuTypes.size()))
        return;
    const TFileEcuType &t = m_ecuTypes[size_t(index)];
    m_extension = FileExtensionOf(m_dm.Personalisation(), t.fileKind, t.liquidVariant);
    ListFiles();
    selectFirstOrClear();
}

// ---- keys

void TFormFile::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        ButtonExitClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFormFile::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == ListFile->viewport() && e->type() == QEvent::MouseButtonRelease) {
        m_itemHit = ListFile->itemAt(static_cast<QMouseEvent *>(e)->position().toPoint()) != nullptr;
    } else if (watched == ListFile->viewport() && e->type() == QEvent::MouseButtonPress) {
        m_itemHit = ListFile->itemAt(static_cast<QMouseEvent *>(e)->position().toPoint()) != nullptr;
    } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        auto *combo = qobject_cast<QComboBox *>(watched);
        if (watched == EditName || (combo && !combo->view()->isVisible())) {
            ButtonExitClick();
            return true;
        }
    } else if (e->type() == QEvent::KeyPress && watched == EditName) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ButtonOkClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TFormFile::changeEvent(QEvent *e)
{
    // Minimising the dialog minimises the whole program.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        if (QWidget *main = mainWindow())
            main->showMinimized();
    }
    QDialog::changeEvent(e);
}

void TFormFile::ActionAddMarkerExecute()
{
    if (m_host.requestMarker)
        m_host.requestMarker();
}

void TFormFile::ButtonExitClick()
{
    reject();
}

void TFormFile::ButtonOkClick()
{
    if (m_mode == ModeLoad)
        LoadConfiguration();
    else
        SaveConfiguration();
}

// ---- the roads

bool TFormFile::typedName(QString *name, bool forSave)
{
    const QString typed = EditName->text();
    if (typed.isEmpty())
        return false;
    qev::IDialogService *dialogs = m_dm.Dialogs();
    if (m_extension.isEmpty()) {
        if (dialogs)
            dialogs->messageBox(NoExtensionText(), windowTitle(), qev::MsgIcon::Error);
        return false;
    }
    // A listed file keeps its own name; only a name typed to save is cleaned.
    const QString candidate = forSave ? filename::clean(typed) : typed;
    if (!filename::isSafe(candidate)) {
        if (dialogs)
            dialogs->messageBox(BadNameText(), windowTitle(), qev::MsgIcon::Error);
        return false;
    }
    *name = candidate;
    return true;
}

std::unique_ptr<TFormAttesa> TFormFile::openWait(int clip, int caption, int label)
{
    auto wait = std::make_unique<TFormAttesa>(this, &m_dm.Clock());
    wait->Animate->SetClip(clip);
    wait->setWindowTitle(text(caption));
    wait->Label->setText(text(label));
    wait->ProgressSuffix = text(52);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, kFormWidth, kFormHeight);
    wait->move(area.x() + area.width() / 3, area.y() + area.height() * 3 / 5);
    wait->show();
    wait->repaint();
    QCoreApplication::processEvents();
    return wait;
}

void TFormFile::bringMainToFront()
{
    if (QWidget *main = mainWindow()) {
        main->raise();
        main->activateWindow();
    }
}

// The dialog stays open after a message: it takes the front and the keys
// back. The main window, which the dialog holds modal, is never raised over it.
void TFormFile::comeBackToFront()
{
    raise();
    activateWindow();
}

void TFormFile::SaveConfiguration()
{
    QString name;
    if (!typedName(&name, true))
        return;
    const QString path = filename::inFolder(m_currentFolder, filename::forSave(name, m_extension));
    qev::IDialogService *dialogs = m_dm.Dialogs();
    if (QFileInfo::exists(path) && dialogs &&
        dialogs->messageBoxWithDefault(text(272), windowTitle(), qev::MsgIcon::Warning, qev::BtnYes | qev::BtnNo,
                                       qev::BtnNo) != qev::BtnYes)
        return;

    auto wait = openWait(kClipLoad, 44, 47);
    if (dialogs)
        dialogs->setBusyCursor(true);
    {
        // The file is saved as no official configuration, with the model of
        // the ECU that answers. The file is saved even when the ECU refuses
        // the flag; the refusal is told once, after the save.
        TWriteRow marks(m_dm);
        const QByteArray model = qev::toWindows1252(GetEcuModelName(EcuModelCode(m_dm.GetEcuModelCode())));
        // Into the ECU only while the configuration is its own: any other
        // save marks the image and the file alone.
        if (m_dm.LinkState() == TStreamDati::TLinkState::Connected) {
            marks.Step([&] { return m_dm.SetVehicleText(4, model); });
            marks([&] { return m_dm.SetOfficialFlag(false); });
        } else {
            if (connected())
                m_dm.StoreVehicleText(4, model);
            m_dm.ClearOfficialFlagInImage();
        }
    }
    // The configuration takes the name as typed, without the file's own extension.
    const bool saved = m_engine->SaveNamed(
        path, qev::toWindows1252(filename::withoutExtension(name, m_extension)), true);
    wait.reset();
    if (dialogs)
        dialogs->setBusyCursor(false);
    // The engine has said why a save failed; the dialog stays open for another try.
    if (!saved) {
        comeBackToFront();
        return;
    }
    bringMainToFront();
    accept();
}

void TFormFile::LoadConfiguration()
{
    QString name;
    if (!typedName(&name, false))
        return;
    name = filename::forLoad(name, m_extension);
    EditName->setText(name);
    const QString path = filename::inFolder(m_currentFolder, name);
    qev::IDialogService *dialogs = m_dm.Dialogs();

    // A file loaded with an ECU goes into it. While the link is lost behind
    // the user's back it can reach neither the ECU nor, as offline editing,
    // the image: told as any write then, nothing loaded, the dialog open.
    if (m_dm.LinkLost() && !connected()) {
        if (dialogs)
            dialogs->messageBox(m_dm.LinkLostText(), windowTitle(), qev::MsgIcon::Error);
        return;
    }

    // The load replaces the configuration in memory: a modified one is
    // offered for saving first (the main window saves it), and a Cancel,
    // that of the save's name dialog too, stops the load.
    if (AskSaveFirst(m_dm, dialogs, m_host.mainWindow, text(273), windowTitle()) == qev::BtnCancel)
        return;

    auto wait = openWait(kClipLoad, 42, 45);
    if (!QFileInfo(path).isFile()) {
        if (dialogs)
            dialogs->messageBox(text(271), windowTitle(), qev::MsgIcon::Error);
        wait.reset();
        comeBackToFront();
        return;
    }

    // The load and its write into the ECU run as one road: the supervision
    // waits for both.
    const TStreamDati::TRoad road(m_dm);
    SnapshotKDiffMap();
    SnapshotPetrolMap();
    // What was in memory before the file, for a write into the ECU that fails.
    const TTransferEngine::TImageKeep before(m_dm);
    const bool wasConnected = connected();
    const bool loaded = m_engine->TransferConfiguration(TransferLoad, path, 0, GroupAll, true);
    if (wait)
        wait->repaint();
    if (!loaded) {
        // The engine has put the image back and said why: the dialog stays open.
        wait.reset();
        comeBackToFront();
        return;
    }
    RestoreKDiffMap();
    const bool ecuMapKept = RestorePetrolMap();
    if (wasConnected && !connected()) {
        // The link went while the kept maps went back into the ECU: the file
        // never reached it. Told as a failed transfer, with the connect asked.
        before.Restore();
        m_dm.SetModified();
        wait.reset();
        // The message below tells the write that found the link gone.
        m_dm.MarkWriteFailuresTold();
        if (dialogs) {
            dialogs->setBusyCursor(false);
            // No retry is offered here: the failure alone.
            dialogs->messageBox(m_dm.MessErrInitLoadSave, qev::fromWindows1252(m_dm.Personalisation().GetAppName()),
                                qev::MsgIcon::Error, qev::BtnOk);
        }
        // Part of the ECU's maps may have gone back: the link counted what
        // the ECU took, and the main window's connect reads it once it answers.
        bringMainToFront();
        reject();
        return;
    }
    if (!ecuMapKept) {
        // The ECU refused its own petrol map back: the file does not go into
        // it, and the configuration in memory stays what it was.
        before.Restore();
        wait.reset();
        if (dialogs)
            TellWriteRefused(m_dm, *dialogs, windowTitle());
        comeBackToFront();
        return;
    }

    if (connected() && m_dm.GetEcuModelCode() == 93) {
        TVehicleHeader header;
        if (m_dm.ConfigFile().ReadVehicleHeader(path, header) &&
            GetEcuModelCode(qev::fromWindows1252(header.Centralina)) != 93 && dialogs)
            dialogs->messageBox(text(1100), text(1103), qev::MsgIcon::Warning);
    }
    if (connected()) {
        wait->Animate->SetClip(kClipWrite);
        wait->setWindowTitle(text(43));
        wait->Label->setText(text(46));
        wait->show();
        if (!m_engine->TransferConfiguration(TransferInjectorCheck | TransferWrite, QString(), 0, GroupAll, true)) {
            // The engine has said why (or the user refused the injector type)
            // and asked for the connect. The ECU does not hold the file: the
            // configuration in memory, and its name, stay what they were, and
            // after a write that began it no longer matches the ECU.
            before.Restore();
            if (!m_engine->InjectorRefused())
                m_dm.SetModified();  // the write began: the ECU holds part of the file
            wait.reset();
            if (dialogs)
                dialogs->setBusyCursor(false);
            bringMainToFront();
            reject();
            return;
        }
    } else {
        const int index = ComboEcuType->currentIndex();
        if (index >= 0 && index < int(m_ecuTypes.size()))
            m_dm.SetOfflineIdentity(m_ecuTypes[size_t(index)].offlineModel);
    }
    wait.reset();
    if (dialogs)
        dialogs->setBusyCursor(false);
    bringMainToFront();
    accept();
}

void TFormFile::ButtonSendClick()
{
    QString name;
    if (!typedName(&name, false))
        return;
    name = filename::forLoad(name, m_extension);
    EditName->setText(name);
    const QString path = filename::inFolder(m_currentFolder, name);
    qev::IDialogService *dialogs = m_dm.Dialogs();
    if (!QFileInfo(path).isFile()) {
        if (dialogs)
            dialogs->messageBox(text(271), windowTitle(), qev::MsgIcon::Error);
        return;
    }
    const QString program =
        m_host.mailProgram.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-email")) : m_host.mailProgram;
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        if (dialogs)
            dialogs->messageBox(NoMailProgramText(), windowTitle(), qev::MsgIcon::Error);
        return;
    }
    // An argument list, never a shell line: the name stays one argument.
    const QStringList args = {QStringLiteral("--subject"), name, QStringLiteral("--attach"),
                              QFileInfo(path).absoluteFilePath()};
    const bool started = m_host.startMail ? m_host.startMail(program, args) : QProcess::startDetached(program, args);
    if (!started && dialogs)
        dialogs->messageBox(NoMailProgramText(), windowTitle(), qev::MsgIcon::Error);
}

// ---- map snapshots around a load

void TFormFile::SnapshotKDiffMap()
{
    for (int r = 0; r < kKDiffRows; ++r)
        for (int c = 0; c < kCols; ++c)
            m_kDiffSnapshot[size_t(r * kCols + c)] = m_dm.GetKDiffCell(r, c);
}

void TFormFile::RestoreKDiffMap()
{
    m_dm.SetKDiffMapFileDiffers(false);
    for (int r = 0; r < kKDiffRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const int loaded = m_dm.GetKDiffCell(r, c);
            const int kept = m_kDiffSnapshot[size_t(r * kCols + c)];
            // The file's map is kept beside the image's, which keeps the ECU's.
            if (!m_dm.SetKDiffFileCell(r, c, loaded) || !m_dm.SetKDiffCell(r, c, kept))
                continue;  // outside the K map's shape: no cell there
            if (loaded != kept)
                m_dm.SetKDiffMapFileDiffers(true);
        }
}

void TFormFile::SnapshotPetrolMap()
{
    for (int r = 0; r < kPetrolRows; ++r)
        for (int c = 0; c < kCols; ++c)
            m_petrolSnapshot[size_t(r * kCols + c)] = m_dm.RawValue(204, r * kCols + c);
}

// The ECU's own petrol map goes back into it, one row of writes: the first
// refusal ends it.
bool TFormFile::RestorePetrolMap()
{
    m_dm.SetPetrolMapFileDiffers(false);
    TWriteRow writes(m_dm);
    for (int r = 0; r < kPetrolRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const int32_t loaded = m_dm.RawValue(204, r * kCols + c);
            const int32_t kept = m_petrolSnapshot[size_t(r * kCols + c)];
            writes.Step([&] { return m_dm.SetPetrolMapCell(r, c, m_dm.TicksToMs(kept)); });
            if (m_dm.SetPetrolMapFileCell(r, c, m_dm.TicksToMs(loaded)) && loaded != kept)
                m_dm.SetPetrolMapFileDiffers(true);
        }
    return writes.Taken();
}

// ---- closing

void TFormFile::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    QDir::setCurrent(m_dataFolder);
    m_dm.ConfigFile().SetScrambleKey(m_dm.Personalisation().GetPass());
    if (m_host.refreshConfigurationInfo)
        m_host.refreshConfigurationInfo();
    bringMainToFront();
}

void TFormFile::closeEvent(QCloseEvent *e)
{
    FormClose();
    QDialog::closeEvent(e);
}

void TFormFile::done(int r)
{
    FormClose();
    QDialog::done(r);
}
