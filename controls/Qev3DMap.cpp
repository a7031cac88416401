/*
 * Shows a bound matrix as an OpenGL surface and edits it from the keyboard or a small panel. Cell
 * values flow from the matrix through cellValue into m_surface, which paintGL draws; edits go back
 * through writeCell, and afterEdit then rereads the whole matrix. Bound items report changes as
 * messages handled in event(), which rebuilds the points or only their spacing. The selection is
 * 1-based while matrix access is 0-based, so the editing code subtracts 1. Setters never draw
 * directly: they call Render, which schedules a frame.
 */
#include "Qev3DMap.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QFrame>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QPushButton>
#include <QRadioButton>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>

#include "NumericEdit.h"
#include "QevMatrix.h"
#include "QevPacketData.h"
#include "QevVector.h"
#include "WinColor.h"
#include "WinMessages.h"

namespace {

constexpr int kPanelWidth = 200;
constexpr int kPanelHeight = 142;

void glColorOf(uint32_t winColor)
{
    // The converted colour holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
    // 0xFF8000 gives 1.0, about 0.5 and 0.0. Alpha is fixed at opaque.
    const uint32_t rgb = qev::winColorToRgb(winColor);
    glColor4f(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, 1.0f);
}

}  // namespace

TQev3DMap::TQev3DMap(QWidget *parent) : QOpenGLWidget(parent)
{
    setObjectName(QStringLiteral("TQev3DMap"));
    // The view handles its own keys, so it must be able to take the focus by click as well as by
    // Tab.
    setFocusPolicy(Qt::StrongFocus);
    // The fixed-function pipeline needs a compatibility profile.
    QSurfaceFormat f = format();
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setDepthBufferSize(24);
    // The format has to be set before the widget creates its context; a later change would not
    // reach that context.
    setFormat(f);

    PanelMod = new QFrame(this);
    PanelMod->setObjectName(QStringLiteral("PanelMod"));
    PanelMod->setFrameShape(QFrame::Panel);
    PanelMod->setFrameShadow(QFrame::Raised);
    PanelMod->setAutoFillBackground(true);
    PanelMod->resize(kPanelWidth, kPanelHeight);
    PanelMod->hide();

    // Radio buttons with the same parent exclude each other, so checking one clears the others.
    // ButtonOkClick relies on this and treats the third button as the remaining case.
    RadioAssoluta = new QRadioButton(QStringLiteral("Assoluta"), PanelMod);
    RadioAssoluta->setObjectName(QStringLiteral("RadioAssoluta"));
    RadioAssoluta->setGeometry(10, 10, 85, 17);
    RadioAssoluta->setChecked(true);
    RadioRelativa = new QRadioButton(QStringLiteral("Relativa"), PanelMod);
    RadioRelativa->setObjectName(QStringLiteral("RadioRelativa"));
    RadioRelativa->setGeometry(10, 30, 85, 17);
    RadioPercentuale = new QRadioButton(QStringLiteral("Percentuale"), PanelMod);
    RadioPercentuale->setObjectName(QStringLiteral("RadioPercentuale"));
    RadioPercentuale->setGeometry(100, 10, 95, 17);

    EditValore = new TNumericEdit(PanelMod);
    EditValore->setObjectName(QStringLiteral("EditValore"));
    EditValore->SetBounds(50, 60, 100, 21);
    EditValore->SetValidation(false);
    // Enter in the edit field applies the change exactly as the Ok button does.
    EditValore->OnKeyPress = [this](QObject *, QChar &key) {
        if (key == QLatin1Char('\r'))
            ButtonOkClick();
    };

    ButtonOk = new QPushButton(QStringLiteral("&Ok"), PanelMod);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(10, 100, 80, 40);
    connect(ButtonOk, &QPushButton::clicked, this, &TQev3DMap::ButtonOkClick);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), PanelMod);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(110, 100, 80, 40);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TQev3DMap::ButtonAnnullaClick);
}

TQev3DMap::~TQev3DMap()
{
    // The items can outlive the view, so each link is removed here before the view goes away.
    bind(m_Data, nullptr);
    bind(m_RowRef, nullptr);
    bind(m_ColRef, nullptr);
    bind(m_HorizontalPosition, nullptr);
    bind(m_VerticalPosition, nullptr);
    // Must run in this destructor, while the widget still has a context that can be made current.
    ReleaseGL();
}

// ---- bound items ----

void TQev3DMap::bind(QObject *oldItem, QObject *newItem)
{
    // Setting the same item again leaves its link alone. Callers must call bind before they
    // overwrite their pointer, because the old item is needed to remove the link. A null item, or
    // one that is not a TQevSerialData, fails the cast and is passed over.
    if (oldItem == newItem)
        return;
    if (auto *o = qobject_cast<TQevSerialData *>(oldItem))
        o->RemoveLink(this);
    if (auto *n = qobject_cast<TQevSerialData *>(newItem))
        n->AddLink(this);
}

void TQev3DMap::SetData(TQevMatrix *m)
{
    if (m_Data == m)
        return;
    bind(m_Data, m);
    m_Data = m;
    // The new map may have other dimensions, so the points are rebuilt, which also clamps the
    // selection. With a null map the surface is cleared.
    BuildPoints();
    Render();
}

void TQev3DMap::SetRowRef(TQevVector *v)
{
    bind(m_RowRef, v);
    m_RowRef = v;
    // Breakpoints change only where the samples stand, not their heights, so the cells need not be
    // read again.
    layoutPoints();
    Render();
}

void TQev3DMap::SetColRef(TQevVector *v)
{
    bind(m_ColRef, v);
    m_ColRef = v;
    layoutPoints();
    Render();
}

void TQev3DMap::SetHorizontalPosition(TQevPacketData *p)
{
    bind(m_HorizontalPosition, p);
    m_HorizontalPosition = p;
}

void TQev3DMap::SetVerticalPosition(TQevPacketData *p)
{
    bind(m_VerticalPosition, p);
    m_VerticalPosition = p;
}

bool TQev3DMap::event(QEvent *e)
{
    if (e->type() == qev::TMessageEvent::eventType()) {
        auto *m = static_cast<qev::TMessageEvent *>(e);
        if (m->msg == qev::CM_DATACHANGED) {
            // The message carries the address of the changed item. It is only compared with the
            // bound pointers and not dereferenced, so an unknown address is harmless to the
            // comparison and simply matches nothing.
            auto *item = reinterpret_cast<QObject *>(m->wParam);
            if (item && item == m_Data.data()) {
                BuildPoints();
                Render();
            } else if (item && (item == m_ColRef.data() || item == m_RowRef.data())) {
                layoutPoints();
                Render();
            }
        }
        // Every TMessageEvent ends here, whether or not it matched; the base class does not see
        // them.
        return true;
    }
    return QOpenGLWidget::event(e);
}

// ---- look ----

void TQev3DMap::SetBackGroundColor(uint32_t c)
{
    m_BackGroundColor = c;
    // glClearColor needs a current context, which a setter cannot count on, so the colour is
    // applied by the next paintGL.
    m_settingsDirty = true;
    Render();
}

void TQev3DMap::SetSphereColorMode(TSphereColor m)
{
    m_SphereColorMode = m;
    Render();
}

void TQev3DMap::SetSphereColor(uint32_t c)
{
    m_SphereColor = c;
    Render();
}

void TQev3DMap::SetSphereRadius(double r)
{
    m_SphereRadius = map3d::clampSphereRadius(r);
    Render();
}

void TQev3DMap::SetEnableDrawSphere(bool v)
{
    m_EnableDrawSphere = v;
    Render();
}

void TQev3DMap::SetEnableDrawLine(bool v)
{
    m_EnableDrawLine = v;
    Render();
}

void TQev3DMap::SetEnableDrawTriangles(bool v)
{
    m_EnableDrawTriangles = v;
    Render();
}

void TQev3DMap::SetDefaultDistance(bool v)
{
    m_DefaultDistance = v;
    layoutPoints();
    Render();
}

void TQev3DMap::SetSelection(int firstCol, int firstRow, int lastCol, int lastRow)
{
    m_selection.set(firstCol, firstRow, lastCol, lastRow);
    // With no surface there are no dimensions to clamp to; BuildPoints clamps the selection once a
    // map is bound.
    if (!m_surface.empty())
        m_selection.clampTo(m_surface.cols(), m_surface.rows());
    UpdateSelectionFlags();
    Render();
}

// ---- points ----

double TQev3DMap::cellValue(int row, int col)
{
    // A cell that cannot be read keeps its cached value.
    double v = 0;
    if (m_Data)
        m_Data->GetElementValue(&v, row, col);
    return v;
}

void TQev3DMap::BuildPoints()
{
    // Reading a cell may make the map announce a change: the build under way
    // covers it.
    if (m_building)
        return;
    m_building = true;
    if (!m_Data) {
        m_surface.clear();
    } else {
        const int cols = m_Data->ColCount();
        const int rows = m_Data->RowCount();
        // Clamped before the build, because the build receives the selection along with the cell
        // values and must not be given cells beyond a smaller map.
        m_selection.clampTo(cols, rows);
        m_surface.build(
            rows, cols, [this](int r, int c) { return cellValue(r, c); }, m_selection);
        // Runs after the build, since the layout takes its column and row counts from the surface.
        layoutPoints();
    }
    m_building = false;
}

void TQev3DMap::UpdateSelectionFlags()
{
    m_surface.updateSelection(m_selection);
}

void TQev3DMap::layoutPoints()
{
    // An empty list means that no breakpoints apply, either because none are bound or because
    // DefaultDistance is on. Otherwise the list is no longer than the map's side: 16 columns with
    // a vector of 12 give 12 values.
    auto breakpoints = [this](TQevVector *ref, int count) {
        std::vector<double> b;
        if (!ref || m_DefaultDistance)
            return b;
        // A breakpoint that cannot be read keeps its cached value.
        const int n = std::min(count, ref->ArrayDimension());
        for (int i = 0; i < n; ++i) {
            double v = 0;
            ref->GetElementValue(&v, i);
            b.push_back(v);
        }
        return b;
    };
    m_surface.layout(breakpoints(m_ColRef, m_surface.cols()), breakpoints(m_RowRef, m_surface.rows()));
}

// ---- GL ----

void TQev3DMap::Render()
{
    update();
}

void TQev3DMap::InitGL()
{
    // Failures leave the view blank; they are not reported.
    QOpenGLContext *ctx = context();
    // This flag gates all drawing: paintGL, resizeGL and the setup step in initializeGL do nothing
    // while it is false. A failed quadric clears it too, as the spheres and cones need one.
    m_contextReady = ctx && ctx->isValid();
    if (!m_contextReady)
        return;
    m_quadric = gluNewQuadric();
    if (!m_quadric) {
        m_contextReady = false;
        return;
    }
    gluQuadricDrawStyle(m_quadric, GLU_FILL);
    gluQuadricNormals(m_quadric, GLU_SMOOTH);
}

void TQev3DMap::SetupGL()
{
    m_settingsDirty = false;
    const uint32_t rgb = qev::winColorToRgb(m_BackGroundColor);
    glClearColor(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f,
                 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat ambient[] = {0.7f, 0.7f, 0.7f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // With lighting on, glColor calls would have no effect on the shading unless the material
    // follows the current colour. drawScene depends on this for its points, lines and triangles.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialf(GL_FRONT, GL_SHININESS, 128.0f);
}

void TQev3DMap::SetupProjection()
{
    // A height of 0 becomes 1 so that the aspect ratio never divides by zero. A view of 800 x 400
    // gives a ratio of 2.
    const int h = m_viewHeight == 0 ? 1 : m_viewHeight;
    glViewport(0, 0, m_viewWidth, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, double(m_viewWidth) / double(h), 1.0, 600.0);
    // Leaves the modelview matrix selected; drawScene loads and pushes matrices without choosing
    // the mode itself.
    glMatrixMode(GL_MODELVIEW);
}

void TQev3DMap::ReleaseGL()
{
    // Without a quadric there is nothing to free, and the context is not touched.
    if (!m_quadric)
        return;
    makeCurrent();
    gluDeleteQuadric(m_quadric);
    m_quadric = nullptr;
    doneCurrent();
    m_contextReady = false;
}

void TQev3DMap::initializeGL()
{
    InitGL();
    if (m_contextReady)
        SetupGL();
}

void TQev3DMap::resizeGL(int w, int h)
{
    m_viewWidth = w;
    m_viewHeight = h;
    if (m_contextReady)
        SetupProjection();
}

void TQev3DMap::paintGL()
{
    if (!m_contextReady)
        return;
    // Pending settings go in before the scene clears the buffers, so a new background colour shows
    // in this same frame.
    if (m_settingsDirty)
        SetupGL();
    // The frame buffer may have been bound with another viewport.
    SetupProjection();
    drawScene();
}

void TQev3DMap::drawScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_surface.empty())
        return;
    glShadeModel(GL_SMOOTH);
    glLoadIdentity();
    glTranslatef(0.0f, -10.0f, -50.0f);
    // GL transforms the light by the matrix in force now. After the translation above it stands at
    // (-50, 30, -100) relative to the eye, and since the camera is applied later, it stays put
    // while the map turns.
    const GLfloat lightPos[] = {-50.0f, 40.0f, -50.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPos);

    glPushMatrix();
    // Lowers the scene as its peak grows, in whole units: a highest value of 200 gives 28 / 10,
    // cut to 2, while 0 gives 12.
    const int lift = (128 - m_surface.highest() / 2) / 10;
    glTranslatef(0.0f, float(lift), 0.0f);
    double eye[3];
    double at[3];
    m_camera.eye(eye);
    m_camera.target(at);
    gluLookAt(eye[0], eye[1], eye[2], at[0], at[1], at[2], 0.0, 1.0, 0.0);
    // The last transform issued acts first on the points, so the surface turns about its own
    // vertical axis before the camera looks at it.
    glRotated(m_camera.angle(), 0.0, 1.0, 0.0);

    const auto &xs = m_surface.xs();
    const auto &zs = m_surface.zs();
    for (const Map3DPoint &p : m_surface.points()) {
        glColor3f(0.0f, 0.0f, 1.0f);
        glPushMatrix();
        // Point columns and rows count from 1, the position lists from 0. The push and pop around
        // each point keep its offset from adding to the next one.
        glTranslated(xs[size_t(p.col - 1)], p.height, zs[size_t(p.row - 1)]);
        if (p.selected) {
            glColor3f(1.0f, 0.0f, 0.0f);
            glPushMatrix();
            // gluCylinder builds along +z; the turn points that axis up. With radius 0 at the
            // start and 0.2 at the end, the result is a cone standing on its tip at the selected
            // cell.
            glRotatef(270.0f, 1.0f, 0.0f, 0.0f);
            gluCylinder(m_quadric, 0.0, 0.2, 1.0, 5, 5);
            glPopMatrix();
        }
        if (m_EnableDrawSphere) {
            if (m_SphereColorMode == scFixed) {
                glColorOf(m_SphereColor);
            } else {
                const map3d::Rgba c = map3d::valueColour(p.height, m_surface.lowest(), m_surface.highest());
                glColor4f(c.r, c.g, c.b, c.a);
            }
            gluSphere(m_quadric, m_SphereRadius, 5, 5);
        }
        glPopMatrix();
    }

    // The mesh is drawn with the per-point matrix already popped, so its vertices are placed by
    // the camera and rotation alone.
    const Map3DSurface::Mesh &mesh = m_surface.mesh();
    glEnableClientState(GL_VERTEX_ARRAY);
    if (m_EnableDrawLine && mesh.lineVertices() > 0) {
        glColor3f(0.65f, 0.65f, 0.65f);
        glLineWidth(2.0f);
        glVertexPointer(3, GL_FLOAT, 0, mesh.lines.data());
        glDrawArrays(GL_LINES, 0, mesh.lineVertices());
    }
    if (m_EnableDrawTriangles && mesh.triangleVertices() > 0) {
        // Pushed back a little so that the wireframe stays on top of it.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, mesh.triangles.data());
        glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
        glColorPointer(4, GL_FLOAT, 0, mesh.colours.data());
        glDrawArrays(GL_TRIANGLES, 0, mesh.triangleVertices());
        // The colour and normal arrays are switched off again, so the next frame's lines, drawn
        // with only a vertex array, use the plain colour.
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
}

// ---- panel ----

void TQev3DMap::placePanel()
{
    // Keeps the panel in the bottom right corner: a view of 640 x 480 puts it at (440, 338).
    PanelMod->move(width() - kPanelWidth, height() - kPanelHeight);
}

void TQev3DMap::resizeEvent(QResizeEvent *e)
{
    // The base class resizes its frame buffer and calls resizeGL here, so it must not be left out.
    QOpenGLWidget::resizeEvent(e);
    placePanel();
}

void TQev3DMap::ButtonOkClick()
{
    // The typed number rounded half away from zero (a typed -5 stays -5).
    const long n = std::lround(EditValore->GetValue());
    // With old value 50 and n = 10, absolute writes 10, relative 60 and percentage 50 + 10 * 50 *
    // 0.01 = 55.
    if (RadioAssoluta->isChecked())
        changeSelected([n](double) { return double(n); });
    else if (RadioRelativa->isChecked())
        changeSelected([n](double old) { return old + double(n); });
    else
        changeSelected([n](double old) { return old + double(n) * old * 0.01; });
    PanelMod->hide();
    // Gives the keyboard back to the view; otherwise the arrows and camera letters would not reach
    // it.
    setFocus();
}

void TQev3DMap::ButtonAnnullaClick()
{
    PanelMod->hide();
    setFocus();
}

// ---- keys ----

void TQev3DMap::keyPressEvent(QKeyEvent *e)
{
    // One press can feed both handlers. Arrows normally carry no text and end in KeyDown, while
    // letters and Enter fall through it to KeyPress.
    KeyDown(e->key(), e->modifiers());
    const QString text = e->text();
    if (!text.isEmpty())
        KeyPress(text.at(0));
    e->accept();
}

void TQev3DMap::KeyPress(QChar key)
{
    if (!m_Data)
        return;
    if (key == QLatin1Char('\r')) {
        if (!m_EnableModPanel)
            return;
        if (PanelMod->isVisible()) {
            PanelMod->hide();
        } else {
            placePanel();
            PanelMod->show();
            PanelMod->raise();
            EditValore->setFocus();
        }
        return;
    }
    // Only ASCII is passed on, as narrowing to char would turn other letters into false commands:
    // U+0161 would become 0x61, the letter a.
    if (key.unicode() < 0x80 && m_camera.applyKey(char(key.unicode())))
        Render();
}

void TQev3DMap::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (!m_Data || m_surface.empty())
        return;
    // Ctrl claims the key completely, so Ctrl with an arrow never moves the selection, and Ctrl
    // with Left or Right does nothing.
    if (shift & Qt::ControlModifier) {
        if (key == Qt::Key_Up)
            raise(+1);
        else if (key == Qt::Key_Down)
            raise(-1);
        return;
    }
    Map3DSelection::Arrow a;
    switch (key) {
    case Qt::Key_Left:
        a = Map3DSelection::Left;
        break;
    case Qt::Key_Up:
        a = Map3DSelection::Up;
        break;
    case Qt::Key_Right:
        a = Map3DSelection::Right;
        break;
    case Qt::Key_Down:
        a = Map3DSelection::Down;
        break;
    default:
        return;
    }
    // The arrow is remapped when the camera asks for it, before the selection sees it, so the
    // selection works only with the final direction.
    if (m_camera.arrowsTurned())
        a = Map3DSelection::turned(a);
    m_selection.arrow(a, shift & Qt::ShiftModifier, m_surface.cols(), m_surface.rows());
    UpdateSelectionFlags();
    Render();
}

// ---- editing ----

bool TQev3DMap::writeCell(int row, int col, double value)
{
    // The surface learns of a value only after the map has accepted it, so a refused write leaves
    // the surface as it was.
    if (!m_Data || !m_Data->SetElementValue(value, row, col))
        return false;
    m_surface.noteValue(value);
    return true;
}

map3d::CellAccess TQev3DMap::cellAccess()
{
    map3d::CellAccess a;
    a.rows = m_Data ? m_Data->RowCount() : 0;
    a.cols = m_Data ? m_Data->ColCount() : 0;
    // The callbacks capture this view, so the access object must not outlive it. Writes go through
    // writeCell and therefore follow the same path as the other edits.
    a.get = [this](int r, int c) { return cellValue(r, c); };
    a.set = [this](int r, int c, double v) { return writeCell(r, c, v); };
    return a;
}

void TQev3DMap::changeSelected(const std::function<double(double)> &fn)
{
    if (!m_Data)
        return;
    // The first cell the map does not take ends the edit.
    bool taken = true;
    // Walks the selection column by column, both ends included. Each new value is computed from
    // the cell's own old value just before it is written.
    for (int c = m_selection.firstCol(); c <= m_selection.lastCol() && taken; ++c)
        for (int r = m_selection.firstRow(); r <= m_selection.lastRow() && taken; ++r)
            taken = writeCell(r - 1, c - 1, fn(cellValue(r - 1, c - 1)));
    // Runs even after a refusal, because the cells written before it have changed and must be
    // shown.
    afterEdit();
}

void TQev3DMap::raise(int delta)
{
    // A selection of several cells takes the same step in every cell and ignores the edit mode;
    // the modes below apply to a single cell.
    if (!m_selection.single()) {
        changeSelected([delta](double old) { return old + delta; });
        return;
    }
    const int row = m_selection.firstRow() - 1;
    const int col = m_selection.firstCol() - 1;
    switch (m_EditMode) {
    case emSingle:
        writeCell(row, col, cellValue(row, col) + delta);
        break;
    case emMultiple:
        if (delta > 0)
            map3d::raiseMultiple(cellAccess(), row, col);
        else
            map3d::lowerMultiple(cellAccess(), row, col);
        break;
    case emCustom:
        if (delta > 0 && OnCustumRise) {
            // The handler receives the 1-based selection, unlike the 0-based row and col used
            // above. Whatever it writes to the map is picked up by afterEdit.
            OnCustumRise(this, m_Data,
                         QRect(QPoint(m_selection.firstCol(), m_selection.firstRow()),
                               QPoint(m_selection.lastCol(), m_selection.lastRow())));
        }
        break;
    }
    afterEdit();
}

void TQev3DMap::afterEdit()
{
    // A map without a connection stores its cells without announcing them.
    BuildPoints();
    Render();
}
