// The load and save dialog: lists the configuration files of the current
// fuel's folder with their dates, saves the configuration in memory under a
// typed name, loads a chosen file (and writes it into a connected ECU), and
// mails a file as an attachment.
//
// The main window creates it for one use: TFormFile::Run(...) builds it,
// shows it modally and answers the dialog's result (QDialog::Accepted after a
// completed load or save). What the dialog needs of the main window and the
// chart window comes in a TFormFileHost, so the dialog links neither.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "FileEcuTypes.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFormAttesa;
class TStreamDati;
class TTransferEngine;

// What the dialog asks of its neighbours. Every member may be left empty.
struct TFormFileHost {
    // The main window: its geometry is taken at show, it is brought to front
    // at the end of a road, and it receives WM_MAIN_NOTIFY kind 4 (sent) when
    // the user wants the configuration saved before a load (AskSaveFirst: a
    // save that leaves the configuration modified stops the load). Null: the
    // data module's main window.
    QWidget *mainWindow = nullptr;
    // TFormMain.RefreshConfigurationInfo, called when the dialog closes.
    std::function<void()> refreshConfigurationInfo;
    // TFormGraficoScope.RequestMarker, asked on F12.
    std::function<void()> requestMarker;
    // Starts the mail program with its argument list (never through a shell);
    // false when it could not be started. Empty: QProcess::startDetached.
    std::function<bool(const QString &program, const QStringList &args)> startMail;
    // The mail program; empty: "xdg-email" looked up on the search path.
    QString mailProgram;
};

class TFormFile : public QDialog {
    Q_OBJECT
public:
    enum Mode { ModeSave = 0, ModeLoad = 1 };

    // Builds the dialog; in load mode sets *opened to true (when given).
    TFormFile(QWidget *owner, bool *opened, int mode, const QString &dataFolder, TStreamDati &dm,
              TFormFileHost host = {});
    ~TFormFile() override;

    // Builds, shows modally and frees the dialog; answers its result.
    static int Run(QWidget *owner, int mode, const QString &dataFolder, TStreamDati &dm, TFormFileHost host = {},
                   bool *opened = nullptr);

    // ---- components
    QLabel *ImageCarica;
    QLabel *ImageSalva;
    QFrame *PanelFile;
    QTreeWidget *ListFile;
    QFrame *PanelFilename;
    QLabel *LabelFile;
    QLineEdit *EditName;
    QFrame *PanelType;
    QLabel *LabelEcuType;
    QComboBox *ComboEcuType;
    QLabel *LabelCarburante;
    QComboBox *ComboCarburante;
    QPushButton *ButtonOk;
    QPushButton *ButtonAnnulla;
    QPushButton *ButtonSend;
    QPushButton *ButtonExit;
    QAction *ActionAddMarker;

    int Mode() const { return m_mode; }
    QString Extension() const { return m_extension; }
    QString CurrentFolder() const { return m_currentFolder; }
    const std::vector<TFileEcuType> &EcuTypes() const { return m_ecuTypes; }

    // The texts the dialog shows for a refused name, a missing mail program
    // and an ECU type without a configuration-file extension, in the
    // program's language.
    static constexpr int TextBadName = 1155;
    static constexpr int TextNoMailProgram = 1156;
    static constexpr int TextNoExtension = 1157;
    QString BadNameText() const;
    QString NoMailProgramText() const;
    QString NoExtensionText() const;

public slots:
    void ButtonOkClick();
    void ListFileDblClick();
    void ListFileSelectItem();
    void FormActivate();
    void FormShow();
    void ComboEcuTypeChange();
    void ComboCarburanteChange();
    void ButtonSendClick();
    void ButtonExitClick();
    void ActionAddMarkerExecute();

    // Internal operations, public for the main window's tests.
    void SaveConfiguration();
    void LoadConfiguration();
    void ListFiles();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void buildComponents();
    void ApplySkin();
    void ApplyZoom();
    void TranslateCaptions();
    void SetupFolderAndEcuType(const QString &dataFolder);
    void setCurrentFolder(bool cng);
    void selectFirstOrClear();
    void SnapshotKDiffMap();
    void RestoreKDiffMap();
    void SnapshotPetrolMap();
    // False when the ECU refused its map back (told once).
    [[nodiscard]] bool RestorePetrolMap();
    // The typed name (cleaned first on the save road), then checked; false
    // (after a message) when refused.
    bool typedName(QString *name, bool forSave);
    std::unique_ptr<TFormAttesa> openWait(int clip, int caption, int label);
    void bringMainToFront();
    void comeBackToFront();
    void FormClose();
    QString text(int id) const;
    QWidget *mainWindow() const;
    bool connected() const;

    TStreamDati &m_dm;
    TFormFileHost m_host;
    std::unique_ptr<TTransferEngine> m_engine;
    int m_mode;
    QString m_dataFolder;
    QString m_currentFolder;
    QString m_extension;
    std::vector<TFileEcuType> m_ecuTypes;
    bool m_itemHit = false;
    bool m_activated = false;
    bool m_closed = false;
    std::array<int32_t, 12 * 12> m_kDiffSnapshot{};
    std::array<int32_t, 18 * 12> m_petrolSnapshot{};  // raw ticks
};
