/*
 * Builds the whole About dialog in its constructor: an OK button that closes it with the accepted
 * result, and a white framed panel holding the picture and three lines of text. The edition
 * settings serve only to choose the panel's frame. The picture stays empty and the product name
 * and version get placeholder texts, so whoever opens the box has to fill them in through the
 * public widget pointers.
 */
#include "About.h"

#include <QLabel>
#include <QPushButton>

#include "PanelImage.h"
#include "PersPictures.h"
#include "Personalisation.h"

TAboutBox::TAboutBox(const TPersonalisation &pers, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(372, 287);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xCC, 0xCC, 0xCC));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    setFont(f);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(137, 244, 100, 33);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    PanelAbout = new TPanelImage(this);
    PanelAbout->setObjectName(QStringLiteral("PanelAbout"));
    PanelAbout->setGeometry(5, 5, 358, 230);
    PanelAbout->SetColor(Qt::white);
    // The default frame, or the edition's frame pictures with a non-zero interface colour.
    LoadPanelFrame(pers, *PanelAbout, pers.GetDefInterColor() != 0);

    // The labels are children of the panel, so their coordinates count from its corner: 10,10 here
    // is 15,15 in the dialog.
    AboutImage = new QLabel(PanelAbout);
    AboutImage->setObjectName(QStringLiteral("AboutImage"));
    AboutImage->setGeometry(10, 10, 339, 135);
    AboutImage->setAlignment(Qt::AlignCenter);

    ProductName = new QLabel(QStringLiteral("ProductName"), PanelAbout);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setGeometry(18, 154, 331, 23);
    ProductName->setAlignment(Qt::AlignCenter);
    ProductName->setWordWrap(true);
    // A copy of the dialog's font, so the name keeps Tahoma at 16 pixels and only the weight
    // changes.
    QFont bold = font();
    bold.setBold(true);
    ProductName->setFont(bold);

    Version = new QLabel(QStringLiteral("x.x"), PanelAbout);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setGeometry(18, 175, 331, 19);
    Version->setAlignment(Qt::AlignCenter);

    NoticeLabel = new QLabel(QStringLiteral("Configuration and diagnosis of gas-injection ECUs"), PanelAbout);
    NoticeLabel->setObjectName(QStringLiteral("NoticeLabel"));
    NoticeLabel->setGeometry(18, 201, 331, 16);
    NoticeLabel->setAlignment(Qt::AlignCenter);
    QFont small = font();
    small.setPixelSize(13);
    NoticeLabel->setFont(small);
}
