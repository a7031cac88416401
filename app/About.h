// The About box: the edition's picture, the product name and the program version.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TPanelImage;
class TPersonalisation;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const TPersonalisation &pers, QWidget *owner = nullptr);

    QPushButton *OKButton = nullptr;
    TPanelImage *PanelAbout = nullptr;
    QLabel *AboutImage = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *NoticeLabel = nullptr;
};
