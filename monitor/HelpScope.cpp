/*
 * Shows a modal legend that explains the colours of the chart's cursor and marker bars. The
 * constructor places every widget at fixed coordinates with built-in Italian captions and pictures
 * it paints itself, then lets TranslateCaptions and ApplySkin replace what the translator and the
 * personalisation provide. Whatever they lack keeps its built-in look, so the dialog is complete
 * without either.
 */
#include "HelpScope.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "ButtonImage.h"
#include "PanelImage.h"
#include "PersPicture.h"
#include "Personalisation.h"
#include "Translator.h"
#include "WinQColor.h"
#include "iodata.h"

namespace {

using qev::winColor;

// A coloured square of the legend, with a thin dark rim.
QPixmap Square(const QColor &colour)
{
    QPixmap p(28, 28);
    // A new pixmap has undefined content; without this fill the corners outside the rounded shape
    // would show garbage.
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(160), 1));
    painter.setBrush(colour);
    // The half pixels keep the rim sharp: a pen 1 wide centred on 1.5 covers exactly the pixel
    // from 1 to 2. The square reaches from 1 to 27 and leaves one clear pixel around it.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 25, 25), 3, 3);
    return p;
}

// The legend's logo: a small chart with a marker bar.
QPixmap Logo(bool lit)
{
    QPixmap p(51, 51);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 51);
    // Only the upper end of the gradient tells the lit logo from the unlit one.
    g.setColorAt(0, lit ? QColor(90, 90, 90) : QColor(60, 60, 60));
    g.setColorAt(1, QColor(20, 20, 20));
    painter.setBrush(g);
    painter.setPen(QPen(QColor(120, 120, 120), 1));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 50, 50), 8, 8);
    painter.setPen(QPen(QColor(0, 255, 128), 2));
    painter.drawPolyline(QPolygonF({QPointF(8, 36), QPointF(16, 28), QPointF(24, 32), QPointF(34, 16),
                                    QPointF(43, 20)}));
    // The same colour number as the cursor's square in the legend, so the two have to change
    // together.
    painter.setPen(QPen(winColor(4227327), 3));
    painter.drawLine(QPointF(30, 8), QPointF(30, 43));
    return p;
}

}  // namespace

// Order matters here: the panels come before the helpers that put children into them, and the
// captions and skin come last because they change widgets that must already exist.
TFormHelpScope::TFormHelpScope(TStreamDati &dm, QWidget *owner) : QDialog(owner), m_dm(dm)
{
    setObjectName(QStringLiteral("FormHelpScope"));
    setWindowTitle(QStringLiteral("Legenda marker"));
    setModal(true);
    // All positions below are absolute and fit this size; a longer caption does not push its
    // neighbours aside.
    setFixedSize(795, 300);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, winColor(13421772));
    setPalette(pal);
    setAutoFillBackground(true);

    PanelContainer = new QWidget(this);
    PanelContainer->setObjectName(QStringLiteral("PanelContainer"));
    // Covers the whole dialog, which works because the fixed size was set first.
    PanelContainer->setGeometry(rect());
    PanelLegenda = new TPanelImage(PanelContainer);
    PanelLegenda->setObjectName(QStringLiteral("PanelLegenda"));
    // The side margins are equal: 14 + 767 + 14 = 795, the width of the dialog.
    PanelLegenda->setGeometry(14, 16, 767, 214);
    PanelLegenda->SetColor(Qt::white);

    // Makes a caption inside PanelLegenda, so the rectangle is relative to that panel and not to
    // the dialog.
    auto label = [this](const char *name, const QString &text, const QRect &r) {
        auto *l = new QLabel(text, PanelLegenda);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(lp);
        return l;
    };
    // The label is as large as the pixmap from Square, 28 by 28, so nothing is cut off. Only the
    // top varies from row to row.
    auto image = [this](const char *name, const QColor &colour, int top) {
        auto *l = new QLabel(PanelLegenda);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(20, top, 28, 28);
        l->setPixmap(Square(colour));
        return l;
    };
    LabelLegendaMarker = label("LabelLegendaMarker", QStringLiteral("LEGENDA MARKER"), QRect(0, 4, 767, 32));
    LabelLegendaMarker->setAlignment(Qt::AlignCenter);
    // A child label does not paint its background by itself; without this the white set below
    // would have no effect.
    LabelLegendaMarker->setAutoFillBackground(true);
    // Taken from the label after the helper has set the text to black, so that colour is kept and
    // only the background changes.
    QPalette headingPalette = LabelLegendaMarker->palette();
    headingPalette.setColor(QPalette::Window, Qt::white);
    LabelLegendaMarker->setPalette(headingPalette);
    QFont heading = LabelLegendaMarker->font();
    // A size in pixels, not points, so that the heading fits its 32 pixel height whatever the
    // screen's resolution.
    heading.setPixelSize(24);
    LabelLegendaMarker->setFont(heading);
    LineaOrizzontale = new QFrame(PanelLegenda);
    LineaOrizzontale->setObjectName(QStringLiteral("LineaOrizzontale"));
    LineaOrizzontale->setGeometry(0, 38, 767, 2);
    // The frame has no shape of its own; the line is nothing but this filled background, 2 pixels
    // high.
    LineaOrizzontale->setAutoFillBackground(true);
    QPalette linePalette = LineaOrizzontale->palette();
    linePalette.setColor(QPalette::Window, winColor(2498529));
    LineaOrizzontale->setPalette(linePalette);

    // Each row pairs a square with a caption at the same top, here 55. The square ends at 48 and
    // the text begins at 60.
    ImageArancio = image("ImageArancio", winColor(4227327), 55);
    LabelCursore = label("LabelCursore", QStringLiteral("Cursore (click su asse X)"), QRect(60, 55, 690, 28));
    ImageRosso = image("ImageRosso", QColor(200, 0, 0), 92);
    LabelMarker = label("LabelMarker", QStringLiteral("Marker posizionati manualmente (tasto F12)"),
                        QRect(60, 92, 690, 28));
    ImageVerde = image("ImageVerde", winColor(3835211), 127);
    LabelAutoMarker = label("LabelAutoMarker",
                            QStringLiteral("Marker generati a seguito di modifica di parametri (mappa e split fuel)"),
                            QRect(60, 127, 690, 28));
    ImageAzzurro = image("ImageAzzurro", QColor(0, 160, 230), 163);
    LabelEcuMarker = label("LabelEcuMarker",
                           QStringLiteral("Marker generati su eventi centralina (extra-iniettate e contributi benzina)"),
                           QRect(60, 163, 690, 28));

    LogoLegenda = new TButtonImage(PanelContainer);
    LogoLegenda->setObjectName(QStringLiteral("LogoLegenda"));
    LogoLegenda->setGeometry(14, 240, 51, 51);
    LogoLegenda->SetPictureNotSelected(Logo(false));
    LogoLegenda->SetPictureSelected(Logo(true));
    LogoLegenda->SetPictureFocused(Logo(true));
    // Clicking the logo closes the dialog too. Its result is 1 and that of ButtonEsci is 2, which
    // tells the two apart for a caller that looks at what exec returns.
    connect(LogoLegenda, &QPushButton::clicked, this, [this] { done(1); });

    ButtonEsci = new TButtonImage(PanelContainer);
    ButtonEsci->setObjectName(QStringLiteral("ButtonEsci"));
    // Its right edge, 681 + 100 = 781, lines up with that of the legend panel, 14 + 767.
    ButtonEsci->setGeometry(681, 245, 100, 40);
    ButtonEsci->SetCaption(QStringLiteral("Esci"));
    ButtonEsci->SetCaptionCenter(true);
    QPalette bp = ButtonEsci->palette();
    bp.setColor(QPalette::ButtonText, Qt::white);
    ButtonEsci->setPalette(bp);
    // Paints the button face at exactly the button's size, 100 by 40, so the two must change
    // together. Lit only brightens the gradient.
    auto plate = [](bool lit) {
        QPixmap p(100, 40);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 40);
        g.setColorAt(0, lit ? QColor(110, 110, 110) : QColor(70, 70, 70));
        g.setColorAt(1, lit ? QColor(60, 60, 60) : QColor(30, 30, 30));
        painter.setBrush(g);
        painter.setPen(QPen(QColor(90, 90, 90), 1));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 99, 39), 5, 5);
        return p;
    };
    ButtonEsci->SetPictureNotSelected(plate(false));
    ButtonEsci->SetPictureSelected(plate(true));
    ButtonEsci->SetPictureFocused(plate(true));
    connect(ButtonEsci, &QPushButton::clicked, this, [this] { done(2); });
    // Enter closes the legend through this button.
    ButtonEsci->setDefault(true);

    TranslateCaptions();
    ApplySkin();
    // Centres the dialog on the owner's top-level window, not on the owner itself. For a window of
    // 1000 by 800 at 0, 0 the centres are 499, 399 and 397, 149, so the dialog goes to 102, 250.
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
}

void TFormHelpScope::TranslateCaptions()
{
    TTranslator *t = m_dm.Translator();
    // Without a translator the Italian captions from the constructor remain.
    if (!t)
        return;
    // One string serves both the window title and the heading, as with the built-in text.
    setWindowTitle(t->GetString(943));
    LabelLegendaMarker->setText(t->GetString(943));
    LabelCursore->setText(t->GetString(944));
    LabelMarker->setText(t->GetString(945));
    LabelAutoMarker->setText(t->GetString(946));
    LabelEcuMarker->setText(t->GetString(947));
    ButtonEsci->SetCaption(t->GetString(233));
}

void TFormHelpScope::ApplySkin()
{
    const TPersonalisation &pers = m_dm.Personalisation();
    const uint32_t colour = pers.GetDefInterColor();
    // Colour zero counts as no skin: neither the line nor the pictures are touched, even if
    // pictures could be found.
    if (colour == 0)
        return;
    auto png = [&pers](int id) { return PersPicture(pers, pers::kResPng, id); };
    QPalette linePalette = LineaOrizzontale->palette();
    linePalette.setColor(QPalette::Window, winColor(colour));
    LineaOrizzontale->setPalette(linePalette);
    // Each picture is checked by itself, so a skin that has only some of them keeps the painted
    // ones for the rest.
    if (const QPixmap p = png(170); !p.isNull())
        ButtonEsci->SetPictureNotSelected(p);
    if (const QPixmap p = png(171); !p.isNull()) {
        ButtonEsci->SetPictureSelected(p);
        ButtonEsci->SetPictureFocused(p);
    }
    // One picture serves all three states, so a skinned logo no longer changes when focused or
    // selected.
    if (const QPixmap p = png(199); !p.isNull()) {
        LogoLegenda->SetPictureNotSelected(p);
        LogoLegenda->SetPictureSelected(p);
        LogoLegenda->SetPictureFocused(p);
    }
    using P = TPanelImage;
    // The position in this list is the offset from picture 20: number 20 is the bottom left piece,
    // 24 the centre right and 27 the top right. A changed order would put borders on the wrong
    // sides.
    const P::TPiece order[] = {P::BottomLeft, P::BottomCenter, P::BottomRight, P::CenterLeft,
                               P::CenterRight, P::TopLeft,     P::TopCenter,   P::TopRight};
    for (int i = 0; i < 8; ++i)
        if (const QPixmap p = png(20 + i); !p.isNull())
            PanelLegenda->SetPicture(order[i], p);
}
