/*
 * Reads a typed quantity; "-5" gives -5, so callers check the range.
 */
#include "core/jobs/order_quantity.h"

long long orderQuantityFromText(const QString& text)
{
    bool ok = false;
    const long long quantity = text.trimmed().toLongLong(&ok, 10);
    return ok ? quantity : 0;
}
