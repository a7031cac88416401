// The configuration screen's operations for the AUTOCALIBRAZIONE page: its
// page button, the interpolation arrows around the count grid, the zones and
// their overlay, and the hand-over to the main window's auto-calibration.
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <vector>

#include "AutocalRules.h"
#include "ButtonImage.h"
#include "ConfigS.h"
#include "PageHandlers.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "QevDrawGrid.h"
#include "ScaleControls.h"
#include "TabAutocalibrazione.h"
#include "TabKCoefficienti.h"
#include "iodata.h"

namespace {

// The design step between two page buttons.
constexpr int kPageButtonStep = 61;
// The overlay's text size (design pixels).
constexpr int kOverlayTextPixels = 40;
constexpr uint32_t kOverlayGrey = 0xCCCCCC;

// The count grid's cell size and the place of its cell (0, 0) in its panel.
struct TGridCells {
    int left = 0, top = 0, w = 0, h = 0;
};
// Cell sizes are whole pixels rounded down, so a grid 300 wide with 13 columns has cells of 23 and
// one pixel left over. Counts of zero are raised to 1 to avoid dividing by zero. The origin adds
// the contents rectangle's offset, which leaves out the grid's frame.
TGridCells gridCells(const QevDrawGrid *g)
{
    const int cols = std::max(1, g->ColCount()), rows = std::max(1, g->RowCount());
    const QRect client = g->contentsRect();
    return {g->x() + client.x(), g->y() + client.y(), g->ClientWidth() / cols, g->ClientHeight() / rows};
}

}  // namespace

// ShownZoom is a percentage: 61 design pixels at 150 give 91.5, rounded to 92.
int TFormConfig::ScaledDesignPixels(int designPixels) const
{
    return int(std::lround(designPixels * ShownZoom(this) / 100.0));
}

// Decides between three outcomes: the button shown and its page opened, the button shown while the
// current page stays, or the button hidden. The state is read first in every case, and without it
// the button is hidden even when `open` is set.
void TFormConfig::ShowAutocalibrationButton(bool open)
{
    const bool available = m_dm.ReadAutocalState();
    if (open && available) {
        if (TabKCoefficienti && TabKCoefficienti->CheckColor)
            TabKCoefficienti->CheckColor->setChecked(false);
        PlaceBelowLastPageButton(ButtonAutocalibrazione);
        // The button must be shown before the column is fitted, because FitPageButtonColumn passes
        // over hidden buttons.
        ButtonAutocalibrazione->show();
        FitPageButtonColumn();
        ButtonPageClick(ButtonAutocalibrazione);
    } else if (available && (int(m_dm.GetParamElement(217, 0)) & 1)) {
        PlaceBelowLastPageButton(ButtonAutocalibrazione);
        ButtonAutocalibrazione->show();
        FitPageButtonColumn();
    } else {
        ButtonAutocalibrazione->hide();
    }
    // The request counts for one showing, so it is cleared whichever branch ran.
    OpenAtAutocalibration = false;
}

void TFormConfig::PlaceBelowLastPageButton(TButtonImage *button)
{
    if (!button || !PanelButton)
        return;
    // The other buttons only: the button itself may still be shown from the
    // screen's last showing.
    int lowest = 0;
    // isHidden tells whether a button itself was hidden, while isVisible would also be false for
    // each button as long as the screen is not on display.
    for (TButtonImage *b : PanelButton->findChildren<TButtonImage *>(QString(), Qt::FindDirectChildrenOnly))
        if (b != button && !b->isHidden())
            lowest = std::max(lowest, b->y());
    // `lowest` is the top edge of the lowest other button: 305 at a zoom of 100 places this one at
    // 366. If no other is shown, it lands one step below the panel's top.
    button->move(button->x(), lowest + ScaledDesignPixels(kPageButtonStep));
}

void TFormConfig::FitPageButtonColumn()
{
    if (!PanelButton)
        return;
    std::vector<TButtonImage *> shown;
    for (TButtonImage *b : m_pageButtons)
        if (b && !b->isHidden())
            shown.push_back(b);
    // With fewer than two buttons there is nothing to pack, and the pitch below would divide by
    // zero.
    if (shown.size() < 2)
        return;
    // The list's order need not be the order on screen, so the buttons are sorted by position; the
    // first and last then bound the column.
    std::stable_sort(shown.begin(), shown.end(), [](const TButtonImage *a, const TButtonImage *b) { return a->y() < b->y(); });
    // bottom() is the last pixel row inside the button, so a value below the panel's height means
    // the column fits and stays untouched.
    if (shown.back()->geometry().bottom() < PanelButton->height())
        return;
    const int columnBottom = PanelButton->height() - ScaledDesignPixels(2);
    // A button's geometry is kept only the first time. A second fit before RestorePageButtonColumn
    // would otherwise save the packed place as the one to return to.
    for (TButtonImage *b : shown)
        if (std::none_of(m_unpackedPageButtons.begin(), m_unpackedPageButtons.end(),
                         [b](const auto &kept) { return kept.first == b; }))
            m_unpackedPageButtons.emplace_back(b, b->geometry());
    const int first = shown.front()->y();
    const int height = shown.front()->height();
    const int gap = ScaledDesignPixels(2);
    // Spreads the tops evenly so that the last button ends above the bottom margin. With
    // columnBottom 598, first 10, height 56 and twelve buttons, the pitch is 532 / 11 = 48 and the
    // buttons shrink to 46, leaving a gap of 2; the last one ends at 584.
    const int pitch = (columnBottom - first - height) / int(shown.size() - 1);
    const int lower = std::max(1, std::min(height, pitch - gap));
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(shown[i]->x(), first + int(i) * pitch, shown[i]->width(), lower);
}

void TFormConfig::RestorePageButtonColumn()
{
    for (const auto &[b, geometry] : m_unpackedPageButtons)
        if (b)
            b->setGeometry(geometry);
    // Emptied so that the next fit saves the geometry afresh.
    m_unpackedPageButtons.clear();
}

void TFormConfig::ComputeInterpolationArrows()
{
    TTabAutocalibrazione *a = TabAutocalibrazione;
    if (!a)
        return;
    QevDrawGrid *g = a->DrawGridPetrolNum;
    const int rpmThreshold = int(m_dm.GetParamElement(218, 1));
    const int mapThreshold = int(m_dm.GetParamElement(218, 2));
    std::vector<int> rpm;
    // One breakpoint fewer than the grid has columns is read, and likewise for the rows.
    for (int c = 0; c + 1 < g->ColCount(); ++c)
        rpm.push_back(m_dm.GetRifGiriK(c));
    std::vector<double> rows;
    for (int r = 0; r + 1 < g->RowCount(); ++r)
        rows.push_back(m_dm.GetPetrolMapRowRef(r));
    // These two members are what the arrows, IsZoneComplete and LayoutOverlayPanels work from, so
    // this method has to run again when the breakpoints or the thresholds change.
    InterpolationColumn = autocal::InterpolationColumn(rpm, g->ColCount(), rpmThreshold);
    InterpolationRows = autocal::InterpolationRows(rows, g->RowCount(), mapThreshold);
    PlaceInterpolationArrows();
}

void TFormConfig::PlaceInterpolationArrows()
{
    TTabAutocalibrazione *a = TabAutocalibrazione;
    if (!a)
        return;
    const QevDrawGrid *g = a->DrawGridPetrolNum;
    const TGridCells cells = gridCells(g);
    const int half = a->FrecciaVert->width() / 2;
    // Taking off half the arrow's width centres it on the cell's left edge: column 5 with cells of
    // 23, an origin of 40 and an arrow 16 wide gives 115 + 40 - 8 = 147. Its lower edge touches
    // the grid's top.
    a->FrecciaVert->move(cells.w * InterpolationColumn + cells.left - half, g->y() - a->FrecciaVert->height());
    const std::pair<QLabel *, QLabel *> arrows[] = {{a->FrecciaOrizzSx1, a->FrecciaOrizzDx1},
                                                    {a->FrecciaOrizzSx2, a->FrecciaOrizzDx2}};
    for (size_t i = 0; i < 2; ++i) {
        const int top = cells.h * InterpolationRows[i] + cells.top - half;
        arrows[i].first->move(g->x() - arrows[i].first->width(), top);
        arrows[i].second->move(g->x() + g->width(), top);
    }
    for (QLabel *l : {a->FrecciaVert, a->FrecciaOrizzSx1, a->FrecciaOrizzSx2, a->FrecciaOrizzDx1, a->FrecciaOrizzDx2})
        l->update();
}

bool TFormConfig::IsZoneComplete(int row, int col) const
{
    // ZoneOf takes the column first, the reverse of this method's parameters. The zone then
    // indexes both the counts and their thresholds, as in FillOverlayPanels.
    const int zone = autocal::ZoneOf(col, row, InterpolationColumn, InterpolationRows);
    return autocal::ZoneComplete(AutocalStatus[size_t(zone)], int(m_dm.GetParamElement(233, zone)),
                                 pagehandlers::EcuConnected(m_dm));
}

// Needs the interpolation column and rows to be current, and has to be repeated after the grid is
// moved or resized.
void TFormConfig::LayoutOverlayPanels()
{
    TTabAutocalibrazione *a = TabAutocalibrazione;
    if (!a)
        return;
    const QevDrawGrid *g = a->DrawGridPetrolNum;
    const TGridCells cells = gridCells(g);
    for (int zone = 0; zone < 6; ++zone) {
        const autocal::TOverlayGeometry geo =
            autocal::OverlayGeometry(zone, cells.left, cells.top, cells.w, cells.h, g->ColCount(), g->RowCount(),
                                     InterpolationColumn, InterpolationRows);
        a->PanelOverOut[size_t(zone)]->setGeometry(geo.outer);
        a->PanelOverIn[size_t(zone)]->setGeometry(geo.inner);
    }
}

void TFormConfig::ShowOverlayPanels(bool visible)
{
    for (TPanelImage *p : OverlayPanels) {
        if (!p)
            continue;
        p->setVisible(visible);
        // Raised so that the panels lie above their siblings, the grid included if it shares their
        // parent.
        if (visible)
            p->raise();
    }
}

void TFormConfig::FillOverlayPanels()
{
    TTabAutocalibrazione *a = TabAutocalibrazione;
    if (!a)
        return;
    const bool connected = pagehandlers::EcuConnected(m_dm);
    for (size_t i = 0; i < 6; ++i) {
        const int count = AutocalStatus[i];
        const int threshold = int(m_dm.GetParamElement(233, int(i)));
        const bool complete = autocal::ZoneComplete(count, threshold, connected);
        a->PanelOverOut[i]->SetColor(Qt::white);
        TPanelImage *inner = a->PanelOverIn[i];
        inner->SetColor(pagekit::colour(complete ? InterfaceColour : kOverlayGrey));
        QLabel *l = a->LabelOverlay[i];
        QFont font = l->font();
        font.setPixelSize(ScaledDesignPixels(kOverlayTextPixels));
        font.setBold(true);
        l->setFont(font);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, complete ? QColor(Qt::white) : QColor(0x40, 0x40, 0x40));
        l->setPalette(pal);
        l->setAlignment(Qt::AlignCenter);
        // The label takes the inner panel's present size, so LayoutOverlayPanels has to run before
        // this method.
        l->setGeometry(0, 0, inner->width(), inner->height());
        l->setText(autocal::OverlayText(count, threshold, connected));
        l->show();
    }
}

void TFormConfig::OpenAutocalibration()
{
    // Without a handler set, the call does nothing.
    if (OnOpenAutocalibration)
        OnOpenAutocalibration();
}
