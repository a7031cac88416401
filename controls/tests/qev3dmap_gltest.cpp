// The 3D map view on a real GL context (Mesa under Xvfb): a 14 x 12 map is
// drawn, and the keys and the edit panel change the map's cells.
//
// Runs only on an X display (QOpenGLWidget does not run on the offscreen
// platform): ctest starts it on a private Xvfb server; without a display it reports
// itself skipped (exit code 77).
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdio>
#include <cstring>
#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#endif

#include "Grab.h"
#include "NumericEdit.h"
#include "Qev3DMap.h"
#include "QevMatrix.h"
#include "QevVector.h"
#include "WinMessages.h"

namespace {

constexpr int kRows = 14;
constexpr int kCols = 12;

// A K map: a slope with a ridge, values 40..220.
void fillMap(TQevMatrix &m)
{
    m.SetDataLength(2);
    m.SetColCount(kCols);
    m.SetRowCount(kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            m.SetRawValue(r, c, 40 + r * 8 + c * 6 + ((c == 6) ? 20 : 0));
}

struct PixelCount {
    int background = 0;
    int reddish = 0;  // the upper values of the surface
    int whitish = 0;  // the lower values
    int other = 0;
};

PixelCount countPixels(const QImage &img, QRgb background)
{
    PixelCount n;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if ((p & 0xFFFFFF) == (background & 0xFFFFFF))
                ++n.background;
            else if (qRed(p) > 150 && qRed(p) > qGreen(p) + 40 && qAbs(qGreen(p) - qBlue(p)) < 30)
                ++n.reddish;
            else if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200)
                ++n.whitish;
            else
                ++n.other;
        }
    }
    return n;
}

}  // namespace

class Qev3DMapGlTest : public QObject {
    Q_OBJECT
private slots:
    void drawsTheSurfaceOfAMap();
    void keysRaiseAndLowerTheSelection();
    void editPanelAppliesItsMode();
};

void Qev3DMapGlTest::drawsTheSurfaceOfAMap()
{
    TQevMatrix map;
    fillMap(map);
    TQev3DMap view;
    view.resize(1024, 745);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QRgb silver = qRgb(192, 192, 192);
    QImage empty = view.grabFramebuffer();
    QVERIFY2(view.ContextReady(), "no GL context");
    QCOMPARE(countPixels(empty, silver).background, empty.width() * empty.height());

    view.SetData(&map);
    view.SetSelection(3, 4, 5, 6);
    view.SetSphereColorMode(scDynamic);
    const QImage frame = view.grabFramebuffer();
    QCOMPARE(frame.size(), QSize(1024, 745));
    qevtest::saveGrab(frame, QStringLiteral("qev3dmap.png"));

    const PixelCount n = countPixels(frame, silver);
    const int all = frame.width() * frame.height();
    qInfo("background %d, red %d, white %d, other %d", n.background, n.reddish, n.whitish, n.other);
    QVERIFY2(n.background < all * 9 / 10, "the surface covers too little of the view");
    QVERIFY2(n.background > all / 20, "the background is hidden");
    QVERIFY2(n.reddish > 500, "no high values drawn in red");
    QVERIFY2(n.whitish > 500, "no low values drawn in white");
    // Corners stay background: the map is centred.
    QCOMPARE(frame.pixel(2, 2) & 0xFFFFFF, silver & 0xFFFFFF);

    // Column breakpoints space the samples; a change of them lays them out again.
    TQevVector cols;
    cols.SetDataLength(2);
    cols.SetArrayDimension(kCols);
    for (int c = 0; c < kCols; ++c)
        cols.SetRawValue(c, 1000 + 500 * c);
    view.SetColRef(&cols);
    QCOMPARE(view.Surface().xs()[1] - view.Surface().xs()[0], 2.0);
    cols.SetRawValue(1, 2000);
    cols.Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(&cols), 0);
    QCOMPARE(view.Surface().xs()[1] - view.Surface().xs()[0], 4.0);
    view.SetDefaultDistance(true);
    QCOMPARE(view.Surface().xs()[2] - view.Surface().xs()[1], 4.0);

    // A new background colour reaches the next frame.
    view.SetBackGroundColor(0x00FF0000);  // blue
    const QImage blue = view.grabFramebuffer();
    QCOMPARE(blue.pixel(2, 2) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
}

void Qev3DMapGlTest::keysRaiseAndLowerTheSelection()
{
    TQevMatrix map;
    fillMap(map);
    TQev3DMap view;
    view.resize(400, 300);
    view.SetData(&map);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Arrows move the selection; Shift stretches it.
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.Selection().firstCol(), 2);
    QCOMPARE(view.Selection().firstRow(), 2);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(view.Surface().point(3, 2).selected);

    // Ctrl+Up on several points raises each by 1.
    const int a = map.RawValue(1, 1), b = map.RawValue(1, 2);
    QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(map.RawValue(1, 1), a + 1);
    QCOMPARE(map.RawValue(1, 2), b + 1);
    QCOMPARE(view.Surface().point(3, 2).height, (b + 1) * 0.1);

    // emMultiple on one point takes its neighbours along.
    view.SetSelection(2, 2, 2, 2);
    view.SetEditMode(emMultiple);
    map.SetRawValue(1, 1, 200);
    const int below = map.RawValue(2, 1);  // far below 200: follows
    QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(map.RawValue(1, 1), 201);
    QVERIFY(map.RawValue(2, 1) > below);
    // A neighbour of 1 stops the lowering: nothing changes.
    map.SetRawValue(1, 0, 1);
    const std::vector<int> before = map.RawValues();
    QTest::keyClick(&view, Qt::Key_Down, Qt::ControlModifier);
    QVERIFY(map.RawValues() == before);

    // emCustom hands the selection to the screen.
    view.SetEditMode(emCustom);
    QRect got;
    view.OnCustumRise = [&](TQev3DMap *, TQevMatrix *m, const QRect &sel) {
        QCOMPARE(m, &map);
        got = sel;
    };
    QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(got, QRect(QPoint(2, 2), QPoint(2, 2)));

    // Turned far enough, the arrows follow the map: Up acts as Left.
    for (int i = 0; i < 14; ++i)
        QTest::keyClick(&view, 'd');
    QVERIFY(view.Camera().arrowsTurned());
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(view.Selection().firstCol(), 1);
    QCOMPARE(view.Selection().firstRow(), 2);
}

void Qev3DMapGlTest::editPanelAppliesItsMode()
{
    TQevMatrix map;
    fillMap(map);
    TQev3DMap view;
    view.resize(500, 400);
    view.SetData(&map);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.SetSelection(1, 1, 2, 1);

    QTest::keyClick(&view, Qt::Key_Return);
    QVERIFY(view.ModPanel()->isVisible());
    QCOMPARE(view.ModPanel()->geometry(), QRect(300, 258, 200, 142));

    struct Case {
        const char *radio;
        const char *typed;
        int cell0;  // from 40
    } cases[] = {{"RadioPercentuale", "50", 60}, {"RadioRelativa", "-5", 35}, {"RadioAssoluta", "7", 7}};
    QTest::mouseClick(view.ModPanel()->findChild<QPushButton *>(QStringLiteral("ButtonAnnulla")), Qt::LeftButton);
    QApplication::setActiveWindow(&view);
    // Opened with Enter, the panel takes the typing over its last value:
    // "-5" then "7" gives 7, not -57.
    for (const Case &c : cases) {
        view.ModPanel()->findChild<QRadioButton *>(QLatin1String(c.radio))->setChecked(true);
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Return);
        TNumericEdit *edit = view.ModEdit();
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, QLatin1String(c.typed));
        QCOMPARE(edit->text(), QLatin1String(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!view.ModPanel()->isVisible());
        QCOMPARE(map.RawValue(0, 0), c.cell0);
        map.SetRawValue(0, 0, 40);
    }
    QCOMPARE(map.RawValue(0, 1), 7);  // every selected cell

    // Annulla only hides the panel.
    QTest::keyClick(&view, Qt::Key_Return);
    QVERIFY(view.ModPanel()->isVisible());
    QTest::mouseClick(view.ModPanel()->findChild<QPushButton *>(QStringLiteral("ButtonAnnulla")), Qt::LeftButton);
    QVERIFY(!view.ModPanel()->isVisible());
    QCOMPARE(map.RawValue(0, 0), 40);
}

// The GL driver keeps some allocations to the end of the process, and unloads
// itself before the leak check runs, so the check would see them with no
// module to name (and the suppressions could not match them). Keeping the
// driver's libraries loaded lets their frames be named and suppressed.
static void keepGlDriverLoaded()
{
#ifdef __linux__
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            const char *name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") ||
                         std::strstr(name, "libLLVM") || std::strstr(name, "libGLX_mesa")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

int main(int argc, char **argv)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (qEnvironmentVariableIsEmpty("DISPLAY") || (!platform.isEmpty() && !platform.startsWith("xcb"))) {
        std::puts("SKIP qev3dmap_gltest: the 3D map view needs an X display with GL; run it under Xvfb");
        return 77;
    }
    QApplication app(argc, argv);
    Qev3DMapGlTest t;
    const int result = QTest::qExec(&t, argc, argv);
    keepGlDriverLoaded();
    return result;
}

#include "qev3dmap_gltest.moc"
