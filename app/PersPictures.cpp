/*
 * Fetches pictures from the personalisation module through PersPicture() and hands them on as Qt
 * pixmaps, as an icon or as the frame of a panel.
 */
#include "PersPictures.h"

#include <array>

#include "PanelImage.h"
#include "PersPicture.h"
#include "Personalisation.h"

QPixmap LoadPersPng(const TPersonalisation &pers, int id)
{
    return PersPicture(pers, pers::kResPng, id, "PNG");
}

QIcon LoadPersIcon(const TPersonalisation &pers)
{
    const QPixmap p = PersPicture(pers, pers::kResIcon, 10);
    // A missing picture gives a null icon, which callers can test with isNull().
    return p.isNull() ? QIcon() : QIcon(p);
}

bool LoadPanelFrame(const TPersonalisation &pers, TPanelImage &panel, bool required)
{
    struct Piece {
        TPanelImage::TPiece piece;
        int id;
    };
    static constexpr std::array<Piece, 8> kPieces = {{{TPanelImage::TopLeft, 25},
                                                      {TPanelImage::TopCenter, 26},
                                                      {TPanelImage::TopRight, 27},
                                                      {TPanelImage::CenterLeft, 23},
                                                      {TPanelImage::CenterRight, 24},
                                                      {TPanelImage::BottomLeft, 20},
                                                      {TPanelImage::BottomCenter, 21},
                                                      {TPanelImage::BottomRight, 22}}};
    // All pieces are loaded before the panel is touched, so a required one that is missing leaves
    // the panel as it was.
    std::array<QPixmap, 8> pictures;
    for (size_t i = 0; i < kPieces.size(); ++i) {
        pictures[i] = LoadPersPng(pers, kPieces[i].id);
        if (pictures[i].isNull() && required)
            return false;
    }
    // Without `required`, a piece that has no picture is skipped and the panel is not told of it;
    // the result is true even when none was found.
    for (size_t i = 0; i < kPieces.size(); ++i) {
        if (!pictures[i].isNull())
            panel.SetPicture(kPieces[i].piece, pictures[i]);
    }
    return true;
}
