#include "TabVariatore.h"

#include <QLabel>

#include "PageKit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "QevDrawGrid.h"

using namespace pagekit;

TTabVariatore::TTabVariatore(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Variatore, "TabVariatore", "VARIATORE", parent)
{
    setFont(pageFont());
    PanelVariatore = panel(this, "PanelVariatore", 10, 10, 794, 400);
    QWidget *p = PanelVariatore;
    LabelMappaVariatore = heading(p, "LabelMappaVariatore", QStringLiteral("Mappa variatore"), 20, 14, 400);
    // Nine columns of 80 pixels, six rows (two without the map's pressure rows).
    DrawGridVariatore = AddGrid("DrawGridVariatore", 9, 6, 0, 0, 0, 0, 9 * 80, 6 * 36, true);
    DrawGridVariatore->setParent(p);
    DrawGridVariatore->move((794 - DrawGridVariatore->width()) / 2, 50);

    CheckVariatore2 = new TQevCheckBox(p);
    CheckVariatore2->setObjectName(QStringLiteral("CheckVariatore2"));
    CheckVariatore2->setText(QStringLiteral("Lettura giri da variatore"));
    CheckVariatore2->setGeometry(DrawGridVariatore->x(), 50 + DrawGridVariatore->height() + 24, 400, 24);
    // Shown by the page and the layout by model.
    CheckVariatore2->hide();

    // The cell pictures of the temperature, variator and split-fuel tables:
    // hidden, loaded by the skin; the variator grid's rows take their height.
    for (const char *name : {"ImageFixedTemp", "ImageCellTemp", "ImageSelTemp"}) {
        auto *image = new QLabel(this);
        image->setObjectName(QString::fromLatin1(name));
        image->setGeometry(0, 0, 51, 26);
        image->hide();
    }
}

void TTabVariatore::TabShow() {}
