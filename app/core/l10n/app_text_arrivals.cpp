/*
 * Holds the process's single signal source, created on first use.
 */
#include "core/l10n/app_text_arrivals.h"

AppTextArrivals& AppTextArrivals::instance()
{
    static AppTextArrivals arrivals;
    return arrivals;
}
