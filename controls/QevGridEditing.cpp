// TQevGrid: editing, undo, selection growth, copy and paste.
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include "Dialogs.h"
#include "FocusChain.h"
#include "ModificaMappa.h"
#include "NumberFormat.h"
#include "QevGrid.h"
#include "QevGridCellsCommand.h"
#include "WidgetDialogs.h"

qev::IDialogService &TQevGrid::dialogs()
{
    // Built on the first call and shared by the grids; it answers only while m_dialogs is null.
    static qev::WidgetDialogs real;
    return m_dialogs ? *m_dialogs : real;
}

int TQevGrid::runModal(QDialog *d)
{
    return m_modalRunner ? m_modalRunner(d) : d->exec();
}

bool TQevGrid::writeCell(int row, int col, double value)
{
    if (!m_data)
        return false;
    // row and col count map cells, without the fixed header cells, while CellRect takes grid
    // coordinates, column first. With one fixed row and one fixed column, map cell (0, 0) is grid
    // cell (1, 1).
    const bool ok = m_data->SetElementValue(value, row, col);
    const QRect r = CellRect(col + FixedCols(), row + FixedRows());
    // repaint paints at once, where update would wait for the event loop, so a long run of writes
    // shows its progress cell by cell.
    if (!r.isEmpty())
        repaint(r);
    return ok;
}

// ---- keys and mouse ----

void TQevGrid::FocusPrevControl()
{
    // A neighbour set on the grid goes first; if there is none, or it cannot take focus now, Qt's
    // own tab order decides.
    if (m_prevControl && qev::canTakeFocus(m_prevControl))
        m_prevControl->setFocus(Qt::BacktabFocusReason);
    else
        focusNextPrevChild(false);
}

void TQevGrid::FocusNextControl()
{
    if (m_nextControl && qev::canTakeFocus(m_nextControl))
        m_nextControl->setFocus(Qt::TabFocusReason);
    else
        focusNextPrevChild(true);
}

void TQevGrid::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    const bool shifted = (shift & Qt::ShiftModifier) != 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!(Options() & goEditing))
            ModifySelection();
    } else if (key == Qt::Key_Up && !shifted && m_arrowMoveFocus && Row() == FixedRows()) {
        // The caller sees the zero through the reference, and the early return keeps the base
        // class from handling the arrow as well.
        key = 0;
        FocusPrevControl();
        return;
    } else if (key == Qt::Key_Down && !shifted && m_arrowMoveFocus && Row() == RowCount() - 1) {
        key = 0;
        FocusNextControl();
        return;
    }
    QevDrawGrid::KeyDown(key, shift);
}

void TQevGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos, bool doubleClick)
{
    // The base class runs first, so ModifySelection reads the selection as the click left it.
    QevDrawGrid::MouseDown(button, shift, pos, doubleClick);
    if (!doubleClick || button != Qt::LeftButton)
        return;
    int c, r;
    if (!MouseToCell(pos, &c, &r))
        return;
    const bool inHeaderRow = r < FixedRows(), inHeaderCol = c < FixedCols();
    // The corner cell belongs to neither axis.
    if (inHeaderRow && inHeaderCol)
        return;
    if (inHeaderRow)
        EditReferences(true);
    else if (inHeaderCol)
        EditReferences(false);
    else if (!(Options() & goEditing))
        ModifySelection();
}

// ---- the value dialog ----

void TQevGrid::ApplyMsgStrings()
{
    // The dialog is made on first use, so strings set earlier wait in m_msgStrings until
    // ModifySelection creates it and calls this again.
    if (!m_valueDialog)
        return;
    for (const QString &line : m_msgStrings) {
        // Only the first equals sign splits a line: "Caption=a=b" gives the title "a=b". Lines
        // without one are skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq), text = line.mid(eq + 1);
        if (key == QLatin1String("Caption"))
            m_valueDialog->setWindowTitle(text);
        else if (key == QLatin1String("ButtonOk"))
            m_valueDialog->ButtonOK->setText(text);
        else if (key == QLatin1String("ButtonCancel"))
            m_valueDialog->ButtonAnnulla->setText(text);
        else if (key == QLatin1String("GroupMode"))
            m_valueDialog->GroupModalita->setTitle(text);
        else if (key == QLatin1String("Mode1"))
            m_valueDialog->SetItemText(0, text);
        else if (key == QLatin1String("Mode2"))
            m_valueDialog->SetItemText(1, text);
        else if (key == QLatin1String("Mode3"))
            m_valueDialog->SetItemText(2, text);
    }
}

// Asks for a value and a mode, then hands both to ApplyModification for the whole selection. A
// missing or read-only map opens no dialog.
void TQevGrid::ModifySelection()
{
    if (!m_data || m_data->ReadOnly())
        return;
    // The dialog is kept for the next call, and as a child of the grid it is deleted with it.
    if (!m_valueDialog) {
        m_valueDialog = new TFormModMappa(this);
        ApplyMsgStrings();
    }
    const TGridRect s = Selection();
    if (s.Left == s.Right && s.Top == s.Bottom) {
        double v = 0;
        if (!m_data->GetElementValue(&v, s.Top - FixedRows(), s.Left - FixedCols()))
            v = 0;
        m_valueDialog->SetDouble(v);
        m_valueDialog->SetItemIndex(m_defaultModModeSingle);
    } else {
        // Several cells have no single value to show, so the entry starts at 0, with a default
        // mode of its own.
        m_valueDialog->SetDouble(0);
        m_valueDialog->SetItemIndex(m_defaultModModeMult);
    }
    m_valueDialog->EditValore->setFocus();
    m_valueDialog->EditValore->selectAll();
    if (runModal(m_valueDialog) != QDialog::Accepted)
        return;
    // The index is cast straight to ModifyMode, so the order of the dialog's choices must match
    // the enum values.
    ApplyModification(m_valueDialog->GetDouble(), ModifyMode(m_valueDialog->ModeIndex()));
}

// Lists the selected cells row by row in map coordinates and leaves the writing and the undo
// record to writeCells, which asks the lambda for each new value.
void TQevGrid::ApplyModification(double value, ModifyMode mode)
{
    if (!m_data)
        return;
    const TGridRect s = Selection();
    QList<QPoint> cells;
    for (int r = s.Top; r <= s.Bottom; ++r)
        for (int c = s.Left; c <= s.Right; ++c)
            cells.append({c - FixedCols(), r - FixedRows()});
    writeCells(cells, [&](int, std::optional<double> old) -> std::optional<double> {
        if (mode == mmAbsolute)
            return value;
        // The relative modes need the old value, so a cell that could not be read is left alone;
        // the absolute mode above does without it.
        if (!old)
            return std::nullopt;
        // With a value of 5, a cell holding 40 becomes 45 in linear mode and 40 * 1.05 = 42 in the
        // percentage mode.
        return mode == mmLinear ? *old + value : *old * (value * 0.01 + 1);
    });
}

// Common path of the value dialog and paste. For each cell it reads the old value, asks valueOf
// for the new one, writes it and notes both for undo; nullopt from valueOf skips the cell. m_data
// is tested again on each pass, so the loop ends if the map goes away midway.
void TQevGrid::writeCells(const QList<QPoint> &cells, const CellValueFn &valueOf)
{
    dialogs().setBusyCursor(true);
    QList<TQevGridCellsCommand::Entry> written;
    // The count at the start is the mark against which a refused write is later recognised.
    const int failed = m_data ? m_data->FailedWrites() : 0;
    bool refused = false;
    for (int i = 0; i < cells.size() && m_data && !refused; ++i) {
        const int row = cells[i].y(), col = cells[i].x();
        double old = 0;
        const bool read = m_data->GetElementValue(&old, row, col);
        const std::optional<double> v = valueOf(i, read ? std::optional<double>(old) : std::nullopt);
        if (!v || !writeCell(row, col, *v)) {
            // The run ends only when the failure count has moved. A cell without a new value, or
            // one whose write returned false without raising the count, is skipped and the next is
            // tried.
            refused = m_data && m_data->FailedWrites() != failed;
            continue;
        }
        // The cell is read back so that redo writes what the map reports, should that differ from
        // the value asked for.
        double now = *v;
        if (m_data)
            m_data->GetElementValue(&now, row, col);
        written.append({col, row, old, now});
    }
    // A change that wrote nothing leaves no undo step. After a refusal the cells written before it
    // are still recorded, so they can be undone. The stack owns the command.
    if (!written.isEmpty())
        m_undo.push(new TQevGridCellsCommand(this, written));
    dialogs().setBusyCursor(false);
    update();
    // Called last, when the record is on the stack and the busy cursor is off.
    if (refused && OnWriteRefused)
        OnWriteRefused();
}

// ---- undo ----

void TQevGrid::Undo()
{
    if (!CanUndo())
        return;
    // QUndoStack::undo returns nothing, so a refused write shows only as a change in this count.
    const int failed = m_data ? m_data->FailedWrites() : 0;
    dialogs().setBusyCursor(true);
    m_undo.undo();
    dialogs().setBusyCursor(false);
    update();
    if (m_data && m_data->FailedWrites() != failed && OnWriteRefused)
        OnWriteRefused();
}

// ---- selection ----

void TQevGrid::ExtendSelection(int kind)
{
    // Kind 1 widens the selection to whole rows, kind 2 to whole columns, and other kinds grow it
    // by one cell on each side, stopping at the headers and the grid's edges. With one fixed
    // column and ten in all, columns 2 to 3 become 1 to 4, and 1 to 9 stay as they are.
    TGridRect s = Selection();
    if (kind == 1) {
        s.Left = FixedCols();
        s.Right = ColCount() - 1;
    } else if (kind == 2) {
        s.Top = FixedRows();
        s.Bottom = RowCount() - 1;
    } else {
        if (s.Top > FixedRows())
            --s.Top;
        if (s.Left > FixedCols())
            --s.Left;
        s.Bottom = std::min(s.Bottom + 1, RowCount() - 1);
        s.Right = std::min(s.Right + 1, ColCount() - 1);
    }
    SetSelection(s);
    update();
}

// ---- clipboard ----

void TQevGrid::CopyToClipboard()
{
    if (!m_data)
        return;
    const TGridRect s = Selection();
    QString text;
    for (int r = s.Top; r <= s.Bottom; ++r) {
        // Separators go before each row and field except the first, so the text has no trailing
        // line end or tab.
        if (r > s.Top)
            text += QLatin1String("\r\n");
        for (int c = s.Left; c <= s.Right; ++c) {
            if (c > s.Left)
                text += QLatin1Char('\t');
            double v = 0;
            m_data->GetElementValue(&v, r - FixedRows(), c - FixedCols());
            text += qev::floatToStr(v);
        }
    }
    QGuiApplication::clipboard()->setText(text);
}

namespace {

// Lines as a string list splits them: CR, LF or CR LF end a line; a final
// line end adds no empty line. At most `limit` lines are returned.
QList<QStringView> splitLines(QStringView text, int limit)
{
    // The views point into the caller's text, which must outlive the list.
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n && lines.size() < limit) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        lines.append(text.mid(start, end - start));
        // Taking one CR and then one LF makes CR LF a single line end, while blank lines survive:
        // "1\r\n\r\n2" gives "1", "" and "2".
        if (end < n && text[end] == QLatin1Char('\r'))
            ++end;
        if (end < n && text[end] == QLatin1Char('\n'))
            ++end;
        start = end;
    }
    return lines;
}

}  // namespace

// Pastes tab-separated text with its first field at the selection's top left cell; the size of the
// selection does not matter. Parsing is finished before writeCells starts, so the paste becomes
// one undo step.
void TQevGrid::PasteFromClipboard()
{
    if (!m_data)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    const TGridRect s = Selection();
    const int firstRow = s.Top - FixedRows(), firstCol = s.Left - FixedCols();
    // In a map of 8 rows, a paste starting at map row 6 has room for 2 lines.
    const int rowsLeft = m_data->RowCount() - firstRow, colsLeft = m_data->ColCount() - firstCol;
    if (rowsLeft <= 0 || colsLeft <= 0)
        return;
    // Lines past the map's last row are never looked at.
    const QList<QStringView> lines = splitLines(text, rowsLeft);
    if (lines.isEmpty())
        return;
    // The first line sets the width for the whole block: extra fields in later lines are dropped,
    // and shorter lines just end early.
    const qsizetype fields = lines.first().count(QLatin1Char('\t')) + 1;
    const int cols = int(std::min<qsizetype>(fields, colsLeft));

    // Field j of a line goes to column j; a missing field or one that is not
    // a number leaves its cell as it is.
    QList<QPoint> cells;
    QList<double> values;
    for (int i = 0; i < lines.size(); ++i) {
        const QList<QStringView> line = lines[i].split(QLatin1Char('\t'));
        for (int j = 0; j < cols && j < line.size(); ++j) {
            double v = 0;
            if (!qev::tryStrToFloat(line[j].toString(), &v))
                continue;
            // cells and values grow together, skipped fields included in neither, so the index
            // writeCells passes back finds the right number.
            cells.append({firstCol + j, firstRow + i});
            values.append(v);
        }
    }
    writeCells(cells, [&](int index, std::optional<double>) { return std::optional<double>(values[index]); });
    SetSelection(
        {s.Left, s.Top, s.Left + int(std::min<qsizetype>(fields, ColCount())) - 1, s.Top + int(lines.size()) - 1});
}
