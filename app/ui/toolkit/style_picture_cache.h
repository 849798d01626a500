#pragma once

// The style's picture cache stays off. Qt's cache keeps the name of every picture it ever held,
// also of those it has dropped, and the style names its pictures by size, so scroll bars and
// buttons of ever new sizes grew the client's heap by about 45 KB a round of the screens, all
// day; the cache itself held 10 MB. Drawing those parts afresh costs a few milliseconds per
// screen at most.
void turnStylePictureCacheOff();
