/*
 * Decodes bytes fetched through ReadPersResource into a QPixmap, which needs a running
 * QGuiApplication.
 */
#include "PersPicture.h"

#include "Personalisation.h"

QPixmap PersPicture(const TPersonalisation &pers, const char *type, int id, const char *format)
{
    QPixmap p;
    if (const auto bytes = pers.ReadPersResource(type, id))
        p.loadFromData(*bytes, format);
    return p;
}
