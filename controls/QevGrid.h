// TQevGrid: the map grid. Shows and edits one ECU map (a TQevMatrix) on the
// owner-drawn grid, with an optional header row (the column axis,
// ColReferences) and header column (the row axis, RowReferences), a live
// operating-point marker (WorkingPoint) and five colour styles.
//
// Binding: SetData binds the grid to the map; the map's CM_DATACHANGED
// repaints the grid, CM_MATRIXSIZECHANGED resizes it (never below one data
// cell). The marker's live items are bound to the grid too: each of their
// changes re-places the marker and repaints only the marker's squares (and,
// with ShowActiveRef, the header cells that change).
//
// Editing (Enter or a double click on data cells: the value dialog; a double
// click on a header: the axis dialog), undo (up to 8 changes), copy and paste
// of tab-separated text with CR LF lines. Modal dialogs run through
// SetModalRunner and message boxes and the hourglass through the dialog
// service, so tests answer them without blocking.
#pragma once

#include <optional>

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QUndoStack>
#include <functional>

#include "GridColours.h"
#include "GridMarker.h"
#include "GridReference.h"
#include "GridTypes.h"
#include "GridWorkingPoint.h"
#include "QevDrawGrid.h"
#include "QevMatrix.h"

class TResizer;
class TFormModMappa;
class QDialog;
namespace qev {
class IDialogService;
}

// The text colour of a header cell marked with the working point's colour
// `fill`: a light marking colour (the designed yellow) takes navy, which
// stays legible where the header's own `text` colour is white.
QColor ActiveRefTextColour(const QColor &fill, const QColor &text);

class TQevGrid : public QevDrawGrid {
    Q_OBJECT
public:
    explicit TQevGrid(QWidget *parent = nullptr);
    ~TQevGrid() override;

    // ---- properties ----
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    QWidget *NextControl() const { return m_nextControl; }
    void SetNextControl(QWidget *w) { m_nextControl = w; }
    QWidget *PrevControl() const { return m_prevControl; }
    void SetPrevControl(QWidget *w) { m_prevControl = w; }
    bool ArrowMoveFocus() const { return m_arrowMoveFocus; }
    void SetArrowMoveFocus(bool v) { m_arrowMoveFocus = v; }
    TResizer *Resizer() const { return m_resizer; }
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment a);
    TQevMatrix *Data() const { return m_data.data(); }
    void SetData(TQevMatrix *m);
    const QString &DataFormat() const { return m_dataFormat; }
    void SetDataFormat(const QString &f);
    TGridReference *ColReferences() const { return m_colReferences; }
    TGridReference *RowReferences() const { return m_rowReferences; }
    // Texts of the value dialog, "key=text" lines.
    const QStringList &MsgStrings() const { return m_msgStrings; }
    void SetMsgStrings(const QStringList &lines);
    TGridWorkingPoint *WorkingPoint() const { return m_workingPoint; }
    TGridStyle GridStyle() const { return m_gridStyle; }
    void SetGridStyle(TGridStyle s);
    const QImage &GridCellImage() const { return m_cellImage; }
    const QImage &GridSelCellImage() const { return m_selCellImage; }
    const QImage &GridFixedCellImage() const { return m_fixedCellImage; }
    void SetGridCellImage(const QImage &i) { m_cellImage = i; }
    void SetGridSelCellImage(const QImage &i) { m_selCellImage = i; }
    void SetGridFixedCellImage(const QImage &i) { m_fixedCellImage = i; }
    // Colours 0x00BBGGRR.
    uint32_t ColoreSfondoTextSelCel() const { return m_coloreSfondoTextSelCel; }
    void SetColoreSfondoTextSelCel(uint32_t c) { m_coloreSfondoTextSelCel = c; }
    uint32_t ColoreSfondoTextFixCel() const { return m_coloreSfondoTextFixCel; }
    void SetColoreSfondoTextFixCel(uint32_t c) { m_coloreSfondoTextFixCel = c; }
    uint32_t ColoreTextFixCel() const { return m_coloreTextFixCel; }
    void SetColoreTextFixCel(uint32_t c) { m_coloreTextFixCel = c; }
    int FixedColWidth() const { return m_fixedColWidth; }
    void SetFixedColWidth(int w);
    int FixedRowHeight() const { return m_fixedRowHeight; }
    void SetFixedRowHeight(int h);
    const QString &ReferenceText() const { return m_referenceText; }
    void SetReferenceText(const QString &t) { m_referenceText = t; }
    bool AlphaBlend() const { return m_alphaBlend; }
    void SetAlphaBlend(bool v);
    int AlphaValue() const { return m_alphaValue; }
    void SetAlphaValue(int v);  // outside 0..255 is stored as 255
    TSkinColor SkinColor() const { return m_skinColor; }
    void SetSkinColor(TSkinColor c) { m_skinColor = c; }
    bool YellowHighLight() const { return m_yellowHighLight; }
    void SetYellowHighLight(bool v) { m_yellowHighLight = v; }
    ModifyMode DefaultModModeSingle() const { return m_defaultModModeSingle; }
    void SetDefaultModModeSingle(ModifyMode m) { m_defaultModModeSingle = m; }
    ModifyMode DefaultModModeMult() const { return m_defaultModModeMult; }
    void SetDefaultModModeMult(ModifyMode m) { m_defaultModModeMult = m; }

    // ---- operations ----
    // Counts from the map and the header visibility.
    void UpdateGridSize();
    static QString FormatCellValue(double value, const QString &format);
    // kind 0 data cell, 1 selected data cell, 2 header cell, 3 marker; 0x00BBGGRR.
    uint32_t GetCellColor(int kind, double value);
    virtual void AdjustColWidths();
    virtual void AdjustRowHeights();
    // Places the marker from the current live values.
    void UpdateWorkingPoint();
    // The marker's start position: the top-left data cell (call once the
    // grid is laid out).
    void Loaded();
    QPoint MarkerCentre() const { return {m_markerX, m_markerY}; }
    int ActiveCol() const { return m_activeCol; }
    int ActiveRow() const { return m_activeRow; }
    // The text of a cell as drawn, and its value (data cells).
    QString CellText(int col, int row, double *value = nullptr);

    // ---- editing ----
    void ModifySelection();
    void ApplyModification(double value, ModifyMode mode);
    void EditReferences(bool columns);
    void Undo();
    bool CanUndo() const { return m_undo.canUndo(); }
    void ClearUndo() { m_undo.clear(); }
    QUndoStack *UndoStack() { return &m_undo; }
    void ExtendSelection(int kind);
    void ExtendSelectionRows() { ExtendSelection(1); }
    void ExtendSelectionCols() { ExtendSelection(2); }
    void GrowSelection() { ExtendSelection(0); }
    void CopyToClipboard();
    void PasteFromClipboard();
    void ApplyMsgStrings();
    TFormModMappa *ValueDialog() const { return m_valueDialog; }
    // Up on the first data row and Down on the last: PrevControl or
    // NextControl when it can take the focus, else the form's previous or
    // next control.
    void FocusPrevControl();
    void FocusNextControl();

    // Message boxes and the hourglass (null: the program's real service).
    void SetDialogService(qev::IDialogService *d) { m_dialogs = d; }
    // Runs once when writes in a row (the cells of an edit or a paste, an
    // undo, the axis dialog) stopped at a write the ECU refused; the screen
    // tells it (null: nobody is told).
    std::function<void()> OnWriteRefused;
    // Runs a dialog modally and answers its result (default: QDialog::exec).
    using ModalRunner = std::function<int(QDialog *dialog)>;
    void SetModalRunner(ModalRunner r) { m_modalRunner = std::move(r); }

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void DrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas) override;
    void KeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos, bool doubleClick) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;

private:
    friend class TQevGridCellsCommand;
    void matrixSizeChanged(int cols, int rows);
    void resizeBegin();
    void resizeEnd();
    void resizeCells();
    void drawMarker(QPainter &p);
    QRect markerRect() const;
    void scanRanges();
    uint32_t cellColour(int kind, double value) const;
    qev::IDialogService &dialogs();
    int runModal(QDialog *d);
    // Writes one cell and reads back what the map now holds; true when the map
    // took the value.
    bool writeCell(int row, int col, double value);
    // What a cell of a batch becomes from its old value (none when it could
    // not be read); none leaves the cell as it is. `index` counts the cells.
    using CellValueFn = std::function<std::optional<double>(int index, std::optional<double> old)>;
    // Writes the cells (x map column, y map row) in order under the hourglass,
    // then leaves one undo record of the cells the map took. A write the ECU
    // refuses ends them (OnWriteRefused); a value the map cannot hold only
    // skips its cell.
    void writeCells(const QList<QPoint> &cells, const CellValueFn &valueOf);

    bool m_autoSize = true;
    QPointer<QWidget> m_nextControl;
    QPointer<QWidget> m_prevControl;
    bool m_arrowMoveFocus = true;
    TResizer *m_resizer = nullptr;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QPointer<TQevMatrix> m_data;
    QString m_dataFormat;
    TGridReference *m_colReferences = nullptr;
    TGridReference *m_rowReferences = nullptr;
    QStringList m_msgStrings;
    TGridWorkingPoint *m_workingPoint = nullptr;
    TGridStyle m_gridStyle = gsNone;
    QImage m_cellImage, m_selCellImage, m_fixedCellImage;
    uint32_t m_coloreSfondoTextSelCel = 13425402;
    uint32_t m_coloreSfondoTextFixCel = 2498529;
    uint32_t m_coloreTextFixCel = 0xFFFFFF;
    int m_fixedColWidth = 0;
    int m_fixedRowHeight = 0;
    QString m_referenceText;
    bool m_alphaBlend = false;
    int m_alphaValue = 255;
    TSkinColor m_skinColor = scRed;
    bool m_yellowHighLight = false;
    ModifyMode m_defaultModModeSingle = mmAbsolute;
    ModifyMode m_defaultModModeMult = mmLinear;

    // Proportions recorded while the resizer drags.
    QList<double> m_colShares, m_rowShares;
    bool m_resizing = false;
    bool m_adjusting = false;  // AdjustColWidths / AdjustRowHeights running

    // Marker state.
    double m_liveH = 0, m_liveV = 0;
    gridmarker::UpdateGate m_gate;
    int m_markerX = 0, m_markerY = 0;
    int m_activeCol = 0, m_activeRow = 0;

    // Value ranges of the last scan (skin; relative thermography).
    gridcolours::SkinRange m_skinRange;
    double m_relLo = 0, m_relHi = 0;

    // Editing.
    TFormModMappa *m_valueDialog = nullptr;
    QUndoStack m_undo;
    qev::IDialogService *m_dialogs = nullptr;
    ModalRunner m_modalRunner;
};
