// The status bar's fuel pictures (ImageGasFuel, ImagePetrolFuel) as the fuel
// switch of both configuration screens: a click on either picture, as a
// button takes it (controls/PictureClick.h), runs the screen's
// ButtonSwitchClick; the petrol picture shows the forbidden
// cursor while no ECU is connected.
#pragma once

#include <functional>

class QLabel;
class TStreamDati;

namespace fuelpictures {

struct THandlers {
    std::function<void()> ButtonSwitchClick;
    std::function<void()> ImagePetrolFuelMouseEnter;
    std::function<void()> ImagePetrolFuelMouseLeave;
};

// Routes the pictures' clicks and the mouse entering and leaving the petrol
// picture to `handlers`. A null picture is skipped.
void Install(QLabel *gas, QLabel *petrol, THandlers handlers);

// ImagePetrolFuelMouseEnter: the forbidden cursor while offline.
void PetrolMouseEnter(TStreamDati &dm, QLabel *petrol);
// ImagePetrolFuelMouseLeave: the cursor of the screen again.
void PetrolMouseLeave(QLabel *petrol);

}  // namespace fuelpictures
