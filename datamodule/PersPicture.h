// A picture of the edition's personalisation module, for the windows that
// dress themselves in the edition's look.
#pragma once

#include <QPixmap>

class TPersonalisation;

// Resource `id` of `type` (pers::kResPng, kResBitmap, kResIcon) as a picture,
// decoded as `format` (null: by its contents); a null pixmap when the module
// has none or it does not decode.
QPixmap PersPicture(const TPersonalisation &pers, const char *type, int id, const char *format = nullptr);
