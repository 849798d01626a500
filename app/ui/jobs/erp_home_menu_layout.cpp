/*
 * Creates the grid layout of the ERP home's menu from fixed measures and a rule that picks the
 * column count by width.
 */
#include "ui/jobs/erp_home_menu_layout.h"

#include "ui/jobs/erp_menu_button.h"
#include "ui/toolkit/tile_grid_layout.h"

namespace {
constexpr int kMenuTwoColumnsFrom = 600;
constexpr int kMenuGap = 12;
} // namespace

TileGridLayout* newErpHomeMenuLayout(QWidget* parent)
{
    const TileGridMetrics metrics{.tileHeight = ErpMenuButton::kHeight,
                                  .columnSpacing = kMenuGap,
                                  .rowSpacing = kMenuGap,
                                  .stackSpacing = kMenuGap,
                                  .stackSpacingAfterLast = true};
    // A width of 599 gives one column, 600 gives two.
    return new TileGridLayout(
        metrics, [](int width) { return width >= kMenuTwoColumnsFrom ? 2 : 1; }, parent);
}
