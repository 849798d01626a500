/*
 * Supplies the measures of the category tile grid and the rule that turns a width into a column
 * count.
 */
#include "ui/jobs/records_tile_layout.h"

#include "ui/toolkit/tile_grid_layout.h"

namespace {
// Both limits are inclusive: 1100 gives three columns, 1099 and 600 give two, 599 gives one.
constexpr int kThreeColumnsFrom = 1100;
constexpr int kRecordsTwoColumnsFrom = 600;
} // namespace

TileGridLayout* newRecordsTileLayout(QWidget* parent)
{
    const TileGridMetrics metrics{.tileHeight = 128, .columnSpacing = 12, .rowSpacing = 8, .stackSpacing = 12};
    return new TileGridLayout(
        metrics, [](int width) { return width >= kThreeColumnsFrom     ? 3
                                     : width >= kRecordsTwoColumnsFrom ? 2
                                                                       : 1; },
        parent);
}
