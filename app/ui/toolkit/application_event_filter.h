#pragma once

#include <QCoreApplication>
#include <QPointer>

// Puts one `Filter` (a QObject watching every event through its eventFilter) on the application,
// owned by it. Later calls, and calls before the application exists, change nothing.
template <class Filter>
void installApplicationEventFilterOnce()
{
    static QPointer<Filter> installed;
    QCoreApplication* application = QCoreApplication::instance();
    if (installed || !application) {
        return;
    }
    installed = new Filter(application);
    application->installEventFilter(installed);
}
