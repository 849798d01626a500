#include "ui/toolkit/style_picture_cache.h"

#include <QPixmapCache>

void turnStylePictureCacheOff()
{
    // No picture fits in no room, so none is kept and no name is either.
    QPixmapCache::setCacheLimit(0);
}
