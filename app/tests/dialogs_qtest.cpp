// The program's questions and save dialogs as the real message boxes and
// file dialogs show them, answered with the user's keys and mouse; the
// texts the main window keeps, and Qt's own texts, in every language.
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTranslator>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "ButtonImage.h"
#include "ConfigLiqInj.h"
#include "ConfigS.h"
#include "Diagnosi.h"
#include "Grab.h"
#include "KeyComboBox.h"
#include "LiqPages.h"
#include "MainWindowFixture.h"
#include "NumericEdit.h"
#include "ModalScript.h"
#include "QevConnection.h"
#include "QevDrawGrid.h"
#include "QtTexts.h"
#include "TabCambio.h"
#include "TransferBlock.h"
#include "TransferEngine.h"
#include "Translator.h"
#include "WidgetDialogs.h"

namespace {

// The real message boxes and save dialogs while `real` holds (scripted
// otherwise, for the set-up); every box is recorded with its default button.
class TRealDialogs : public qev::ScriptedDialogs {
public:
    bool real = false;

    int messageBox(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons) override
    {
        if (!real)
            return ScriptedDialogs::messageBox(text, caption, icon, buttons);
        boxes.append({text, caption, icon, buttons});
        return m_widgets.messageBox(text, caption, icon, buttons);
    }
    int messageBoxWithDefault(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons,
                              int defaultButton) override
    {
        if (!real)
            return ScriptedDialogs::messageBoxWithDefault(text, caption, icon, buttons, defaultButton);
        boxes.append({text, caption, icon, buttons, defaultButton});
        return m_widgets.messageBoxWithDefault(text, caption, icon, buttons, defaultButton);
    }
    QString openFileName(const QString &caption, const QString &folder, const QString &filter,
                         int filterIndex) override
    {
        if (!real)
            return ScriptedDialogs::openFileName(caption, folder, filter, filterIndex);
        fileDialogs.append(caption);
        return m_widgets.openFileName(caption, folder, filter, filterIndex);
    }
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        if (!real)
            return ScriptedDialogs::saveFileName(caption, folder, filter);
        fileDialogs.append(caption);
        return m_widgets.saveFileName(caption, folder, filter);
    }

private:
    qev::WidgetDialogs m_widgets;
};

// Enter on the active message box, after noting which button the box
// itself makes the default.
qevtest::ModalScript::Step enterOnBox(QString *defaultCaption)
{
    return [defaultCaption](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return false;
        *defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, Qt::Key_Return);
        return true;
    };
}

// Installed before every other translator, so asked last: notes each text
// that no translator answered, by context.
class TUntranslated : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (context && sourceText && *sourceText)
            texts.insert(QLatin1String(context) + QLatin1String(": ") + QString::fromUtf8(sourceText));
        return {};
    }
    mutable QSet<QString> texts;
};

// Every text a window and its children show: titles, captions, tab names,
// list items, tool tips.
QStringList shownTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        texts << w->toolTip();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            texts << b->text();
        else if (auto *l = qobject_cast<QLabel *>(w))
            texts << l->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            texts << g->title();
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        if (auto *list = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
    }
    texts.removeAll(QString());
    return texts;
}

bool qtItalianAvailable()
{
    return QFile::exists(QDir(TQtTexts::TranslationsFolder()).filePath(QStringLiteral("qtbase_it.qm")));
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void questionsWithNoAsDefaultAnswerNoToEnter();
    void mainWindowSaveDialogsAskAboutTheFileWritten();
    void openDialogsStartInAnExistingFolderWithAnEmptyName();
    void keptTextsOfTheMainWindowAreNotEmpty();
    void qtTextsFollowTheLanguage();
    void fileDialogDatesAndColumnsInTheLanguage();
    void printDialogInItalianHasNoEnglishLeft();

private:
    QAction *language(const QString &name) const
    {
        for (QAction *a : m_fx.main->MenuSelLingua->actions())
            if (a->text().remove(QLatin1Char('&')) == name)
                return a;
        return nullptr;
    }

    qevtest::MainWindowFixture<TRealDialogs> m_fx;
};

void DialogsTest::initTestCase()
{
    const QString why = m_fx.prepare();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void DialogsTest::init()
{
    m_fx.build(nullptr, false, false);
    QVERIFY(m_fx.built);
}

void DialogsTest::cleanup()
{
    m_fx.dialogs.real = false;
    m_fx.tearDown();
}

// Every question that keeps No as its default: Enter on the real box answers
// No, and nothing changes, neither what the row watches nor a K-map cell of
// the connected ECU.
void DialogsTest::questionsWithNoAsDefaultAnswerNoToEnter()
{
    TStreamDati &dm = *m_fx.dm;
    TRealDialogs &dialogs = m_fx.dialogs;
    TFormDiagnosi diagnosis(dm, nullptr, &dialogs);
    TFormConfig config(dm, &dialogs);
    TFormConfigLiqInj liquid(dm, &dialogs);
    config.TranslateForm();  // the questions in their words
    liquid.TranslateForm();
    QevDrawGrid *kmap = config.KMapGrid();
    QVERIFY(kmap);
    double gasHours = 0, petrolHours = 0;
    TFormMain &main = *m_fx.main;
    std::vector<std::vector<int32_t>> snapshot;
    int32_t ecuKMapCell = 0;
    constexpr int kKMapCode = 84;  // the K map
    double reducerShown = 0;
    // The reducer curve in the image and in the ECU (coefficients and
    // breakpoints).
    std::vector<double> reducerCurves;
    const auto reducerCurvesNow = [&] {
        std::vector<double> values;
        for (int i = 0; i < 15; ++i)
            values.insert(values.end(), {dm.GetPressDiffRif(i), double(m_fx.ecu.peek(123, i)),
                                         double(m_fx.ecu.peek(124, i))});
        return values;
    };
    const auto connect = [&] {
        ecu::EcuLink *link = dm.QevConnection()->Link();
        if (!link->IsConnected())
            QVERIFY(link->Connect());
    };
    // Before every row, a K-map cell of the connected ECU off its default
    // and off the image: a reset, a map default or a write of the image would
    // change it.
    const auto markEcu = [&] {
        QVERIFY(m_fx.ecu.poke(kKMapCode, 9, m_fx.ecu.peek(kKMapCode, 9) + 7));
        ecuKMapCell = m_fx.ecu.peek(kKMapCode, 9);
    };

    const struct {
        const char *name;
        std::function<void()> ask;
        std::function<bool()> unchanged;
    } rows[] = {
        {"operating-times reset",
         [&] {
             QCOMPARE(dm.SetParamValue(59, 6), 1);
             QCOMPARE(dm.SetParamValue(60, 3), 1);
             gasHours = dm.GetParamValue(59);
             petrolHours = dm.GetParamValue(60);
             diagnosis.LabelTGas->setText(QStringLiteral("2:00"));
             diagnosis.ButtonAzzeraTempi->click();
         },
         [&] {
             return dm.GetParamValue(59) == gasHours && dm.GetParamValue(60) == petrolHours &&
                    diagnosis.LabelTGas->text() == QLatin1String("2:00");
         }},
        {"leaving an engine-temperature edit, vehicle screen",
         [&] {
             config.SetActivePage(TConfigPage::Temp);
             config.State.TempSensorEditing = true;
             QVERIFY(!config.FormCloseQuery());
         },
         [&] { return config.State.TempSensorEditing; }},
        {"leaving an engine-temperature edit, liquid-injection screen",
         [&] {
             liquid.SetActivePage(liq::TLiqPage::Sensore);
             liquid.State.TempSensorEditing = true;
             QVERIFY(!liquid.FormCloseQuery());
         },
         [&] { return liquid.State.TempSensorEditing; }},
        {"K-map block of another shape",
         [&] {
             QVERIFY(dm.SetKMapCell(1, 1, 77));
             kmap->SetSelection(TGridRect{1, 1, 3, 1});
             QVERIFY(!config.PasteKMapBlock(QStringLiteral("10\t20\r\n30\t40\r\n")));
         },
         [&] { return dm.GetKMapCell(1, 1) == 77; }},
        {"K-map reset, vehicle screen", [&] { QVERIFY(!config.ResetKMapToDefault()); }, [] { return true; }},
        {"map reset, liquid-injection screen", [&] { liquid.ButtonAzzeraMappaClick(); }, [] { return true; }},
        // The ECU's reset to its defaults, from the main window and from the
        // button of both configuration screens (the same question).
        {"ECU reset, main window",
         [&] {
             snapshot = dm.TakeSnapshot().slotValues;
             main.ActionResetDaPc->trigger();
         },
         [&] { return dm.TakeSnapshot().slotValues == snapshot; }},
        {"ECU reset, vehicle screen",
         [&] {
             config.OwnerWindow = &main;
             config.TabCambio->ButtonReset->click();
         },
         [] { return true; }},
        {"ECU reset, liquid-injection screen",
         [&] {
             liquid.OwnerWindow = &main;
             liquid.TabCambio->ButtonReset->click();
         },
         [] { return true; }},
        // The write fails at its first command, before anything is written;
        // the link is back at once, so a retry would write the image's K map.
        {"retry of a failed write",
         [&] {
             QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "0"));
             QVERIFY(m_fx.ecu.setSwitch("lose_link_at", "SendCommand"));
             TTransferEngine engine(dm);
             QVERIFY(!engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false));
         },
         [] { return true; }},
        {"injector type differing from the ECU's, before a write",
         [&] {
             dm.SetRawValue(148, 1, m_fx.ecu.peek(148, 1) + 1);
             TTransferEngine engine(dm);
             QVERIFY(!engine.TransferConfiguration(TransferInjectorCheck | TransferWrite, QString(), 0, GroupAll,
                                                   false));
         },
         [&] { return m_fx.ecu.peek(148, 1) != dm.RawValue(148, 1); }},
        // A reducer pressure typed on CAMBIO, Enter: the question before the
        // ECU's calibration curve is replaced and the ECU restarted.
        {"reducer pressure typed on the changeover page",
         [&] {
             config.State.TempSensorEditing = false;  // left by the row above
             config.show();
             config.SetActivePage(TConfigPage::Cambio);
             TNumericEdit *edit = config.TabCambio->EditRiduttore;
             QVERIFY(edit->isVisible());
             reducerShown = edit->HeldValue();
             reducerCurves = reducerCurvesNow();
             edit->setFocus();
             QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(edit, QString::number(reducerShown < 1.5 ? reducerShown + 0.3 : reducerShown - 0.3,
                                                    'f', 2));
             QTest::keyClick(edit, Qt::Key_Return);
         },
         [&] {
             return config.TabCambio->EditRiduttore->HeldValue() == reducerShown &&
                    reducerCurvesNow() == reducerCurves;
         }},
    };
    for (const auto &row : rows) {
        connect();
        markEcu();
        dialogs.boxes.clear();
        dialogs.real = true;
        QString defaultCaption;
        // A box not found, or another box after it, fails the row at once.
        qevtest::ModalScript script;
        script.then(enterOnBox(&defaultCaption));
        script.start();
        row.ask();
        dialogs.real = false;
        QStringList faults;
        if (!script.finished())
            faults << script.why();
        if (dialogs.boxes.size() != 1) {
            QStringList texts;
            for (const auto &box : std::as_const(dialogs.boxes))
                texts << box.text;
            faults << QStringLiteral("%1 boxes: %2").arg(dialogs.boxes.size()).arg(texts.join(QLatin1String(" | ")));
        }
        else if (dialogs.boxes[0].defaultButton != qev::BtnNo)
            faults << QStringLiteral("asked with default %1").arg(dialogs.boxes[0].defaultButton);
        if (defaultCaption.isEmpty() || defaultCaption.remove(QLatin1Char('&')) == QLatin1String("Yes") ||
            defaultCaption == QString::fromUtf8("S\u00EC"))
            faults << QLatin1String("the box's default: ") + defaultCaption;
        if (!row.unchanged())
            faults << QStringLiteral("changed");
        if (m_fx.ecu.peek(kKMapCode, 9) != ecuKMapCell)
            faults << QStringLiteral("the ECU's K-map cell went from %1 to %2")
                          .arg(ecuKMapCell)
                          .arg(m_fx.ecu.peek(kKMapCode, 9));
        // What the row's road posted (the connect after a failed write) runs
        // now, with the scripted dialogs, and not under the next row's box.
        QCoreApplication::sendPostedEvents();
        QVERIFY2(faults.isEmpty(), qPrintable(QString::fromLatin1(row.name) + QLatin1String(": ") +
                                              faults.join(QLatin1String("; "))));
    }
    liquid.State.TempSensorEditing = false;
    config.State.TempSensorEditing = false;
    config.hide();
}

// The configuration save and the command-script export: a name typed without
// its extension over an existing file makes the real dialog ask about that
// file; No and Escape leave it as it was.
void DialogsTest::mainWindowSaveDialogsAskAboutTheFileWritten()
{
    TFormMain &main = *m_fx.main;
    main.PrepareConfigurationDialogs();
    const QString ext = main.ConfigurationExtension();
    QVERIFY(!ext.isEmpty());
    const QString configFolder = QDir(main.DataFolder).filePath(QStringLiteral("ConfigLPG"));
    QVERIFY(QDir().mkpath(configFolder));
    const struct {
        const char *name;
        QString file;
        QAction *action;
    } rows[] = {
        {"configuration", QDir(configFolder).filePath(QStringLiteral("mine.") + ext), main.ActionSalva},
        {"command script", QDir(main.DataFolder).filePath(QStringLiteral("mine.ehcf")), main.ActionFileEhcf},
    };
    for (const auto &row : rows) {
        QFile f(row.file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        QString asked;
        qevtest::ModalScript script;
        script.then(qevtest::typeFileName(QStringLiteral("mine")))
            .then(qevtest::pressKey<QMessageBox>(Qt::Key_Return, &asked))
            .then(qevtest::pressKey<QFileDialog>(Qt::Key_Escape));
        m_fx.dialogs.real = true;
        script.start();
        row.action->trigger();
        m_fx.dialogs.real = false;
        QVERIFY2(script.finished(), qPrintable(QString::fromLatin1(row.name) + QLatin1String(": ") + script.why()));
        const QString expected = QFileInfo(row.file).fileName();
        QVERIFY2(asked.contains(expected), qPrintable(QString::fromLatin1(row.name) + QLatin1String(": ") + asked));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        f.close();
        QVERIFY(!QFile::exists(QFileInfo(row.file).dir().filePath(QStringLiteral("mine"))));
    }
}

// RIPROGRAMMA and Aiuto, Istruzioni, their folders missing: the real dialog
// opens in the data folder with nothing typed as the name.
void DialogsTest::openDialogsStartInAnExistingFolderWithAnEmptyName()
{
    TFormMain &main = *m_fx.main;
    const QString data = QDir::cleanPath(main.DataFolder);
    QVERIFY(QDir(data).exists());
    QVERIFY(!QDir(data).exists(QStringLiteral("Firmware")) && !QDir(data).exists(QStringLiteral("Documents")));
    const struct {
        const char *name;
        QAction *action;
    } rows[] = {{"reprogramming", main.ActionProgramma}, {"instructions", main.MenuManuals}};
    for (const auto &row : rows) {
        QString folder, name;
        qevtest::ModalScript script;
        script.then([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog)
                return false;
            folder = QDir::cleanPath(dialog->directory().absolutePath());
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            name = edit ? edit->text() : QStringLiteral("<no name field>");
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
            return true;
        });
        m_fx.dialogs.real = true;
        script.start();
        row.action->trigger();
        m_fx.dialogs.real = false;
        QVERIFY2(script.finished(), qPrintable(QString::fromLatin1(row.name) + QLatin1String(": ") + script.why()));
        QCOMPARE(folder, data);
        QCOMPARE(name, QString());
    }
}

// Every text the main window's code takes from its kept texts is there, in
// every language.
void DialogsTest::keptTextsOfTheMainWindowAreNotEmpty()
{
    QSet<int> ids;
    const QRegularExpression use(QStringLiteral("MainTexts\\.Text\\((\\d+)\\)"));
    const QDir sources(QStringLiteral(QEV_APP_SOURCE_DIR));
    const QStringList files = sources.entryList({QStringLiteral("*.cpp")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        QFile f(sources.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const auto &m : use.globalMatch(text))
            ids.insert(m.captured(1).toInt());
    }
    // The reprogramming road's texts among them.
    for (int id : {378, 379, 402, 403, 405, 496})
        QVERIFY2(ids.contains(id), qPrintable(QString::number(id)));
    int languages = 0;
    for (QAction *a : m_fx.main->MenuSelLingua->actions()) {
        m_fx.main->LanguageItemClick(a);
        ++languages;
        for (int id : std::as_const(ids))
            QVERIFY2(!m_fx.main->MainTexts.Text(id).isEmpty(),
                     qPrintable(a->text() + QLatin1String(": text ") + QString::number(id)));
    }
    QVERIFY(languages >= 2);
}

// With Italian chosen, a file dialog and a message box speak Italian; with
// English, English.
void DialogsTest::qtTextsFollowTheLanguage()
{
    if (!qtItalianAvailable())
        QSKIP("Qt's Italian translations (qtbase_it.qm, Debian package qt6-translations-l10n) are not installed");
    QAction *italian = language(QStringLiteral("Italiano"));
    QAction *english = language(QStringLiteral("English"));
    QVERIFY(italian && english);
    const auto texts = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QFileDialog dialog(nullptr, QStringLiteral("x"), QDir::tempPath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        auto *fileName = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        return QStringList{box.button(QMessageBox::Yes)->text(),
                           box.button(QMessageBox::Cancel)->text(),
                           buttons && buttons->button(QDialogButtonBox::Save) ? buttons->button(QDialogButtonBox::Save)->text()
                                                                              : QString(),
                           lookIn ? lookIn->text() : QString(),
                           fileName ? fileName->text() : QString()};
    };
    m_fx.main->LanguageItemClick(english);
    const QStringList inEnglish = texts();
    QCOMPARE(inEnglish.mid(0, 2), (QStringList{QStringLiteral("&Yes"), QStringLiteral("Cancel")}));
    m_fx.main->LanguageItemClick(italian);
    const QStringList inItalian = texts();
    QCOMPARE(inItalian.mid(0, 2), (QStringList{QString::fromUtf8("&S\u00EC"), QStringLiteral("Annulla")}));
    for (int i = 2; i < inItalian.size(); ++i) {
        QVERIFY2(!inItalian[i].isEmpty() && inItalian[i] != inEnglish[i],
                 qPrintable(inItalian[i] + QLatin1String(" / ") + inEnglish[i]));
    }
    // Back to English: Qt's texts too.
    m_fx.main->LanguageItemClick(english);
    QCOMPARE(texts(), inEnglish);
}

// Aiuto, Istruzioni in Italian, the real dialog in its detail view (a click
// on its button): a file's size, type and date and a folder's type are
// written in Italian, the size, type and date columns are as wide as their
// heads and contents, and the name column shows a long-ish name whole.
void DialogsTest::fileDialogDatesAndColumnsInTheLanguage()
{
    QAction *italian = language(QStringLiteral("Italiano"));
    QVERIFY(italian);
    m_fx.main->LanguageItemClick(italian);
    QFile manual(QDir(m_fx.main->DataFolder).filePath(QStringLiteral("Manuale.pdf")));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    manual.write("%PDF-1.4\n");
    manual.write(QByteArray(179241 - 9, ' '));  // 175.04 KiB
    manual.close();
    QVERIFY(QDir(m_fx.main->DataFolder).mkpath(QStringLiteral("Schede")));
    // A long-ish name the name column shows whole.
    const QString longName = QStringLiteral("configurazione_vettura.pdf");
    QFile named(QDir(m_fx.main->DataFolder).filePath(longName));
    QVERIFY(named.open(QIODevice::WriteOnly));
    named.write("%PDF-1.4\n");
    named.close();
    QString nameWidth;  // the name column's width, and what the long name needs
    const QDateTime when(QDate(2024, 3, 7), QTime(14, 25));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    QVERIFY(manual.setFileTime(when, QFileDevice::FileModificationTime));
    manual.close();
    const QString italianDate = QLocale(QLocale::Italian).toString(when, QLocale::ShortFormat);
    QString date;
    QStringList details;  // the manual's size and type, the folder's type
    QStringList cut;
    qevtest::ModalScript script;
    script.then([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        auto *detail = dialog ? dialog->findChild<QToolButton *>(QStringLiteral("detailModeButton")) : nullptr;
        auto *view = dialog ? dialog->findChild<QTreeView *>(QStringLiteral("treeView")) : nullptr;
        if (!detail || !view)
            return false;
        if (!view->isVisible()) {
            QTest::mouseClick(detail, Qt::LeftButton);
            return false;
        }
        // Once the folder is read.
        const QAbstractItemModel *files = view->model();
        int row = 0;
        while (row < files->rowCount(view->rootIndex()) &&
               files->index(row, 0, view->rootIndex()).data().toString() != manual.fileName().section('/', -1))
            ++row;
        if (row == files->rowCount(view->rootIndex()))
            return false;
        // Its details, once the dialog has them (a row first shows the
        // time it was listed).
        date = files->index(row, 3, view->rootIndex()).data().toString();
        if (date != italianDate)
            return false;
        int folder = 0;
        while (folder < files->rowCount(view->rootIndex()) &&
               files->index(folder, 0, view->rootIndex()).data().toString() != QLatin1String("Schede"))
            ++folder;
        details = QStringList{files->index(row, 1, view->rootIndex()).data().toString(),
                              files->index(row, 2, view->rootIndex()).data().toString(),
                              files->index(folder, 2, view->rootIndex()).data().toString()};
        QCoreApplication::processEvents();
        QHeaderView *header = view->header();
        // The name column once the dialog has made room for it.
        int named = 0;
        while (named < files->rowCount(view->rootIndex()) &&
               files->index(named, 0, view->rootIndex()).data().toString() != longName)
            ++named;
        if (named == files->rowCount(view->rootIndex()))
            return false;
        const int need = std::max(view->sizeHintForIndex(files->index(named, 0, view->rootIndex())).width(),
                                  view->fontMetrics().horizontalAdvance(QStringLiteral("configurazione.txt")));
        nameWidth = QStringLiteral("%1 of %2 pixels").arg(header->sectionSize(0)).arg(need);
        if (header->sectionSize(0) < need)
            return false;
        for (int c = 1; c < header->count(); ++c) {
            const int need =
                std::max(static_cast<QAbstractItemView *>(view)->sizeHintForColumn(c), header->sectionSizeHint(c));
            if (header->sectionSize(c) < need)
                cut << QStringLiteral("column %1 (%2): %3 of %4 pixels")
                           .arg(c)
                           .arg(files->headerData(c, Qt::Horizontal).toString())
                           .arg(header->sectionSize(c))
                           .arg(need);
        }
        qevtest::saveGrab(dialog, QStringLiteral("filedialog_detail.png"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
        return true;
    });
    m_fx.dialogs.real = true;
    script.start();
    m_fx.main->MenuManuals->trigger();
    m_fx.dialogs.real = false;
    QCOMPARE(date, italianDate);
    QVERIFY2(script.finished(), qPrintable(script.why() + QLatin1String("; the name column: ") + nameWidth));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
    QCOMPARE(details.value(0), QStringLiteral("175,04 KiB"));
    // A type's Italian name comes from the MIME database's description of
    // the type, a folder's from Qt's translations.
    if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime/application/pdf.xml")).isEmpty())
        QCOMPARE(details.value(1), QStringLiteral("Documento PDF"));
    if (qtItalianAvailable())
        QCOMPARE(details.value(2), QStringLiteral("Cartella"));
}

// The chart's print dialog with Italian chosen, as the chart opens it, and
// its printer's properties (a click on their button): every text Qt asks a
// translation of has one, and no English "Pages" or "Advanced" shows.
void DialogsTest::printDialogInItalianHasNoEnglishLeft()
{
    if (!qtItalianAvailable())
        QSKIP("Qt's Italian translations (qtbase_it.qm, Debian package qt6-translations-l10n) are not installed");
    QAction *italian = language(QStringLiteral("Italiano"));
    QAction *english = language(QStringLiteral("English"));
    QVERIFY(italian && english);
    m_fx.main->LanguageItemClick(english);
    TUntranslated untranslated;
    QCoreApplication::installTranslator(&untranslated);
    m_fx.main->LanguageItemClick(italian);  // Qt's texts installed after the recorder, so asked first
    untranslated.texts.clear();
    QStringList printTexts, propertiesTexts;
    qevtest::ModalScript script;
    script
        .then([&](QWidget *w) {
            auto *dialog = qobject_cast<QPrintDialog *>(w);
            QPushButton *properties = dialog ? dialog->findChild<QPushButton *>(QStringLiteral("properties")) : nullptr;
            if (!properties || !properties->isEnabled())
                return false;
            // Its options shown, as a click on their button shows them.
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text().endsWith(QLatin1String(">>")))
                    QTest::mouseClick(b, Qt::LeftButton);
            printTexts = shownTexts(dialog);
            qevtest::saveGrab(dialog, QStringLiteral("printdialog_it.png"));
            QTest::mouseClick(properties, Qt::LeftButton);  // its own modal dialog
            return true;
        })
        .then([&](QWidget *w) {
            if (qobject_cast<QPrintDialog *>(w))
                return false;
            propertiesTexts = shownTexts(w);
            qevtest::saveGrab(w, QStringLiteral("printproperties_it.png"));
            QTest::keyClick(w, Qt::Key_Escape);
            return true;
        })
        .then(qevtest::pressKey<QPrintDialog>(Qt::Key_Escape));
    script.start();
    {
        QPrinter printer(QPrinter::HighResolution);  // as the chart prints
        printer.setPageOrientation(QPageLayout::Landscape);
        QPrintDialog dialog(&printer, m_fx.main.get());
        dialog.exec();
    }
    QCoreApplication::removeTranslator(&untranslated);
    QVERIFY2(script.finished(), qPrintable(script.why()));
    QVERIFY(printTexts.contains(QStringLiteral("Stampa tutto")));
    QVERIFY(propertiesTexts.contains(QStringLiteral("Orientamento")));
    for (const QString &english : {QStringLiteral("Pages"), QStringLiteral("Advanced")}) {
        QVERIFY2(!printTexts.contains(english), qPrintable(printTexts.join(QLatin1String(" | "))));
        QVERIFY2(!propertiesTexts.contains(english), qPrintable(propertiesTexts.join(QLatin1String(" | "))));
    }
    QStringList missing;
    for (const QString &text : std::as_const(untranslated.texts))
        if (text.startsWith(QLatin1String("QPrint")) || text.startsWith(QLatin1String("QPage")) ||
            text.startsWith(QLatin1String("QUnixPrint")) || text.startsWith(QLatin1String("QCups")))
            missing << text;
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String("; "))));
}

QTEST_MAIN(DialogsTest)
#include "dialogs_qtest.moc"
