// The zoom of a window's controls: a control nested deep in panels takes the
// zoom once, not once per level; a caption keeps its distance at the zoom;
// steps from the design, either way, come back to the design exactly; a
// control that a layout rule moved after a zoom keeps its place at the next;
// a window takes the main window's size at the zoom.
#include <QFontInfo>
#include <QLabel>
#include <QtTest>

#include "ButtonImage.h"
#include "CaptionFit.h"
#include "QevDrawGrid.h"
#include "QevLabel.h"
#include "ScaleControls.h"
#include "Shape.h"
#include "ValueEditEx.h"

namespace {

// A window as the screens build theirs: a pixel font on the window, panels in
// panels that inherit it, a label with a font of its own, a bound label with
// its caption, a framed value editor with its caption and unit, a picture
// button, a picture smaller than its label and a grid.
struct TWindow {
    QWidget window;
    QWidget *inner = nullptr;
    QLabel *deep = nullptr, *bold = nullptr, *picture = nullptr;
    TQevLabel *value = nullptr;
    TValueEditEx *edit = nullptr;
    TButtonImage *button = nullptr;
    QevDrawGrid *grid = nullptr;

    TWindow()
    {
        QFont f(QStringLiteral("Tahoma"));
        f.setPixelSize(20);
        window.setFont(f);
        window.resize(1000, 700);
        auto *outer = new QWidget(&window);
        outer->setGeometry(10, 10, 900, 600);
        inner = new QWidget(outer);
        inner->setGeometry(20, 20, 800, 500);
        auto *innermost = new QWidget(inner);
        innermost->setGeometry(30, 30, 700, 400);
        deep = new QLabel(QStringLiteral("Soglia giri"), innermost);
        deep->setGeometry(10, 10, 200, 30);
        bold = new QLabel(QStringLiteral("ATTENZIONE"), innermost);
        QFont b = bold->font();
        b.setPixelSize(30);
        bold->setFont(b);
        bold->setGeometry(10, 50, 300, 40);
        QPixmap warning(40, 40);
        warning.fill(Qt::red);
        picture = new QLabel(innermost);
        picture->setPixmap(warning);
        picture->setGeometry(320, 50, 44, 44);  // a margin around its picture
        value = new TQevLabel(innermost);
        value->ChildLabel()->SetCaption(QStringLiteral("GIRI"));
        value->ChildLabel()->SetLabelSpacing(100);
        value->SetBounds(300, 100, 60, 24);
        edit = new TValueEditEx(innermost);
        edit->SetSkinStyle(asShape);
        edit->SetUseUnitLabel(true);
        edit->Frame()->SetUnitText(QStringLiteral("rpm"));
        edit->EditLabel()->SetCaption(QStringLiteral("Batteria"));
        edit->EditLabel()->SetLabelSpacing(240);
        edit->SetBounds(400, 150, 80, 24);
        edit->setTextMargins(6, 0, 6, 0);  // pixels beside its text that no zoom changes
        button = new TButtonImage(inner);
        button->setGeometry(10, 420, 400, 90);
        button->SetCaptionLeft(100);
        button->SetCaptionTop(40);
        grid = new QevDrawGrid(inner);
        grid->SetColCount(4);
        grid->SetRowCount(2);
        grid->SetDefaultColWidth(60);
        grid->SetDefaultRowHeight(30);
        grid->setGeometry(450, 420, 260, 70);
    }
};

// Every control's place, size and font, the captions' spacings and offsets,
// the grid's cells, a label's picture: what a zoom may change. Without `fitted`, not the pieces
// sized by their text (captions, units, bound labels, the frames around them).
QStringList lookOf(QWidget *root, bool fitted = true)
{
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!fitted && (qobject_cast<TChildLabel *>(w) || qobject_cast<TQevLabel *>(w) ||
                        qobject_cast<TShape *>(w) || w->objectName() == QLatin1String("UnitLabel")))
            continue;
        QString line = QStringLiteral("%1 %2,%3 %4x%5 font %6")
                           .arg(w->metaObject()->className())
                           .arg(w->x())
                           .arg(w->y())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(QFontInfo(w->font()).pixelSize());
        if (auto *c = qobject_cast<TChildLabel *>(w))
            line += QStringLiteral(" spacing %1").arg(c->LabelSpacing());
        if (auto *b = qobject_cast<TButtonImage *>(w))
            line += QStringLiteral(" caption %1,%2").arg(b->CaptionLeft()).arg(b->CaptionTop());
        if (auto *g = qobject_cast<QevDrawGrid *>(w))
            line += QStringLiteral(" cells %1x%2 new cells %3x%4")
                        .arg(g->ColWidth(0))
                        .arg(g->RowHeight(0))
                        .arg(g->DefaultColWidth())
                        .arg(g->DefaultRowHeight());
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->pixmap().isNull())
            line += QStringLiteral(" picture %1x%2").arg(l->pixmap().width()).arg(l->pixmap().height());
        out << line;
    }
    return out;
}

}  // namespace

class ScaleControlsTest : public QObject {
    Q_OBJECT
private slots:
    void aZoomActsOnceWhateverTheDepth_data();
    void aZoomActsOnceWhateverTheDepth();
    void stepsComeBackToTheDesign();
    void aControlMovedSinceKeepsItsPlace();
    void aWindowTakesTheMainWindowsSize();
};

void ScaleControlsTest::aZoomActsOnceWhateverTheDepth_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("fromDesign");  // ScaleToZoom, else ChangeScale by zoom / 100
    for (int zoom : {85, 118})
        for (bool fromDesign : {true, false})
            QTest::addRow("%d %s", zoom, fromDesign ? "from the design" : "change of scale") << zoom << fromDesign;
}

void ScaleControlsTest::aZoomActsOnceWhateverTheDepth()
{
    QFETCH(int, zoom);
    QFETCH(bool, fromDesign);
    TWindow w;
    const int room = qevtest::lineEditRoom(w.edit);
    if (fromDesign)
        ScaleToZoom(&w.window, zoom);
    else
        ChangeScale(&w.window, zoom, 100);
    // Fonts: the inherited one and the label's own, each once.
    QCOMPARE(w.deep->font().pixelSize(), 20 * zoom / 100);
    QCOMPARE(w.bold->font().pixelSize(), 30 * zoom / 100);
    QCOMPARE(w.edit->font().pixelSize(), 20 * zoom / 100);
    QCOMPARE(w.inner->geometry(), QRect(20 * zoom / 100, 20 * zoom / 100, 800 * zoom / 100, 500 * zoom / 100));
    // The captions keep their distance at the zoom, their text whole.
    TChildLabel *caption = w.value->ChildLabel();
    QCOMPARE(caption->LabelSpacing(), 100 * zoom / 100);
    QCOMPARE(caption->x(), w.value->x() - 100 * zoom / 100);
    QVERIFY(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()));
    QCOMPARE(w.edit->EditLabel()->LabelSpacing(), 240 * zoom / 100);
    QCOMPARE(w.edit->EditLabel()->x(), w.edit->x() - 240 * zoom / 100);
    // The unit label fits its text after the field; the shape holds both.
    QLabel *unit = w.edit->UnitLabel();
    QCOMPARE(unit->x(), w.edit->x() + w.edit->width() + 10);
    QVERIFY(unit->width() >= unit->fontMetrics().horizontalAdvance(unit->text()));
    QVERIFY(w.edit->BackShape()->geometry().contains(unit->geometry()));
    // A picture button's caption on its picture, a grid's cells.
    QCOMPARE(w.button->CaptionLeft(), 100 * zoom / 100);
    QCOMPARE(w.grid->ColWidth(3), 60 * zoom / 100);
    QCOMPARE(w.grid->RowHeight(1), 30 * zoom / 100);
    // A row or column added later, or a layout that sizes the cells from the
    // grid's own, takes the zoom too.
    QCOMPARE(w.grid->DefaultRowHeight(), 30 * zoom / 100);
    QCOMPARE(w.grid->DefaultColWidth(), 60 * zoom / 100);
    // A picture with a margin in its label is shown at the zoom, whole.
    QCOMPARE(w.picture->pixmap().size(), QSize(40 * zoom / 100, 40 * zoom / 100));
    // An edit keeps room for the text its font shows.
    QVERIFY(qevtest::lineEditRoom(w.edit) >= room * zoom / 100);
}

// One-percent steps down to 85, up to 118 and back: every value as designed
// at 100, and each zoom on the way the same as reached in one step.
void ScaleControlsTest::stepsComeBackToTheDesign()
{
    TWindow stepped, direct;
    const QStringList design = lookOf(&stepped.window, false);
    for (int zoom = 99; zoom >= 85; --zoom)
        ScaleToZoom(&stepped.window, zoom);
    ScaleToZoom(&direct.window, 85);
    QCOMPARE(lookOf(&stepped.window), lookOf(&direct.window));
    for (int zoom = 86; zoom <= 118; ++zoom)
        ScaleToZoom(&stepped.window, zoom);
    QCOMPARE(ShownZoom(&stepped.window), 118);
    ScaleToZoom(&direct.window, 118);
    QCOMPARE(lookOf(&stepped.window), lookOf(&direct.window));
    ScaleToZoom(&stepped.window, 100);
    // What fits its text (captions, units, their frames) fits it again.
    ScaleToZoom(&direct.window, 100);
    QCOMPARE(lookOf(&stepped.window), lookOf(&direct.window));
    QCOMPARE(lookOf(&stepped.window, false), design);
}

// A layout rule that places a control after the zoom (a panel moved under
// another) has the last word: the next zoom scales that place.
void ScaleControlsTest::aControlMovedSinceKeepsItsPlace()
{
    TWindow w;
    ScaleToZoom(&w.window, 120);
    w.bold->move(w.bold->x(), 240);  // 200 at the design
    ScaleToZoom(&w.window, 90);
    QCOMPARE(w.bold->y(), 180);
    QCOMPARE(w.deep->y(), 10 * 90 / 100);
    ScaleToZoom(&w.window, 100);
    QCOMPARE(w.bold->y(), 200);
    QCOMPARE(w.deep->geometry(), QRect(10, 10, 200, 30));
}

// A window given a zoom is as large as the main window at that zoom (the
// design's size times the zoom, truncated), however it got there; one that
// something else resized keeps that size at the next zoom's scale. The zoom
// stays within the range every screen shows whole.
void ScaleControlsTest::aWindowTakesTheMainWindowsSize()
{
    TWindow w;
    w.window.resize(1024, 745);
    const auto mainWindowAt = [](int zoom) { return QSize(1024 * zoom / 100, 745 * zoom / 100); };
    QVERIFY(qev::ZoomWindow(&w.window, 50));
    QCOMPARE(ShownZoom(&w.window), 85);
    QCOMPARE(w.window.size(), mainWindowAt(85));
    for (int zoom = 86; zoom <= 200; ++zoom) {
        qev::ZoomWindow(&w.window, zoom);
        QCOMPARE(w.window.size(), mainWindowAt(zoom));
    }
    QVERIFY(!qev::ZoomWindow(&w.window, 900));
    QVERIFY(qev::ZoomWindow(&w.window, 100));
    QCOMPARE(w.window.size(), QSize(1024, 745));
    qev::ZoomWindow(&w.window, 90);
    w.window.resize(900, 720);  // 1000 x 800 at the design
    qev::ZoomWindow(&w.window, 120);
    QCOMPARE(w.window.size(), QSize(1200, 960));
}

QTEST_MAIN(ScaleControlsTest)
#include "scalecontrols_qtest.moc"
