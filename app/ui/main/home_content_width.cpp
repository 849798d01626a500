/*
 * Turns the scrolling area's width into the column's: 1000 leaves 968 inside the margins, which
 * gives 891.
 */
#include "ui/main/home_content_width.h"

#include <QtGlobal>

int homeContentWidth(int layoutWidth)
{
    const double available = layoutWidth - 32;
    if (available <= 0) {
        return 0;
    }
    if (available < 600) {
        return int(available);
    }
    if (available < 900) {
        return qRound(available * 0.9);
    }
    return qRound(qMin(available * 0.92, 1400.0));
}
