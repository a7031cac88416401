// TQev3DMap: one ECU map shown as a lit 3D surface (OpenGL fixed-function
// pipeline with GLU, in a compatibility-profile context), with a sphere at
// each cell. The user turns and moves the camera with letter keys, moves or
// stretches a selection with the arrows (Shift), raises or lowers the
// selected cells with Ctrl+Up / Ctrl+Down, and applies an absolute, relative
// or percentage change from a small panel that Enter opens.
//
// The camera, the selection, the colours, the spacing and the edit rules are
// plain classes (Map3DCamera, Map3DSelection, Map3DSurface, Map3DLogic); this
// class binds them to the map and to GL.
#pragma once

#include <QOpenGLWidget>
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <functional>

#include "Map3DCamera.h"
#include "Map3DLogic.h"
#include "Map3DSelection.h"
#include "Map3DSurface.h"
#include "QevMatrix.h"
#include "QevPacketData.h"
#include "QevVector.h"

class QFrame;
class QPushButton;
class QRadioButton;
class TNumericEdit;
class GLUquadric;

class TQev3DMap;
// Custom raise / lower: the view, its map and the selection (left = first
// column, top = first row, right = last column, bottom = last row; 1-based).
using TCustumEditEvent = std::function<void(TQev3DMap *sender, TQevMatrix *matrix, const QRect &selection)>;

class TQev3DMap : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit TQev3DMap(QWidget *parent = nullptr);
    ~TQev3DMap() override;

    // ---- bound items ----
    TQevMatrix *Data() const { return m_Data; }
    // Unbinds from the old map, binds to the new one and rebuilds the points.
    void SetData(TQevMatrix *m);
    TQevVector *RowRef() const { return m_RowRef; }
    void SetRowRef(TQevVector *v);
    TQevVector *ColRef() const { return m_ColRef; }
    void SetColRef(TQevVector *v);
    // Live items: bound, nothing drawn for them.
    TQevPacketData *HorizontalPosition() const { return m_HorizontalPosition; }
    void SetHorizontalPosition(TQevPacketData *p);
    TQevPacketData *VerticalPosition() const { return m_VerticalPosition; }
    void SetVerticalPosition(TQevPacketData *p);

    // ---- look ----
    // Colours are 0x00BBGGRR.
    uint32_t BackGroundColor() const { return m_BackGroundColor; }
    void SetBackGroundColor(uint32_t c);
    TSphereColor SphereColorMode() const { return m_SphereColorMode; }
    void SetSphereColorMode(TSphereColor m);
    uint32_t SphereColor() const { return m_SphereColor; }
    void SetSphereColor(uint32_t c);
    double SphereRadius() const { return m_SphereRadius; }
    // Clamped to 0.05..0.25.
    void SetSphereRadius(double r);
    bool EnableDrawSphere() const { return m_EnableDrawSphere; }
    void SetEnableDrawSphere(bool v);
    bool EnableDrawLine() const { return m_EnableDrawLine; }
    void SetEnableDrawLine(bool v);
    bool EnableDrawTriangles() const { return m_EnableDrawTriangles; }
    void SetEnableDrawTriangles(bool v);
    // Uniform spacing even when breakpoints are bound.
    bool DefaultDistance() const { return m_DefaultDistance; }
    void SetDefaultDistance(bool v);

    // ---- editing ----
    TEditMode EditMode() const { return m_EditMode; }
    void SetEditMode(TEditMode m) { m_EditMode = m; }
    bool EnableModPanel() const { return m_EnableModPanel; }
    void SetEnableModPanel(bool v) { m_EnableModPanel = v; }
    TCustumEditEvent OnCustumRise;
    // Declared for custom lowering; no key fires it.
    TCustumEditEvent OnCustumUnrise;

    // ---- state (read by tests and by the screens) ----
    const Map3DCamera &Camera() const { return m_camera; }
    const Map3DSelection &Selection() const { return m_selection; }
    void SetSelection(int firstCol, int firstRow, int lastCol, int lastRow);
    const Map3DSurface &Surface() const { return m_surface; }
    // A GL context was made and rendering is on.
    bool ContextReady() const { return m_contextReady; }
    QFrame *ModPanel() const { return PanelMod; }
    TNumericEdit *ModEdit() const { return EditValore; }

public slots:
    // Rebuilds the sample points from the map, and their layout.
    void BuildPoints();
    void UpdateSelectionFlags();
    // Asks for a new frame.
    void Render();
    // The view's own keys: letters move the camera, Enter opens the panel.
    void KeyPress(QChar key);
    // Arrows move the selection; Ctrl+Up / Ctrl+Down edit the selected cells.
    void KeyDown(int key, Qt::KeyboardModifiers shift);
    // The edit panel's buttons.
    void ButtonOkClick();
    void ButtonAnnullaClick();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;

private:
    void InitGL();
    void SetupGL();
    void SetupProjection();
    void ReleaseGL();
    void drawScene();
    // Positions of the samples from the bound breakpoints.
    void layoutPoints();
    void bind(QObject *oldItem, QObject *newItem);
    void placePanel();
    // Reads cell (row, col), 0-based, as a user value.
    double cellValue(int row, int col);
    // Writes cell (row, col), 0-based; false when the map refused it.
    bool writeCell(int row, int col, double value);
    map3d::CellAccess cellAccess();
    // Ctrl+Up (+1) / Ctrl+Down (-1).
    void raise(int delta);
    // Applies fn(old value) to every selected cell.
    void changeSelected(const std::function<double(double)> &fn);
    void afterEdit();

    QPointer<TQevMatrix> m_Data;
    QPointer<TQevVector> m_RowRef;
    QPointer<TQevVector> m_ColRef;
    QPointer<TQevPacketData> m_HorizontalPosition;
    QPointer<TQevPacketData> m_VerticalPosition;

    uint32_t m_BackGroundColor = 12632256;  // silver
    TSphereColor m_SphereColorMode = scFixed;
    TEditMode m_EditMode = emSingle;
    double m_SphereRadius = 0.15;
    bool m_EnableDrawSphere = true;
    bool m_EnableDrawLine = true;
    bool m_EnableDrawTriangles = true;
    bool m_EnableModPanel = true;
    bool m_DefaultDistance = false;
    uint32_t m_SphereColor = 0;  // black

    Map3DCamera m_camera;
    Map3DSelection m_selection;
    Map3DSurface m_surface;
    bool m_building = false;

    bool m_contextReady = false;
    bool m_settingsDirty = false;  // the GL settings are applied again before the next frame
    GLUquadric *m_quadric = nullptr;
    int m_viewWidth = 1;
    int m_viewHeight = 1;

    QFrame *PanelMod;
    QRadioButton *RadioAssoluta;
    QRadioButton *RadioRelativa;
    QRadioButton *RadioPercentuale;
    TNumericEdit *EditValore;
    QPushButton *ButtonOk;
    QPushButton *ButtonAnnulla;
};
