// TFormHelpScope: the marker legend, a small modal dialog that explains the
// colours of the chart's cursor and marker bars. Owned by the chart window;
// closed by either of its buttons.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class TButtonImage;
class TPanelImage;
class TStreamDati;

class TFormHelpScope : public QDialog {
    Q_OBJECT
public:
    TFormHelpScope(TStreamDati &dm, QWidget *owner);

    QWidget *PanelContainer = nullptr;
    TPanelImage *PanelLegenda = nullptr;
    QLabel *LabelLegendaMarker = nullptr;
    QFrame *LineaOrizzontale = nullptr;
    QLabel *ImageArancio = nullptr;
    QLabel *LabelCursore = nullptr;
    QLabel *ImageRosso = nullptr;
    QLabel *LabelMarker = nullptr;
    QLabel *ImageVerde = nullptr;
    QLabel *LabelAutoMarker = nullptr;
    QLabel *ImageAzzurro = nullptr;
    QLabel *LabelEcuMarker = nullptr;
    TButtonImage *LogoLegenda = nullptr;
    TButtonImage *ButtonEsci = nullptr;

    void TranslateCaptions();
    void ApplySkin();

private:
    TStreamDati &m_dm;
};
