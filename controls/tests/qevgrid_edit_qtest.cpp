// Editing the map grid against a map over a fake link that refuses chosen
// cells: the three modes, undo, copy and paste, the axis dialog, the keys.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QtTest>
#include <set>

#include "CaptionFitControls.h"
#include "Dialogs.h"
#include "Grab.h"
#include "ModificaMappa.h"
#include "NumericEdit.h"
#include "QevConnection.h"
#include "QevGrid.h"
#include "QevGridCellsCommand.h"
#include "QevMatrix.h"
#include "QevVector.h"
#include "RecordingLink.h"
#include "RiferimentiMappa.h"

namespace {

// Refuses the writes of the listed map cells (row, column).
class CellRefusingLink : public qevtest::RecordingLink {
public:
    // Pairs use the map's own row and column, as the link receives them, not the grid's, which are
    // one higher because of the headers.
    std::set<std::pair<int, int>> refusedCells;
    // Counts attempts, refused ones included, so a test can prove that a cell was not even tried.
    int matrixWrites = 0;

    bool WriteMatrixValue(uint32_t d, int32_t r, int32_t c, int32_t v) override
    {
        ++matrixWrites;
        // The base class handles the write first. A refusal is then laid over its result, as a
        // status and a false return.
        const bool ok = RecordingLink::WriteMatrixValue(d, r, c, v);
        if (refusedCells.count({r, c})) {
            m_status = ecu::kStatusRefused;
            return false;
        }
        return ok;
    }
};

// A 3 x 4 map holding 10, 20, ... 120 row by row, shown with both headers.
struct EditFixture {
    CellRefusingLink *link = new CellRefusingLink;
    // Members are destroyed in reverse order: the grid goes before the vector and the map it
    // shows, and those go before the connection.
    TQevConnection conn;
    TQevMatrix map;
    TQevVector cols;
    TQevGrid grid;
    qev::ScriptedDialogs dialogs;

    EditFixture()
    {
        // The deleter travels with the link and casts back to the concrete type, so the destructor
        // of CellRefusingLink runs.
        conn.AttachLink(link, [](ecu::EcuLink *l) { delete static_cast<CellRefusingLink *>(l); });
        map.SetSerialCode(100);
        map.SetDataLength(2);
        map.SetSigned(true);
        map.SetColCount(4);
        map.SetRowCount(3);
        map.SetConnection(&conn);
        // Each cell holds ten times its place in row order, which makes expected lists easy to
        // check: (0, 0) is 10, (1, 1) is 60 and (2, 3) is 120.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                map.SetRawValue(r, c, 10 * (r * 4 + c + 1));
        // Marks the values just filled in as current. The fixture gives the link no map values to
        // answer a read with.
        map.SetValid(true);
        // The column axis starts without a connection, and the row axis gets no vector at all. The
        // axis dialog test connects the first and relies on the second.
        cols.SetDataLength(2);
        cols.SetArrayDimension(4);
        for (int i = 0; i < 4; ++i)
            cols.SetRawValue(i, 1000 * (i + 1));
        grid.ColReferences()->SetData(&cols);
        grid.SetData(&map);
        grid.SetDialogService(&dialogs);
        grid.SetClientSize(300, 120);
    }

    // Map cells row by row.
    QList<int> cells() const { return QList<int>(map.RawValues().begin(), map.RawValues().end()); }
    int cell(int r, int c) const { return map.RawValue(r, c); }
    // The map cells from (row, col), grid coordinates from the map's.
    void select(int r1, int c1, int r2, int c2) { grid.SetSelection({c1 + 1, r1 + 1, c2 + 1, r2 + 1}); }
};

}  // namespace

// Each test builds its own fixture or dialogs, so undo records and refused cells start empty. The
// clipboard and the default locale belong to the whole process, so the paste tests fill the
// clipboard themselves and the locale test puts the locale back. Dialogs opened by the grid do not
// wait for a user: a function given to SetModalRunner() plays the user and returns the dialog's
// result.
class QevGridEditTest : public QObject {
    Q_OBJECT
private slots:
    void changesOnASelection_data();
    void changesOnASelection();
    void valueDialogFromEnter();
    void valueEditKeys();
    void undoKeepsEightChanges();
    void copyText();
    void paste_data();
    void paste();
    void hugePasteStopsAtTheMapEdge();
    void pasteInACommaLocale();
    void extendSelection();
    void axisDialogRefusesAnUnsortedAxis();
    void axisDialogWritesTheBreakpoints();
    void axisDialogTypesOverTheNextEdit();
    void dialogCaptionsFit();
    void upOnTheFirstRowMovesToPrevControl();
};

void QevGridEditTest::changesOnASelection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<QList<int>>("expected");
    // Selection: map rows 0..1, columns 0..2, written row by row; cell (0, 1)
    // is refused, which ends the writes after cell (0, 0).
    const QList<int> rest{20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    QTest::newRow("absolute") << int(mmAbsolute) << 5.0 << (QList<int>{5} + rest);
    // Only cell (0, 0), which holds 10, changes: 10 - 2 is 8, 10 plus 10 percent is 11, and minus
    // 100 percent leaves 0.
    QTest::newRow("linear -2") << int(mmLinear) << -2.0 << (QList<int>{8} + rest);
    QTest::newRow("percent 10") << int(mmPercent) << 10.0 << (QList<int>{11} + rest);
    QTest::newRow("percent -100") << int(mmPercent) << -100.0 << (QList<int>{0} + rest);
}

void QevGridEditTest::changesOnASelection()
{
    QFETCH(int, mode);
    QFETCH(double, value);
    QFETCH(QList<int>, expected);
    EditFixture f;
    int told = 0;
    // Counts notifications, not cells: one change that meets a refusal is told once.
    f.grid.OnWriteRefused = [&told] { ++told; };
    f.link->refusedCells = {{0, 1}};
    const QList<int> before = f.cells();
    f.select(0, 0, 1, 2);
    f.grid.ApplyModification(value, ModifyMode(mode));
    QCOMPARE(f.cells(), expected);
    QVERIFY(!f.dialogs.busy());  // the hourglass is back
    QCOMPARE(told, 1);

    // The undo record holds the cell really written before the refusal.
    QVERIFY(f.grid.CanUndo());
    // The cast is unchecked and relies on the grid pushing a TQevGridCellsCommand for a change of
    // cells.
    const auto *rec = static_cast<const TQevGridCellsCommand *>(f.grid.UndoStack()->command(0));
    QCOMPARE(rec->Entries().size(), 1);
    f.link->clear();
    f.link->matrixWrites = 0;
    f.grid.Undo();
    QCOMPARE(f.cells(), before);
    // One entry means one write. The refused cell is not in the record, so undo does not touch it
    // and told stays at 1 although the refusal is still in force.
    QCOMPARE(f.link->matrixWrites, 1);
    QVERIFY(!f.grid.CanUndo());
    QCOMPARE(told, 1);

    // A change refused everywhere wrote nothing: no record to undo.
    f.link->refusedCells = {{0, 1}};
    // The selection is now the refused cell alone, so the first write already fails and no cell
    // changes.
    f.select(0, 1, 0, 1);
    f.grid.ApplyModification(value, ModifyMode(mode));
    QCOMPARE(f.cell(0, 1), 20);
    QVERIFY(!f.grid.CanUndo());
    QCOMPARE(told, 2);
}

void QevGridEditTest::valueDialogFromEnter()
{
    EditFixture f;
    f.select(1, 1, 1, 1);  // 60
    int shownMode = -1;
    QString shownText;
    // Runs in place of the modal loop: it notes what the dialog shows on opening, then fills it in
    // as a user would.
    f.grid.SetModalRunner([&](QDialog *d) {
        auto *dlg = qobject_cast<TFormModMappa *>(d);
        shownText = dlg->EditValore->text();
        shownMode = dlg->ItemIndex();
        dlg->EditValore->setText("12");
        dlg->Modes[1]->setChecked(true);  // relative
        dlg->accept();
        return int(QDialog::Accepted);
    });
    QTest::keyClick(&f.grid, Qt::Key_Return);
    QCOMPARE(shownText, QStringLiteral("60"));
    QCOMPARE(shownMode, int(mmAbsolute));
    // Relative mode adds the typed number to the cell: 60 + 12 is 72.
    QCOMPARE(f.cell(1, 1), 72);
    QCOMPARE(f.grid.UndoStack()->count(), 1);

    // Several cells: 0 and the multiple-cell mode; Cancel changes nothing.
    f.select(0, 0, 1, 1);
    f.grid.SetModalRunner([&](QDialog *d) {
        auto *dlg = qobject_cast<TFormModMappa *>(d);
        shownText = dlg->EditValore->text();
        shownMode = dlg->ItemIndex();
        return int(QDialog::Rejected);
    });
    f.grid.ModifySelection();
    QCOMPARE(shownText, QStringLiteral("0"));
    QCOMPARE(shownMode, int(mmLinear));
    QCOMPARE(f.cell(1, 1), 72);
    QCOMPARE(f.grid.UndoStack()->count(), 1);

    // A read-only map opens no dialog.
    f.map.SetReadOnly(true);
    bool opened = false;
    f.grid.SetModalRunner([&](QDialog *) {
        opened = true;
        return int(QDialog::Accepted);
    });
    f.grid.ModifySelection();
    QVERIFY(!opened);
}

void QevGridEditTest::valueEditKeys()
{
    // The expected texts need a point as decimal separator and a comma for thousands, which the C
    // locale has.
    QLocale::setDefault(QLocale::c());
    TFormModMappa dlg;
    dlg.EditValore->clear();
    // Of the nine keys typed, the second minus, the letter and the second point are dropped, which
    // leaves -12.34.
    QTest::keyClicks(dlg.EditValore, "-1-2a.3.4");  // a minus only first, one separator, no letters
    QCOMPARE(dlg.EditValore->text(), QStringLiteral("-12.34"));
    QCOMPARE(dlg.GetDouble(), -12.34);
    dlg.EditValore->clear();
    QTest::keyClicks(dlg.EditValore, "1,5");  // the thousands separator types the decimal one
    QCOMPARE(dlg.EditValore->text(), QStringLiteral("1.5"));
    dlg.EditValore->setText("abc");
    // Text that is no number reads as 0 rather than as an error.
    QCOMPARE(dlg.GetDouble(), 0.0);
    dlg.Modes[2]->setChecked(true);
    dlg.reject();
    // The mode is taken on Cancel too, not only when the dialog is accepted.
    QCOMPARE(dlg.ModeIndex(), 2);  // taken on close
}

void QevGridEditTest::undoKeepsEightChanges()
{
    EditFixture f;
    f.select(2, 3, 2, 3);  // 120
    // Nine changes against a limit of eight. The record that would bring back 120 is the oldest
    // and is dropped, so undo can go no further back than 1.
    for (int v = 1; v <= 9; ++v)
        f.grid.ApplyModification(v, mmAbsolute);
    QCOMPARE(f.cell(2, 3), 9);
    for (int k = 1; k <= 8; ++k) {
        QVERIFY(f.grid.CanUndo());
        f.grid.Undo();
        // The values run 8, 7 and so on down to 1, one step for each undo.
        QCOMPARE(f.cell(2, 3), 9 - k);  // newest first
    }
    QVERIFY(!f.grid.CanUndo());
    QCOMPARE(f.cell(2, 3), 1);  // the first change was dropped by the ninth
    f.grid.Undo();              // nothing left: no write
    QCOMPARE(f.cell(2, 3), 1);
}

void QevGridEditTest::copyText()
{
    EditFixture f;
    f.select(0, 1, 1, 3);
    f.grid.CopyToClipboard();
    // Tabs part the columns and CR LF parts the rows, with nothing after the last row. Comparing
    // bytes makes a stray separator show up.
    QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), QByteArray("20\t30\t40\r\n60\t70\t80"));
}

void QevGridEditTest::paste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("col");  // map column of the selection
    QTest::addColumn<QList<int>>("expected");
    // The selection columns use grid coordinates, one more than the map's, while the refused cell
    // below uses the map's.
    QTest::addColumn<int>("selRight");  // grid column
    QTest::addColumn<int>("selBottom");
    QTest::addColumn<int>("refusedRow");  // -1: none
    QTest::addColumn<int>("refusedCol");
    QTest::newRow("2 x 2") << "1\t2\r\n3\t4" << 0 << QList<int>{1, 2, 30, 40, 3, 4, 70, 80, 90, 100, 110, 120} << 2 << 2
                           << -1 << -1;
    // Only the first field of each line has a column to go to, so 40 becomes 1 and 80 becomes 3.
    // The fields 2 and 4 are dropped and do not wrap into the next row.
    QTest::newRow("on the last column") << "1\t2\r\n3\t4" << 3
                                        << QList<int>{10, 20, 30, 1, 50, 60, 70, 3, 90, 100, 110, 120} << 4 << 2 << -1
                                        << -1;
    // The skipped field leaves 20 in place and the paste goes on. A bare line feed also ends a
    // line, and the one at the end of the text adds no further row.
    QTest::newRow("a bad field is skipped")
        << "1\tx\n3\t4\n"
        << 0 << QList<int>{1, 20, 30, 40, 3, 4, 70, 80, 90, 100, 110, 120} << 2 << 2 << -1 << -1;
    QTest::newRow("short line: its fields in their own columns")
        << "1\t2\t3\r\n4\t5" << 0 << QList<int>{1, 2, 3, 40, 4, 5, 70, 80, 90, 100, 110, 120} << 3 << 2 << -1 << -1;
    QTest::newRow("an empty field is skipped")
        << "1\t\t3\r\n\t5" << 0 << QList<int>{1, 20, 3, 40, 50, 5, 70, 80, 90, 100, 110, 120} << 3 << 2 << -1 << -1;
    // The first line sets the width of the block, so the 5 has no column and 70 stays.
    QTest::newRow("long line: fields past the first line's unwritten")
        << "1\t2\r\n3\t4\t5" << 0 << QList<int>{1, 2, 30, 40, 3, 4, 70, 80, 90, 100, 110, 120} << 2 << 2 << -1 << -1;
    // The refused cell (1, 2) is the last of the four, so the other three are written and only 70
    // stays.
    QTest::newRow("a refused cell keeps its value")
        << "1\t2\r\n3\t4" << 1 << QList<int>{10, 1, 2, 40, 50, 3, 70, 80, 90, 100, 110, 120} << 3 << 2 << 1 << 2;
    // The refusal now meets the second write, so 3 and 4 are not written. The selection still
    // covers the whole pasted block.
    QTest::newRow("a refused cell ends the paste")
        << "1\t2\r\n3\t4" << 1 << QList<int>{10, 1, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120} << 3 << 2 << 0 << 2;
    // An empty clipboard text changes neither the cells nor the selection.
    QTest::newRow("no line") << "" << 0 << QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120} << 1 << 1 << -1
                             << -1;
}

void QevGridEditTest::paste()
{
    QFETCH(QString, text);
    QFETCH(int, col);
    QFETCH(QList<int>, expected);
    QFETCH(int, selRight);
    QFETCH(int, selBottom);
    QFETCH(int, refusedRow);
    QFETCH(int, refusedCol);
    EditFixture f;
    // The rows without a refusal pass (-1, -1), which matches no cell of the map.
    f.link->refusedCells = {{refusedRow, refusedCol}};
    QGuiApplication::clipboard()->setText(text);
    // A single cell is selected: it gives only the top left corner, and the size comes from the
    // text.
    f.select(0, col, 0, col);
    f.grid.PasteFromClipboard();
    QCOMPARE(f.cells(), expected);
    QCOMPARE(f.grid.Selection(), (TGridRect{col + 1, 1, selRight, selBottom}));
    if (!text.isEmpty()) {  // one undo record that restores the paste
        f.grid.Undo();
        // Index 0 is cell (0, 0) and index 5 is cell (1, 1), since cells() runs row by row with
        // four columns.
        QCOMPARE(f.cells()[0], 10);
        QCOMPARE(f.cells()[5], 60);
    }
}

// With "," as the decimal separator, "1.500" is no number: skipped, never 1.5.
void QevGridEditTest::pasteInACommaLocale()
{
    // A default-constructed QLocale takes the current default, which is kept here to be restored.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EditFixture f;
    // The three fields cover the cases: "1.500" is skipped and leaves 10, "7" reads the same in
    // either locale, and "2,0" reads as 2.
    QGuiApplication::clipboard()->setText(QStringLiteral("1.500\t7\t2,0"));
    f.select(0, 0, 0, 0);
    f.grid.PasteFromClipboard();
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the Italian locale to the tests that follow.
    QLocale::setDefault(saved);
    QCOMPARE(f.cells(), (QList<int>{10, 7, 2, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
}

void QevGridEditTest::hugePasteStopsAtTheMapEdge()
{
    EditFixture f;
    QStringList lines;
    const QString line = QStringList(QList<QString>(2000, QStringLiteral("7"))).join(QLatin1Char('\t'));
    for (int i = 0; i < 2000; ++i)
        lines << line;
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
    f.select(1, 1, 1, 1);
    f.grid.PasteFromClipboard();
    // The text holds four million fields, but from cell (1, 1) only two rows by three columns fit.
    // The count shows that no write was tried past the edge.
    QCOMPARE(f.link->matrixWrites, 6);  // rows 1..2, columns 1..3
    QCOMPARE(f.cells(), (QList<int>{10, 20, 30, 40, 50, 7, 7, 7, 90, 7, 7, 7}));
    QCOMPARE(f.grid.Selection(), (TGridRect{2, 2, 4, 3}));
}

void QevGridEditTest::extendSelection()
{
    EditFixture f;
    f.select(1, 1, 1, 1);
    f.grid.ExtendSelectionRows();
    // The selection keeps its row and takes in every data column, 1 to 4. The header column 0
    // stays out.
    QCOMPARE(f.grid.Selection(), (TGridRect{1, 2, 4, 2}));
    f.select(1, 1, 1, 1);
    f.grid.ExtendSelectionCols();
    QCOMPARE(f.grid.Selection(), (TGridRect{2, 1, 2, 3}));
    f.select(0, 0, 0, 0);
    f.grid.GrowSelection();  // held inside the data cells
    QCOMPARE(f.grid.Selection(), (TGridRect{1, 1, 2, 2}));
    // Growing adds a cell on each side where there is room: {1, 1, 2, 2} becomes {1, 1, 3, 3}, and
    // the next step can only widen it to column 4, as row 3 is the last.
    f.grid.GrowSelection();
    f.grid.GrowSelection();
    QCOMPARE(f.grid.Selection(), (TGridRect{1, 1, 4, 3}));
}

void QevGridEditTest::axisDialogRefusesAnUnsortedAxis()
{
    qev::ScriptedDialogs dialogs;
    TFormRiferimenti dlg(nullptr, &dialogs);
    dlg.SortType = stAscent;
    dlg.SortErrorText = QStringLiteral("I riferimenti devono essere ordinati!");
    dlg.setWindowTitle(QStringLiteral("Modifica riferimenti"));
    // The second and third values are equal, which ascending order does not allow: each value must
    // be greater than the one before.
    for (double v : {10.0, 20.0, 20.0})
        dlg.AddReference(QStringLiteral("Riferimento"), v, true, 0, 0, 1);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.accept();
    QVERIFY(dlg.isVisible());  // equal neighbours are refused: the dialog stays open
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].text, dlg.SortErrorText);
    QCOMPARE(dialogs.boxes[0].caption, QStringLiteral("Modifica riferimenti"));
    QCOMPARE(dialogs.boxes[0].icon, qev::MsgIcon::Error);
    QCOMPARE(dlg.focusWidget(), dlg.Edit(1));  // the first edit of the offending pair

    dlg.Edit(2)->SetValue(30);
    dlg.accept();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    // Descending order, and no order.
    TFormRiferimenti down(nullptr, &dialogs);
    down.SortType = stDescent;
    // 30 to 20 is in order, but 20 to 25 rises, so the last pair breaks the descending order.
    for (double v : {30.0, 20.0, 25.0})
        down.AddReference(QStringLiteral("R"), v, true, 0, 0, 1);
    QVERIFY(!down.FormCloseQuery());
    down.SortType = stNone;
    // The same values pass once no order is asked for.
    QVERIFY(down.FormCloseQuery());
}

void QevGridEditTest::axisDialogWritesTheBreakpoints()
{
    EditFixture f;
    // A serial code other than the map's 100 lets the axis writes be told apart below.
    f.cols.SetSerialCode(101);
    f.cols.SetConnection(&f.conn);
    f.cols.SetValid(true);
    int edits = 0;
    f.grid.SetModalRunner([&](QDialog *d) {
        auto *dlg = qobject_cast<TFormRiferimenti *>(d);
        edits = dlg->RefCount();
        // Only the last breakpoint is edited, yet all four are expected in the writes.
        dlg->Edit(3)->SetValue(4500);
        return int(QDialog::Accepted);
    });
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    // A double click on a header-row cell opens the column axis.
    QTest::mouseDClick(&f.grid, Qt::LeftButton, {}, f.grid.CellRect(2, 0).center());
    QCOMPARE(edits, 4);
    // Every breakpoint is written, first to last.
    QList<int> written;
    for (const auto &w : f.link->writesTo(101))
        written << w.value;
    QCOMPARE(written, (QList<int>{1000, 2000, 3000, 4500}));
    QVERIFY(!f.grid.CanUndo());  // axis changes add no undo record

    // The corner cell does nothing; a row axis without a vector opens nothing.
    edits = 0;
    QTest::mouseDClick(&f.grid, Qt::LeftButton, {}, f.grid.CellRect(0, 0).center());
    QTest::mouseDClick(&f.grid, Qt::LeftButton, {}, f.grid.CellRect(0, 2).center());
    QCOMPARE(edits, 0);
}

// Enter from one breakpoint into the next, then typing: the typed number
// replaces the value shown.
void QevGridEditTest::axisDialogTypesOverTheNextEdit()
{
    qev::ScriptedDialogs dialogs;
    TFormRiferimenti dlg(nullptr, &dialogs);
    for (double v : {100.0, 120.0, 140.0})
        dlg.AddReference(QStringLiteral("Riferimento"), v, false, 0, 200, 1);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QTest::mouseClick(dlg.Edit(0), Qt::LeftButton);
    // Return moves to the next edit and leaves its text selected, so typing 80 replaces 120
    // instead of being added to it.
    QTest::keyClick(dlg.Edit(0), Qt::Key_Return);
    QVERIFY(dlg.Edit(1)->hasFocus());
    QTest::keyClicks(dlg.Edit(1), QStringLiteral("80"));
    QCOMPARE(dlg.Edit(1)->text(), QStringLiteral("80"));
    QTest::keyClick(dlg.Edit(1), Qt::Key_Return);
    // The middle value is now below the first. Reading the values does not check their order.
    QCOMPARE(dlg.Values(), (QList<double>{100, 80, 140}));
}

void QevGridEditTest::upOnTheFirstRowMovesToPrevControl()
{
    QWidget window;
    window.resize(400, 300);
    auto *prev = new QLineEdit(&window);
    prev->setGeometry(0, 0, 100, 20);
    EditFixture f;
    // The fixture is declared after the window and is destroyed first. The grid then leaves its
    // parent by itself, even when a failed check returns early.
    f.grid.setParent(&window);
    f.grid.move(0, 40);
    f.grid.SetPrevControl(prev);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The first data row: there is no data cell above, so Up has to leave the grid.
    f.select(0, 1, 0, 1);
    f.grid.setFocus();
    QVERIFY(f.grid.hasFocus());
    QTest::keyClick(&f.grid, Qt::Key_Up, Qt::ShiftModifier);  // Shift: the grid keeps the key
    QVERIFY(f.grid.hasFocus());
    QTest::keyClick(&f.grid, Qt::Key_Up);
    QVERIFY(prev->hasFocus());
    // The same move as the design's operation of the grid.
    f.grid.setFocus();
    QVERIFY(f.grid.hasFocus());
    f.grid.FocusPrevControl();
    QVERIFY(prev->hasFocus());
    f.grid.setParent(nullptr);  // the fixture owns the grid
}

// The value dialog's and the axis dialog's captions fit, the axis dialog's
// with two-digit numbered labels too.
void QevGridEditTest::dialogCaptionsFit()
{
    TFormModMappa value;
    // Faults are collected and checked only at the end, so one run reports both dialogs and has
    // saved both pictures even when a caption is cut.
    QStringList faults = qevtest::controlCaptionFaults(&value);
    value.show();
    qevtest::saveGrab(&value, QStringLiteral("value_dialog.png"));

    qev::ScriptedDialogs dialogs;
    TFormRiferimenti axis(nullptr, &dialogs);
    // Sixteen labels reach two-digit numbers from the tenth on, which makes the longest captions.
    for (int i = 0; i < 16; ++i)
        axis.AddReference(QStringLiteral("Riferimento %1").arg(i + 1), 1000.0 * i, true, 0, 0, 1);
    faults << qevtest::controlCaptionFaults(&axis);
    // The numbered labels have no names of their own.
    for (QLabel *l : axis.BoxRiferimenti->widget()->findChildren<QLabel *>())
        if (const QString f = qevtest::controlCutCaptionText(l); !f.isEmpty())
            faults << f;
    axis.show();
    qevtest::saveGrab(&axis, QStringLiteral("axis_dialog.png"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(QevGridEditTest)
#include "qevgrid_edit_qtest.moc"
