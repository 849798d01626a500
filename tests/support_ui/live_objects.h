#pragma once

#include <QByteArray>
#include <QHash>

// Every QObject alive in the process, counted through Qt's object hooks (the ones debuggers
// use): each construction and destruction is noted, so an object nobody holds any more is
// still found. Installed once, before the application, and chained to a hook already there.
class LiveObjects {
public:
    // Installs the hooks; later calls do nothing. False when this Qt has no object hooks.
    static bool install();

    // What is alive now, by kind. Objects whose lifetime Qt's own pools govern are counted apart:
    // the sockets of the HTTP connection cache, kept open between requests until the server
    // closes them, the gestures the gesture manager deletes on a later event, and the font cache
    // of each worker thread.
    struct Census {
        int objects = 0; // outside Qt's pools
        int pooled = 0;
        int widgets = 0;
        int timers = 0;                 // QTimer objects and the single-shot timers of QTimer::singleShot
        int replies = 0;                // network replies
        int pages = 0;                  // widgets whose class is a screen ("…Page")
        QHash<QByteArray, int> byClass; // outside Qt's pools; a plain QObject is named with its parent's class
    };
    // Only while the other threads are idle: the classes of their objects are read too.
    static Census census();
};
