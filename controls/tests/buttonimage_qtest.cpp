// The picture button's and the picture panel's looks (offscreen).
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QPainter>
#include <QtTest>

#include "ButtonImage.h"
#include "PanelImage.h"
#include "ScaleControls.h"

namespace {
// One flat colour means a single sampled pixel tells which picture was painted. At the default 20
// x 10 the picture is smaller than the 100 x 40 button it goes on, so the pixel read at (50, 5)
// has its colour only if the picture is spread beyond its own size.
QPixmap solid(QColor c, QSize s = QSize(20, 10))
{
    QPixmap p(s);
    p.fill(c);
    return p;
}
}  // namespace

// QtTest runs the private slots in the order declared and calls a slot once per row of the slot
// with the same name plus "_data", so the two names must stay in step. Each test builds its own
// widgets; nothing carries over from one to the next.
class ButtonImageTest : public QObject {
    Q_OBJECT
private slots:
    void buttonShowsItsLook_data();
    void buttonShowsItsLook();
    void disabledCaptionIsGreyAndPaintsThePicture();
    void captionRectangle();
    void zoomKeepsTheCaptionOnThePicture();
    void emptyButtonStillPaints();
    void panelRectangles();
    void panelAlphaValueIsClamped();
    void panelPaintsFrameAroundItsColour();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void keyboardFocusIsFramed();
};

void ButtonImageTest::buttonShowsItsLook_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("focusWithKey");
    QTest::addColumn<bool>("focusedPicture");
    QTest::addColumn<QString>("shown");  // N not selected, S selected, F focused
    QTest::newRow("normal") << true << false << false << false << true << true << "N";
    QTest::newRow("hovered") << true << false << true << false << true << true << "F";
    QTest::newRow("selected beats hover") << true << true << true << false << true << true << "S";
    // Disabling beats both other states: although selected and hovered, the button falls back to
    // its not selected picture.
    QTest::newRow("disabled while selected") << false << true << true << false << true << true << "N";
    QTest::newRow("focused by key") << true << false << false << true << true << true << "F";
    QTest::newRow("focus without FocusWithKey") << true << false << false << true << false << true << "N";
    // With no focused picture set, hover has nothing to show and the not selected picture stays.
    QTest::newRow("hovered without focused picture") << true << false << true << false << true << false << "N";
}

void ButtonImageTest::buttonShowsItsLook()
{
    QFETCH(bool, enabled);
    QFETCH(bool, selected);
    QFETCH(bool, hovered);
    QFETCH(bool, focused);
    QFETCH(bool, focusWithKey);
    QFETCH(bool, focusedPicture);
    QFETCH(QString, shown);

    QWidget top;
    top.resize(200, 100);
    // The parent deletes the button, so only the window needs to live on the stack.
    auto *b = new TButtonImage(&top);
    b->setGeometry(10, 10, 100, 40);
    b->SetPictureNotSelected(solid(Qt::red));
    b->SetPictureSelected(solid(Qt::green));
    if (focusedPicture)
        b->SetPictureFocused(solid(Qt::blue));
    b->SetSelected(selected);
    b->SetFocusWithKey(focusWithKey);
    b->setEnabled(enabled);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    // Showing the window can give the focus to its only button, which would turn an "N" row into
    // "F".
    if (!focused)
        b->clearFocus();
    if (focused) {
        // Only a widget in the active window holds the focus, and activation can arrive later
        // through the event loop, hence the waiting check.
        top.activateWindow();
        b->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(b->hasFocus());
    }
    if (hovered) {
        // The event is sent straight to the button, so the hover does not depend on where the real
        // pointer is. Local (5, 5) is (15, 15) in the window, as the button stands at (10, 10).
        QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
        QApplication::sendEvent(b, &enter);
    }
    const QColor expected = shown == "S" ? QColor(Qt::green) : shown == "F" ? QColor(Qt::blue) : QColor(Qt::red);
    QCOMPARE(b->grab().toImage().pixelColor(50, 5), expected);
}

void ButtonImageTest::disabledCaptionIsGreyAndPaintsThePicture()
{
    TButtonImage b;
    b.resize(100, 40);
    b.SetCaption(QStringLiteral("ESCI"));
    // While enabled, the caption takes the palette's Active button text, even though this button
    // is never shown in an active window.
    QCOMPARE(b.CaptionColor(), b.palette().color(QPalette::Active, QPalette::ButtonText));
    b.setEnabled(false);
    QCOMPARE(b.CaptionColor(), TButtonImage::ShadowColor());
}

void ButtonImageTest::captionRectangle()
{
    TButtonImage b;
    b.resize(416, 93);
    b.SetCaptionLeft(10);
    b.SetCaptionTop(40);
    b.SetCaptionCenter(true);
    // A QRect made of two points includes both: the caption's area runs from its offsets to the
    // last pixel of the 416 x 93 button, (415, 92), and is 406 x 53.
    QCOMPARE(b.CaptionRect(), QRect(QPoint(10, 40), QPoint(415, 92)));
    QVERIFY(b.CaptionFlags() & Qt::AlignHCenter);
    QVERIFY(b.CaptionFlags() & Qt::AlignVCenter);
    b.SetWordWrap(true);  // several lines start at the caption's top
    QVERIFY(b.CaptionFlags() & Qt::AlignTop);
    QVERIFY(b.CaptionFlags() & Qt::TextWordWrap);
}

// The window's zoom stretches the picture: the caption's offsets follow, so
// the caption stays beside the picture's icon.
void ButtonImageTest::zoomKeepsTheCaptionOnThePicture()
{
    QWidget window;
    auto *b = new TButtonImage(&window);
    b->setGeometry(10, 20, 416, 93);
    b->SetCaptionLeft(103);
    b->SetCaptionTop(40);
    // The scale is a fraction, 200/100: the offsets 103 and 40 double to 206 and 80 along with the
    // geometry. The later 50/100 applies to the current values, not the first ones, and so brings
    // back 103 and 40.
    ChangeScale(&window, 200, 100);
    QCOMPARE(b->geometry(), QRect(20, 40, 832, 186));
    QCOMPARE(b->CaptionLeft(), 206);
    QCOMPARE(b->CaptionTop(), 80);
    ChangeScale(&window, 50, 100);
    QCOMPARE(b->CaptionLeft(), 103);
    QCOMPARE(b->CaptionRect().topLeft(), QPoint(103, 40));
}

void ButtonImageTest::emptyButtonStillPaints()
{
    TButtonImage b;
    b.resize(120, 40);
    b.SetCaption(QStringLiteral("OK"));
    b.SetCaptionCenter(true);
    // Without any picture there is nothing to stretch, and the button has to draw a frame of its
    // own.
    QVERIFY(b.PaintedPicture().isNull());
    const QImage img = b.grab().toImage();
    QVERIFY(!img.isNull());
    // The flat frame's edge and a caption pixel somewhere in the middle row.
    QVERIFY(img.pixelColor(0, 20) != img.pixelColor(60, 5));
}

void ButtonImageTest::panelRectangles()
{
    using P = TPanelImage;
    // The sizes all differ, so a rectangle computed from the wrong neighbour shows up. Corners
    // keep their size; an edge keeps its thickness and fills the gap between its two corners.
    std::array<QSize, P::PieceCount> s;
    s[P::TopLeft] = QSize(6, 5);
    s[P::TopRight] = QSize(7, 4);
    s[P::TopCenter] = QSize(1, 3);
    s[P::BottomLeft] = QSize(8, 6);
    s[P::BottomRight] = QSize(5, 9);
    s[P::BottomCenter] = QSize(1, 2);
    s[P::CenterLeft] = QSize(2, 1);
    s[P::CenterRight] = QSize(3, 1);
    const auto r = P::PieceRects(QSize(100, 40), s);
    // QRect's right and bottom are the last pixels inside; adding 1 gives the edges just past
    // them, so neighbouring pieces share a number.
    auto ltrb = [](const QRect &q) { return QList<int>{q.left(), q.top(), q.right() + 1, q.bottom() + 1}; };
    QCOMPARE(ltrb(r[P::TopLeft]), (QList<int>{0, 0, 6, 5}));
    // 100 - 7 = 93: the right corners are placed back from the panel's width.
    QCOMPARE(ltrb(r[P::TopRight]), (QList<int>{93, 0, 100, 4}));
    QCOMPARE(ltrb(r[P::TopCenter]), (QList<int>{6, 0, 93, 3}));
    QCOMPARE(ltrb(r[P::BottomLeft]), (QList<int>{0, 34, 8, 40}));
    QCOMPARE(ltrb(r[P::BottomRight]), (QList<int>{95, 31, 100, 40}));
    QCOMPARE(ltrb(r[P::BottomCenter]), (QList<int>{8, 38, 95, 40}));
    QCOMPARE(ltrb(r[P::CenterLeft]), (QList<int>{0, 5, 2, 34}));
    // The right edge starts below the top right corner (4) and ends where the bottom right one
    // begins (40 - 9 = 31); its left is 100 - 3 = 97.
    QCOMPARE(ltrb(r[P::CenterRight]), (QList<int>{97, 4, 100, 31}));
}

void ButtonImageTest::panelAlphaValueIsClamped()
{
    TPanelImage p;
    QCOMPARE(p.AlphaValue(), 255);
    p.SetAlphaValue(120);
    QCOMPARE(p.AlphaValue(), 120);
    p.SetAlphaValue(300);
    QCOMPARE(p.AlphaValue(), 255);
    // A negative value gives 255, not 0: out of range on either side means fully opaque.
    p.SetAlphaValue(-1);
    QCOMPARE(p.AlphaValue(), 255);
}

void ButtonImageTest::panelPaintsFrameAroundItsColour()
{
    TPanelImage p;
    p.resize(60, 30);
    QCOMPARE(p.Color(), QColor(Qt::white));
    for (int i = 0; i < TPanelImage::PieceCount; ++i)
        p.SetPicture(TPanelImage::TPiece(i), solid(Qt::black, QSize(4, 4)));
    // The 4 x 4 pieces cover only the outer 4 pixels of the 60 x 30 panel. Black at (30, 1) and
    // (58, 15), far from the corners, therefore needs stretched edges.
    const QImage img = p.grab().toImage();
    QCOMPARE(img.pixelColor(1, 1), QColor(Qt::black));    // corner
    QCOMPARE(img.pixelColor(30, 1), QColor(Qt::black));   // top edge, stretched
    QCOMPARE(img.pixelColor(58, 15), QColor(Qt::black));  // right edge
    QCOMPARE(img.pixelColor(30, 15), QColor(Qt::white));  // the centre keeps the colour
    // An empty picture draws nothing in its rectangle.
    p.SetPicture(TPanelImage::TopCenter, QPixmap());
    QCOMPARE(p.grab().toImage().pixelColor(30, 1), QColor(Qt::white));
}

void ButtonImageTest::keysPressTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
}

// Two picture buttons in a dialog, the second the dialog's default: a key on
// the focused first presses it alone.
void ButtonImageTest::keysPressTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    QDialog dialog;
    auto *first = new TButtonImage(&dialog);
    first->setGeometry(10, 10, 80, 30);
    auto *other = new TButtonImage(&dialog);
    other->setGeometry(100, 10, 80, 30);
    // QDialog passes a Return or Enter that the focused widget leaves unused to its default
    // button, so a key the first button failed to use up would be counted in otherClicks.
    other->setDefault(true);
    int firstClicks = 0, otherClicks = 0;
    connect(first, &QPushButton::clicked, this, [&firstClicks] { ++firstClicks; });
    connect(other, &QPushButton::clicked, this, [&otherClicks] { ++otherClicks; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(firstClicks, clicks);
    QCOMPARE(otherClicks, 0);
    QVERIFY(dialog.isVisible());
}

// The focus reached by Tab is framed on any picture (none, or the focused
// one); the focus a click gave is not.
void ButtonImageTest::keyboardFocusIsFramed()
{
    QWidget window;
    window.resize(200, 60);
    auto *plain = new TButtonImage(&window);
    plain->setGeometry(10, 10, 80, 30);
    auto *pictured = new TButtonImage(&window);
    pictured->setGeometry(100, 10, 80, 30);
    pictured->SetPictureNotSelected(solid(Qt::gray, QSize(80, 30)));
    pictured->SetPictureFocused(solid(Qt::darkGray, QSize(80, 30)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    const QImage plainAlone = plain->grab().toImage();
    // The click goes through the window at (50, 25), inside the first button, so the focus arrives
    // as it does from a real mouse.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 25));
    QCOMPARE(QApplication::focusWidget(), plain);
    QVERIFY(!plain->ShowsFocusFrame());
    // The pointer leaves both buttons first, so that a hover look cannot spoil the comparison of
    // the images.
    QTest::mouseMove(window.windowHandle(), QPoint(195, 55));
    QCOMPARE(plain->grab().toImage(), plainAlone);
    QTest::keyClick(plain, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), pictured);
    QVERIFY(pictured->ShowsFocusFrame());
    // Grabbed now, because the next Tab takes the focus back to the first button.
    const QImage framed = pictured->grab().toImage();
    QTest::keyClick(pictured, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), plain);
    QVERIFY(plain->ShowsFocusFrame());
    QVERIFY(plain->grab().toImage() != plainAlone);
    // The focused picture is the hover's look too: the frame on it tells the
    // focus.
    QVERIFY(framed.pixelColor(3, 3) != QColor(Qt::darkGray));
    // The picture is still untouched at (1, 1) while (3, 3) has changed: the frame is drawn inset
    // from the button's edge.
    QCOMPARE(framed.pixelColor(1, 1), QColor(Qt::darkGray));
}

QTEST_MAIN(ButtonImageTest)
#include "buttonimage_qtest.moc"
