// Pictures of the personalisation module, by resource id.
#pragma once

#include <QIcon>
#include <QPixmap>

class TPanelImage;
class TPersonalisation;

// PNG `id` of the module; a null pixmap when it has none or it does not decode.
QPixmap LoadPersPng(const TPersonalisation &pers, int id);
// The application icon (icon resource 10).
QIcon LoadPersIcon(const TPersonalisation &pers);
// The eight frame pictures of a panel from PNG 20-27 (25 top left, 26 top
// centre, 27 top right, 23 centre left, 24 centre right, 20 bottom left,
// 21 bottom centre, 22 bottom right). With `required`, a missing picture is a
// failure (false, nothing changed); otherwise what exists is taken.
bool LoadPanelFrame(const TPersonalisation &pers, TPanelImage &panel, bool required);
