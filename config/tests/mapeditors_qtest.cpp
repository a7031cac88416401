// The map editors of a shown screen against the simulated ECU, driven with
// real mouse and key events. MAPPA's K map: step, copy, paste and undo (row
// 12 following row 11 on every path), the colour scale, the breakpoint dialog
// with its fills and order check, and the map reset. EMISSIONI's grids: their
// edits and the breakpoint dialog of their axes.
// With QEV_GRAB_DIR set, the page and the dialog are saved there as PNG.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "ButtonImage.h"
#include "CentriCelle.h"
#include "CentriCelleK.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "KMapRules.h"
#include "ModMappa.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "QevDrawGrid.h"
#include "TabCorrezioni.h"
#include "TabEmissioni.h"
#include "TabKCoefficienti.h"
#include "iodata.h"

namespace {

// Runs `drive` on the modal dialog that the next call opens.
void whenModal(std::function<void(QWidget *)> drive)
{
    QTimer::singleShot(0, [drive] {
        // Run by the dialog's own loop: the dialog is up; its keys once the
        // window system has made it the active window and the focus is in it
        // (the bound only ends a dialog that never takes the focus).
        QPointer<QWidget> w = QApplication::activeModalWidget();
        if (w && !QTest::qWaitForWindowActive(w))
            qWarning("the modal window did not become active");
        if (w && !QTest::qWaitFor([&] { return w && w->isAncestorOf(QApplication::focusWidget()); }, 60000))
            qWarning("the focus did not go into the modal window");
        if (w)
            drive(w);
        // A failed check never leaves the dialog open.
        if (auto *d = qobject_cast<QDialog *>(w.data()); d && d->isVisible())
            d->reject();
    });
}

// Types over the text of the edit that has the focus.
void typeOver(QWidget *w, const QString &text)
{
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
}

}  // namespace

class MapEditorsTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup() { closeFormConfig(); }
    void cellEditAbsoluteRowTwelveAndUndo();
    void undoKeepsEightSteps();
    void adaptiveMapLimits();
    void stepRowElevenAndEmptyStep();
    void copyTextExact();
    void pasteBlockOnOneCellThenUndo();
    void pasteOfAnotherShapeAnsweredNo();
    void colourScale();
    void kMapBreakpointsRefusedAndFilled();
    void kMapBreakpointsOnSixColumns();
    void emissionsBreakpointsWriteNothingOnARefusal();
    void mapResetAndFailingReset();
    void installerEditsABlockAndUndoesItAfterReopening();
    void emissionsGridsEditTheirSelection();
    void emissionsAxisOpensTheBreakpointDialog();
    void correctionCurves();

private:
    TTabKCoefficienti &page() { return *m_form->TabKCoefficienti; }
    QevDrawGrid *grid() { return m_form->TabKCoefficienti->DrawGridK; }
    QPoint centre(int c, int r) { return grid()->CellRect(c, r).center(); }
    void click(int c, int r) { QTest::mouseClick(grid(), Qt::LeftButton, {}, centre(c, r)); }
    // Selects from cell (c1, r1) to (c2, r2) with a click and Shift+arrows.
    void select(int c1, int r1, int c2, int r2)
    {
        click(c1, r1);
        for (int c = c1; c < c2; ++c)
            QTest::keyClick(grid(), Qt::Key_Right, Qt::ShiftModifier);
        for (int r = r1; r < r2; ++r)
            QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
    }
    void ctrl(Qt::Key key)
    {
        // The screen is active again once a dialog has closed (a window
        // manager would see to it).
        if (QApplication::activeWindow() != m_form.get()) {
            QApplication::setActiveWindow(m_form.get());
            QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        }
        if (QApplication::focusWidget() != grid())
            grid()->setFocus(Qt::ActiveWindowFocusReason);
        QTest::keyClick(grid(), key, Qt::ControlModifier);
    }
    // The next cell-change dialog: checks what it offers, types `text` over
    // it, chooses the mode by its Alt+letter (-1: as offered) and presses Enter.
    void answerCellDialog(const QString &text, int modeKey = -1, QString *offered = nullptr, int *offeredMode = nullptr)
    {
        qevtest::answerCellChange(form(), text, modeKey, [=](TFormModificaMappa *d) {
            if (offered)
                *offered = d->EditData->text();
            if (offeredMode)
                *offeredMode = d->ItemIndex();
            QCOMPARE(QApplication::focusWidget(), d->EditData);
        });
    }
    int k(int row, int col) { return m_dm->GetKMapCell(row, col); }
    // Every cell from `value` on, one more per cell; row 12 holds row 11's
    // copy, as the ECU keeps it.
    void fillMap(int value)
    {
        for (int r = 0; r < 13; ++r)
            for (int c = 0; c < 12; ++c)
                QVERIFY(m_dm->SetKMapCell(r, c, value + std::min(r, 11) * 12 + c));
    }
};

// Each case on a screen of its own over a reset ECU: what one case leaves
// behind (a unit, a flag, an undo record, a dialog's mode) never reaches the next.
void MapEditorsTest::init()
{
    m_dm = makeDataModule();
    QVERIFY2(attachEcu(), qPrintable(m_ecu.errorString()));
    openForm();
    m_form->TranslateForm();
    TStreamDati &dm = *m_dm;
    QVERIFY(dm.SetKMapSize(12, 12));
    for (int i = 0; i < 12; ++i) {
        QVERIFY(dm.SetRifGiriK(i, 1000 + 500 * i));
        QVERIFY(dm.SetRifTempiK(i, 2.0 + 1.5 * i));
    }
    fillMap(10);
    m_form->ClearMapUndo();
    QVERIFY(showForm());
    m_form->SetActivePage(TConfigPage::KCoefficienti);
    QCoreApplication::processEvents();
    // No live tick, no ball: the cells alone.
    m_form->TimerDati->stop();
    m_dm->SetTimerRefreshEnabled(false);
    m_form->MarkerPage = -1;
    QVERIFY(activateForm());
    grid()->setFocus();
}

// One cell, Enter: its value offered in absolute mode, -20 writes 20; on
// row 11 row 12 follows, also through undo. A double click on a block of
// row 11 offers the last multi-cell mode; percent -10 truncates.
void MapEditorsTest::cellEditAbsoluteRowTwelveAndUndo()
{
    QString offered;
    int mode = -1;
    click(3, 12);
    answerCellDialog(QStringLiteral("-20"), -1, &offered, &mode);
    QTest::keyClick(grid(), Qt::Key_Return);
    QCOMPARE(offered, QString::number(10 + 11 * 12 + 2));
    QCOMPARE(mode, 0);
    QCOMPARE(k(11, 2), 20);
    QCOMPARE(k(12, 2), 20);
    ctrl(Qt::Key_Z);
    QCOMPARE(k(11, 2), 10 + 11 * 12 + 2);
    QCOMPARE(k(12, 2), k(11, 2));

    QVERIFY(m_dm->SetKMapCell(11, 0, 200));
    QVERIFY(m_dm->SetKMapCell(11, 1, 101));
    QVERIFY(m_dm->SetKMapCell(11, 2, 0));
    select(1, 12, 3, 12);
    answerCellDialog(QStringLiteral("-10"), Qt::Key_P, nullptr, &mode);
    QTest::mouseDClick(grid(), Qt::LeftButton, {}, centre(2, 12));
    QCOMPARE(mode, 1);  // the multi-cell mode of a new screen
    QCOMPARE(k(11, 0), 180);
    QCOMPARE(k(11, 1), 90);
    QCOMPARE(k(11, 2), 0);
    QCOMPARE(k(12, 1), 90);
    QCOMPARE(form().KMapMultiEditMode, int(TFormModificaMappa::ModePercent));
}

// The adaptive map: absolute 70 writes 50; -80 added to -10 writes -50.
void MapEditorsTest::adaptiveMapLimits()
{
    page().RadioAdattaClick();
    QevDrawGrid *a = page().DrawGridAdatta;
    QVERIFY(a->isVisible());
    QVERIFY(m_dm->SetAdaptMapCell(0, 0, -10));
    QTest::mouseClick(a, Qt::LeftButton, {}, a->CellRect(2, 1).center());
    answerCellDialog(QStringLiteral("70"));
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(m_dm->GetAdaptMapCell(0, 1), 50);
    QString offered;
    QTest::mouseClick(a, Qt::LeftButton, {}, a->CellRect(1, 1).center());
    answerCellDialog(QStringLiteral("-80"), Qt::Key_L, &offered);
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(offered, QStringLiteral("-10"));
    QCOMPARE(m_dm->GetAdaptMapCell(0, 0), -50);
    // Ctrl+Shift+Up steps nothing here.
    QTest::keyClick(a, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_dm->GetAdaptMapCell(0, 0), -50);
    QVERIFY(!form().MenuUndoMappa->isEnabled());
    page().RadioMappaCalClick();
}

// A step of -2 on 1 writes 0 (the data module's floor); a step on row 11
// also moves row 12.
void MapEditorsTest::stepRowElevenAndEmptyStep()
{
    QVERIFY(m_dm->SetKMapCell(0, 0, 1));
    select(1, 1, 2, 1);
    QTest::mouseClick(page().ButtonMappaKDown, Qt::LeftButton);
    QCOMPARE(k(0, 0), 0);
    QCOMPARE(k(0, 1), 11 - 2);

    select(3, 12, 4, 12);
    QTest::mouseClick(page().EditMappaKStep, Qt::LeftButton);
    typeOver(page().EditMappaKStep, QStringLiteral("5"));
    QTest::mouseClick(page().ButtonMappaKUp, Qt::LeftButton);
    const int row11 = 10 + 11 * 12;
    QCOMPARE(k(11, 2), row11 + 2 + 5);
    QCOMPARE(k(12, 2), k(11, 2));
    QCOMPARE(k(12, 3), k(11, 3));
    // Ctrl+Shift+Down on the grid steps the same cells, the selection stays.
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(k(11, 2), row11 + 2);
    QCOMPARE(grid()->Selection(), (TGridRect{3, 12, 4, 12}));
    QTest::keyClick(grid(), Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(k(11, 2), row11 + 2 + 5);

    // An emptied field takes its step back when left for a step button: no
    // error shows.
    QTest::mouseClick(page().EditMappaKStep, Qt::LeftButton);
    QTest::keyClick(page().EditMappaKStep, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(page().EditMappaKStep, Qt::Key_Backspace);
    m_dialogs.boxes.clear();
    QTest::mouseClick(page().ButtonMappaKUp, Qt::LeftButton);
    QCOMPARE(page().EditMappaKStep->text(), QStringLiteral("5"));
    QCOMPARE(k(11, 2), row11 + 2 + 10);
    QVERIFY(m_dialogs.boxes.isEmpty());
    QTest::mouseClick(page().EditMappaKStep, Qt::LeftButton);
    typeOver(page().EditMappaKStep, QStringLiteral("2"));
    QTest::keyClick(page().EditMappaKStep, Qt::Key_Return);
}

void MapEditorsTest::copyTextExact()
{
    QVERIFY(m_dm->SetKMapCell(1, 1, 128));
    QVERIFY(m_dm->SetKMapCell(1, 2, 130));
    QVERIFY(m_dm->SetKMapCell(1, 3, 131));
    QVERIFY(m_dm->SetKMapCell(2, 1, 127));
    QVERIFY(m_dm->SetKMapCell(2, 2, 129));
    QVERIFY(m_dm->SetKMapCell(2, 3, 130));
    select(2, 2, 4, 3);
    ctrl(Qt::Key_C);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("128\t130\t131\r\n127\t129\t130"));
}

// A 2 x 3 block onto one cell of rows 10-11: all six written, row 12 follows,
// the block becomes the selection; undo restores all six (and row 12).
void MapEditorsTest::pasteBlockOnOneCellThenUndo()
{
    const int before[] = {k(10, 4), k(10, 5), k(10, 6), k(11, 4), k(11, 5), k(11, 6)};
    const int row12[] = {k(12, 4), k(12, 5), k(12, 6)};
    QApplication::clipboard()->setText(QStringLiteral("1\t2\t3\r\n4\tx\t6\r\n"));
    click(5, 11);
    ctrl(Qt::Key_V);
    QCOMPARE(k(10, 4), 1);
    QCOMPARE(k(10, 6), 3);
    QCOMPARE(k(11, 4), 4);
    QCOMPARE(k(11, 5), before[4]);  // the field that is no number
    QCOMPARE(k(11, 6), 6);
    QCOMPARE(k(12, 4), 4);
    QCOMPARE(k(12, 6), 6);
    QCOMPARE(grid()->Selection(), (TGridRect{5, 11, 7, 12}));
    QVERIFY(form().MenuUndoMappa->isEnabled());

    ctrl(Qt::Key_Z);
    const int after[] = {k(10, 4), k(10, 5), k(10, 6), k(11, 4), k(11, 5), k(11, 6)};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(after[i], before[i]);
    QCOMPARE(k(12, 4), row12[0]);
    QCOMPARE(k(12, 6), row12[2]);
    QVERIFY(!form().MenuUndoMappa->isEnabled());

    // At the map's edge the block is cut: never more writes than cells.
    QApplication::clipboard()->setText(QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9"));
    click(12, 12);
    ctrl(Qt::Key_V);
    QCOMPARE(k(11, 11), 1);
    QCOMPARE(k(12, 11), 1);
    QCOMPARE(grid()->Selection(), (TGridRect{12, 12, 12, 12}));
}

void MapEditorsTest::pasteOfAnotherShapeAnsweredNo()
{
    const int before = k(0, 0);
    QApplication::clipboard()->setText(QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9"));
    select(1, 1, 2, 2);
    m_dialogs.boxes.clear();
    m_dialogs.queueAnswer(qev::BtnNo);
    ctrl(Qt::Key_V);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, form().MessageText(221) + QStringLiteral("\n\n") + form().MessageText(222));
    QCOMPARE(k(0, 0), before);
    QVERIFY(!form().MenuUndoMappa->isEnabled());
}

void MapEditorsTest::undoKeepsEightSteps()
{
    click(1, 1);
    for (int i = 1; i <= 9; ++i) {
        answerCellDialog(QString::number(100 + i));
        QTest::keyClick(grid(), Qt::Key_Return);
    }
    QCOMPARE(k(0, 0), 109);
    for (int i = 0; i < 8; ++i)
        ctrl(Qt::Key_Z);
    QCOMPARE(k(0, 0), 101);  // the first paste's record was dropped
    QVERIFY(!form().MenuUndoMappa->isEnabled());
    ctrl(Qt::Key_Z);
    QCOMPARE(k(0, 0), 101);
}

// The design's red interface colour: the largest value red 255, green and
// blue 128; the smallest white; every cell white when not coloured.
void MapEditorsTest::colourScale()
{
    QCOMPARE(form().InterfaceColour, TFormConfig::DesignInterfaceColour);
    fillMap(40);
    page().TabShow();
    QTest::mouseClick(page().EditMappaKStep, Qt::LeftButton);  // no selection shown
    QCOMPARE(form().KMapMinCellValue, 40);
    QCOMPARE(form().KMapMaxCellValue, 40 + 11 * 12 + 11);
    auto pixel = [this](int c, int r) {
        const QImage image = grid()->grab().toImage();
        const QRect cell = grid()->CellRect(c, r);
        return QColor(image.pixel(cell.topLeft() + QPoint(3, 3)));
    };
    qevtest::saveGrab(m_form.get(), QStringLiteral("kmap_mappa.png"));
    QCOMPARE(pixel(12, 12), QColor(255, 128, 128));
    QCOMPARE(pixel(1, 1), QColor(255, 255, 255));
    QTest::mouseClick(page().CheckColor, Qt::LeftButton);
    QVERIFY(!page().CheckColor->isChecked());
    QCOMPARE(pixel(12, 12), QColor(255, 255, 255));
    QTest::mouseClick(page().CheckColor, Qt::LeftButton);
}

// Two equal engine speeds are refused with their message and nothing is
// written; Cancel leaves the ECU as it was; the fills give their steps and
// OK writes them.
void MapEditorsTest::kMapBreakpointsRefusedAndFilled()
{
    m_dialogs.boxes.clear();
    QList<int> rpmSeen;
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<TFormCentriCelleK *>(w);
        QVERIFY(d);
        QVERIFY(d->GroupBoxInterpolRpm->isVisible());
        QCOMPARE(d->height(), TFormCentriCelleK::FullHeight);
        QCOMPARE(d->EditMaxValRpm->text(), QStringLiteral("6500"));
        QCOMPARE(QApplication::focusWidget(), d->EditRifGiri[0]);
        typeOver(d->EditRifGiri[0], QStringLiteral("1500"));
        QTest::keyClick(d->EditRifGiri[0], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d->EditRifGiri[1]);
        typeOver(d->EditRifGiri[1], QStringLiteral("1500"));
        QTest::mouseClick(d->ButtonOk, Qt::LeftButton);
        QVERIFY(d->isVisible());
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(QApplication::focusWidget(), d->EditRifGiri[0]);
        qevtest::saveGrab(d, QStringLiteral("kmap_breakpoints.png"));
        // 6000 on twelve columns: 500 ... 5500, 6000.
        QTest::mouseClick(d->EditMaxValRpm, Qt::LeftButton);
        typeOver(d->EditMaxValRpm, QStringLiteral("6000"));
        QTest::mouseClick(d->ButtonInterpolRpm, Qt::LeftButton);
        QCOMPARE(d->EditRifGiri[0]->text(), QStringLiteral("500"));
        QCOMPARE(d->EditRifGiri[10]->text(), QStringLiteral("5500"));
        QCOMPARE(d->EditRifGiri[11]->text(), QStringLiteral("6000"));
        // 7000: steps of 583, the last 7000.
        QTest::mouseClick(d->EditMaxValRpm, Qt::LeftButton);
        typeOver(d->EditMaxValRpm, QStringLiteral("7000"));
        QTest::mouseClick(d->ButtonInterpolRpm, Qt::LeftButton);
        for (int i = 0; i < 11; ++i)
            rpmSeen.append(d->EditRifGiri[size_t(i)]->text().toInt());
        rpmSeen.append(d->EditRifGiri[11]->text().toInt());
        // Times up to 12 ms: 1.00 ... 11.00, 12.
        QTest::mouseClick(d->EditMaxValInj, Qt::LeftButton);
        typeOver(d->EditMaxValInj, QStringLiteral("12"));
        QTest::mouseClick(d->ButtonInterpolInj, Qt::LeftButton);
        QCOMPARE(d->NumEditRifMap[0]->GetValue(), 1.0);
        QCOMPARE(d->NumEditRifMap[11]->GetValue(), 12.0);
        QTest::mouseClick(d->ButtonOk, Qt::LeftButton);
    });
    QTest::mouseClick(page().ButtonModificaRifTar, Qt::LeftButton);
    // A check that failed in the dialog left the list short: this case ends here.
    QCOMPARE(rpmSeen.size(), qsizetype(12));
    QCOMPARE(rpmSeen.first(), 583);
    QCOMPARE(rpmSeen[10], 6413);
    QCOMPARE(rpmSeen.last(), 7000);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(m_dm->GetRifGiriK(i), rpmSeen[i]);
    // Stored in ECU ticks: within a hundredth.
    QVERIFY(qAbs(m_dm->GetRifTempiK(0) - 1.0) < 0.005);
    QVERIFY(qAbs(m_dm->GetRifTempiK(11) - 12.0) < 0.005);
    // The working point's limits follow the new axis.
    QCOMPARE(form().KMapRpmLimits[1], uint32_t((583 + 1166) / 2));

    // Cancel after a change writes nothing.
    whenModal([](QWidget *w) {
        auto *d = qobject_cast<TFormCentriCelleK *>(w);
        QVERIFY(d);
        typeOver(d->EditRifGiri[0], QStringLiteral("300"));
        QTest::keyClick(d->EditRifGiri[0], Qt::Key_Escape);
        QTest::keyClick(d->EditRifGiri[0], Qt::Key_Escape);
    });
    QTest::mouseClick(page().ButtonModificaRifTar, Qt::LeftButton);
    QCOMPARE(m_dm->GetRifGiriK(0), 583);
}

// Six columns: six engine speeds on every other slot; 6000 fills 1000 ...
// 6000; OK writes the six.
void MapEditorsTest::kMapBreakpointsOnSixColumns()
{
    QVERIFY(m_dm->SetKMapSize(12, 6));
    TFormCentriCelleK d(m_form.get(), *m_dm, m_dialogs);
    d.ShowInterpolation = true;
    d.open();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    int shown = 0;
    for (int i = 0; i < 12; ++i)
        shown += d.EditRifGiri[size_t(i)]->isVisible();
    QCOMPARE(shown, 6);
    QCOMPARE(d.EditRifGiri[5]->y(), d.NumEditRifMap[10]->y());
    QCOMPARE(d.LabelGiri[5]->y(), d.NumEditRifMap[10]->y());
    QTest::mouseClick(d.EditMaxValRpm, Qt::LeftButton);
    typeOver(d.EditMaxValRpm, QStringLiteral("6000"));
    QTest::mouseClick(d.ButtonInterpolRpm, Qt::LeftButton);
    QTest::mouseClick(d.ButtonOk, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    for (int i = 0; i < 6; ++i)
        QCOMPARE(m_dm->GetRifGiriK(i), 1000 * (i + 1));
    qevtest::saveGrab(&d, QStringLiteral("kmap_breakpoints_6.png"));
}

// A pressure row out of order: its message, and no axis written (the engine
// speeds were fine).
void MapEditorsTest::emissionsBreakpointsWriteNothingOnARefusal()
{
    for (int i = 0; i < 12; ++i)
        QVERIFY(m_dm->SetRifGiri(i, 1000 + 500 * i));
    for (int i = 0; i < 4; ++i)
        QVERIFY(m_dm->SetEmissionMapRowMap(i, 0.5 + 0.5 * i));
    TFormCentriCelle d(m_form.get(), *m_dm, m_dialogs);
    d.open();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(QApplication::focusWidget(), d.EditRifGiri[0]);
    typeOver(d.EditRifGiri[0], QStringLiteral("900"));
    QTest::mouseClick(d.NumEditRifMap[2], Qt::LeftButton);
    typeOver(d.NumEditRifMap[2], QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("8"));
    m_dialogs.boxes.clear();
    QTest::mouseClick(d.ButtonOk, Qt::LeftButton);
    QVERIFY(d.isVisible());
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Error);
    QCOMPARE(QApplication::focusWidget(), d.NumEditRifMap[1]);
    QCOMPARE(m_dm->GetRifGiri(0), 1000);
    QCOMPARE(m_dm->GetEmissionMapRowMap(2), 1.5);
    qevtest::saveGrab(&d, QStringLiteral("emissions_breakpoints.png"));
    d.reject();
}

// With flag 18 the reset writes the default time axis and empties the undo
// history; a reset whose transfer fails keeps axis and history.
void MapEditorsTest::mapResetAndFailingReset()
{
    QVERIFY(m_dm->SetGeneralFlag(18, true));
    click(1, 1);
    QApplication::clipboard()->setText(QStringLiteral("99"));
    ctrl(Qt::Key_V);
    QVERIFY(form().MenuUndoMappa->isEnabled());

    // A busy transfer answers false at once.
    m_dm->SetTransferBusy(true);
    m_dialogs.queueAnswer(qev::BtnYes);
    QTest::mouseClick(page().ButtonAzzeraMappa, Qt::LeftButton);
    m_dm->SetTransferBusy(false);
    QVERIFY(qAbs(m_dm->GetRifTempiK(0) - 2.0) < 0.005);
    QVERIFY(form().MenuUndoMappa->isEnabled());
    QVERIFY(form().TimerDati->isActive());
    form().TimerDati->stop();

    // Answered No: nothing.
    m_dialogs.queueAnswer(qev::BtnNo);
    QTest::mouseClick(page().ButtonAzzeraMappa, Qt::LeftButton);
    QCOMPARE(k(0, 0), 99);

    m_dialogs.boxes.clear();
    m_dialogs.queueAnswer(qev::BtnYes);
    QTest::mouseClick(page().ButtonAzzeraMappa, Qt::LeftButton);
    form().TimerDati->stop();
    QVERIFY2(m_dialogs.boxes.size() == 1, qPrintable(m_dialogs.boxes.value(1).text));
    QCOMPARE(m_dialogs.boxes[0].text, form().MessageText(643));
    for (int i = 0; i < m_dm->GetKMapRowCount(); ++i)
        QVERIFY(qAbs(m_dm->GetRifTempiK(i) - kmap::KMapTimeRefDefaults[size_t(i)]) < 0.005);
    QVERIFY(!form().MenuUndoMappa->isEnabled());
    QVERIFY(k(0, 0) != 99);
    QVERIFY(m_dm->SetGeneralFlag(18, false));
}

// As an installer: a 2 x 3 block chosen with the mouse, -10 percent, the
// values still there after the screen is closed and opened again, Ctrl+Z
// brings the old ones back.
void MapEditorsTest::installerEditsABlockAndUndoesItAfterReopening()
{
    fillMap(100);
    page().TabShow();
    click(2, 3);
    QTest::mouseClick(grid(), Qt::LeftButton, Qt::ShiftModifier, centre(4, 4));
    QCOMPARE(grid()->Selection(), (TGridRect{2, 3, 4, 4}));
    answerCellDialog(QStringLiteral("-10"), Qt::Key_P);
    QTest::keyClick(grid(), Qt::Key_Return);
    const int old = 100 + 2 * 12 + 1;  // data row 2, column 1
    QCOMPARE(k(2, 1), old * 9 / 10);
    QCOMPARE(k(3, 3), (old + 12 + 2) * 9 / 10);
    QCOMPARE(k(1, 1), 100 + 12 + 1);  // outside the block

    m_form->close();
    QVERIFY(!m_form->isVisible());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QTest::mouseClick(form().ButtonMappa, Qt::LeftButton);
    QCOMPARE(form().ActivePage(), static_cast<TConfigPageBase *>(&page()));
    form().TimerDati->stop();
    m_dm->SetTimerRefreshEnabled(false);
    QCOMPARE(k(2, 1), old * 9 / 10);
    qevtest::saveGrab(m_form.get(), QStringLiteral("kmap_after_percent.png"));
    click(2, 3);
    ctrl(Qt::Key_Z);
    QCOMPARE(k(2, 1), old);
    QCOMPARE(k(3, 3), old + 12 + 2);
}

// Delay map: +5 in linear mode on two cells; emissions map in volts: -0.5
// absolute writes 0.5 (its absolute value); the rich-emulation row's percent
// is truncated.
void MapEditorsTest::emissionsGridsEditTheirSelection()
{
    TTabEmissioni *e = m_form->TabEmissioni;
    m_form->SetActivePage(TConfigPage::Emissioni);
    e->PanelMappaDelay->show();
    QCoreApplication::processEvents();
    m_form->TimerDati->stop();
    QVERIFY(m_dm->SetDelayMapCell(0, 0, 100));
    QVERIFY(m_dm->SetDelayMapCell(0, 1, 200));
    QevDrawGrid *d = e->DrawGridDelay;
    QTest::mouseClick(d, Qt::LeftButton, {}, d->CellRect(1, 1).center());
    QTest::mouseClick(d, Qt::LeftButton, Qt::ShiftModifier, d->CellRect(2, 1).center());
    answerCellDialog(QStringLiteral("5"), Qt::Key_L);
    QTest::keyClick(d, Qt::Key_Return);
    QCOMPARE(m_dm->GetDelayMapCell(0, 0), 105.0);
    QCOMPARE(m_dm->GetDelayMapCell(0, 1), 205.0);
    QVERIFY(m_form->TimerDati->isActive());
    m_form->TimerDati->stop();

    if (!m_dm->GetLambdaTypeBit7()) {
        QevDrawGrid *g = e->DrawGridEmissioni;
        QVERIFY(m_dm->SetEmissionMapCell(0, 2, 1.0));
        QString offered;
        answerCellDialog(QStringLiteral("-0") + QLocale().decimalPoint() + QStringLiteral("5"), -1, &offered);
        // A double click: its first press makes the cell current.
        QTest::mouseClick(g, Qt::LeftButton, {}, g->CellRect(3, 2).center());
        QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(3, 2).center());
        QCOMPARE(offered, QStringLiteral("1") + QLocale().decimalPoint() + QStringLiteral("000"));
        // Stored in 1/51 V steps.
        QVERIFY(qAbs(m_dm->GetEmissionMapCell(0, 2) - 0.5) < 0.02);
        m_form->TimerDati->stop();
    }

    QVERIFY(m_dm->SetRitardoEmulazioneRicca(3, 15));
    QevDrawGrid *a = e->DrawGridAnticipo;
    a->show();
    QTest::mouseClick(a, Qt::LeftButton, {}, a->CellRect(4, 0).center());
    answerCellDialog(QStringLiteral("-10"), Qt::Key_P);
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(m_dm->GetRitardoEmulazioneRicca(3), 13);  // 13.5 cut
    m_form->TimerDati->stop();
}

// A double click on an rpm header opens the breakpoint dialog; after a
// Cancel the limits still follow the axis as it stands.
void MapEditorsTest::emissionsAxisOpensTheBreakpointDialog()
{
    TTabEmissioni *e = m_form->TabEmissioni;
    m_form->SetActivePage(TConfigPage::Emissioni);
    m_form->TimerDati->stop();
    for (int i = 0; i < 12; ++i)
        QVERIFY(m_dm->SetRifGiri(i, 1000 + 400 * i));
    bool opened = false;
    whenModal([&](QWidget *w) {
        opened = qobject_cast<TFormCentriCelle *>(w) != nullptr;
        qevtest::saveGrab(w, QStringLiteral("emissions_breakpoints_open.png"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QevDrawGrid *g = e->DrawGridEmissioni;
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(3, 0).center());
    QVERIFY(opened);
    QCOMPARE(m_form->EmisRpmLimits[1], uint32_t((1000 + 1400) / 2));
    // The corner cell opens nothing.
    opened = false;
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(0, 0).center());
    QVERIFY(!opened);
    qevtest::saveGrab(m_form.get(), QStringLiteral("emissioni.png"));
}

// CORREZIONI: +5 on a pressure correction; a pressure breakpoint equal to its
// neighbour is refused; 20 F on the gas temperature axis stores -6 C; the
// temperature axis keeps falling with its index.
void MapEditorsTest::correctionCurves()
{
    TTabCorrezioni *t = m_form->TabCorrezioni;
    m_form->SetActivePage(TConfigPage::Correzioni);
    m_form->TimerDati->stop();
    for (int i = 0; i < 15; ++i) {
        QVERIFY(m_dm->SetPressDiffRif(i, 0.2 + 0.1 * i));
        QVERIFY(m_dm->SetPressDiffCoeff(i, 0));
    }
    QevDrawGrid *p = t->DrawGridPressDiff;
    QTest::mouseClick(p, Qt::LeftButton, {}, p->CellRect(3, 1).center());
    answerCellDialog(QStringLiteral("5"), Qt::Key_L);
    QTest::keyClick(p, Qt::Key_Return);
    QVERIFY(qAbs(m_dm->GetPressDiffCoeff(3) - 5.0) < 0.1);
    // Columns 4 and 5 set to column 3's 0.5: both refused.
    QTest::mouseClick(p, Qt::LeftButton, {}, p->CellRect(4, 0).center());
    QTest::mouseClick(p, Qt::LeftButton, Qt::ShiftModifier, p->CellRect(5, 0).center());
    const double before4 = m_dm->GetPressDiffRif(4);
    answerCellDialog(QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("5"));
    QTest::keyClick(p, Qt::Key_Return);
    QCOMPARE(m_dm->GetPressDiffRif(4), before4);
    QVERIFY(qAbs(m_dm->GetPressDiffRif(5) - 0.7) < 0.005);
    answerCellDialog(QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("65"));
    QTest::keyClick(p, Qt::Key_Return);
    // Column 4 takes 0.65; column 5 then meets it as it now stands: refused.
    QVERIFY(qAbs(m_dm->GetPressDiffRif(4) - 0.65) < 0.005);
    QVERIFY(qAbs(m_dm->GetPressDiffRif(5) - 0.7) < 0.005);
    m_form->TimerDati->stop();

    m_dm->SetTemperatureUnitUser(muFahrenheit);
    m_dm->BuildGasTempCurve(0);
    for (int i = 1; i <= 8; ++i)
        QVERIFY(m_dm->SetGasTempRef(i, 100 - 12 * i));
    QevDrawGrid *g = t->DrawGridTempGas;
    t->TabShow();
    // 20 F is -6 C: column 0 (breakpoint 8, 4 C) takes it; column 6
    // (breakpoint 2, 76 C) refuses it, it would fall below column 5's 64 C.
    QTest::mouseClick(g, Qt::LeftButton, {}, g->CellRect(0, 0).center());
    answerCellDialog(QStringLiteral("20"));
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(m_dm->GetGasTempRef(8), -6);
    QTest::mouseClick(g, Qt::LeftButton, {}, g->CellRect(6, 0).center());
    answerCellDialog(QStringLiteral("20"));
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(m_dm->GetGasTempRef(2), 76);
    m_dm->SetTemperatureUnitUser(muCelsius);
    m_form->TimerDati->stop();
    qevtest::saveGrab(m_form.get(), QStringLiteral("correzioni.png"));
}

QTEST_MAIN(MapEditorsTest)
#include "mapeditors_qtest.moc"
