#include "ui/jobs/erp_home_menu_layout.h"

#include "ui/jobs/erp_menu_button.h"
#include "ui/toolkit/tile_grid_layout.h"

namespace {
constexpr int kTwoColumnsFrom = 600;
constexpr int kGap = 12;
} // namespace

TileGridLayout* newErpHomeMenuLayout(QWidget* parent)
{
    const TileGridMetrics metrics{.tileHeight = ErpMenuButton::kHeight,
                                  .columnSpacing = kGap,
                                  .rowSpacing = kGap,
                                  .stackSpacing = kGap,
                                  .stackSpacingAfterLast = true};
    return new TileGridLayout(
        metrics, [](int width) { return width >= kTwoColumnsFrom ? 2 : 1; }, parent);
}
