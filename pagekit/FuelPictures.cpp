#include "FuelPictures.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

#include "PageHandlers.h"
#include "PictureClick.h"

namespace fuelpictures {

namespace {
namespace fuelevents {

class TFuelPictureEvents : public QObject {
public:
    TFuelPictureEvents(QLabel *gas, QLabel *petrol, THandlers handlers, QObject *parent)
        : QObject(parent), m_gas(gas), m_petrol(petrol), m_handlers(std::move(handlers))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool picture = watched && (watched == m_gas.data() || watched == m_petrol.data());
        if (!picture)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
            if (watched == m_petrol.data() && m_handlers.ImagePetrolFuelMouseEnter)
                m_handlers.ImagePetrolFuelMouseEnter();
            return false;
        case QEvent::Leave:
            if (watched == m_petrol.data() && m_handlers.ImagePetrolFuelMouseLeave)
                m_handlers.ImagePetrolFuelMouseLeave();
            return false;
        default:
            return false;
        }
    }

private:
    // Compared as objects: the pictures may be on their way out.
    QPointer<QObject> m_gas;
    QPointer<QObject> m_petrol;
    THandlers m_handlers;
};

}  // namespace fuelevents
}  // namespace

void Install(QLabel *gas, QLabel *petrol, THandlers handlers)
{
    QLabel *owner = petrol ? petrol : gas;
    if (!owner)
        return;
    for (QLabel *l : {gas, petrol})
        TPictureClick::Install(l, handlers.ButtonSwitchClick);
    auto *events = new fuelevents::TFuelPictureEvents(gas, petrol, std::move(handlers), owner);
    for (QLabel *l : {gas, petrol})
        if (l)
            l->installEventFilter(events);
}

void PetrolMouseEnter(TStreamDati &dm, QLabel *petrol)
{
    if (petrol && !pagehandlers::EcuConnected(dm))
        petrol->setCursor(Qt::ForbiddenCursor);
}

void PetrolMouseLeave(QLabel *petrol)
{
    if (petrol)
        petrol->unsetCursor();
}

}  // namespace fuelpictures
