/*
 * Keeps a set of the QObjects alive in the process and sorts it by class on request. Qt calls the
 * two hook functions as an object is constructed or destroyed; they add to or erase from one set
 * shared by all threads under a mutex, then call whatever hook was there before. Objects made
 * before the hooks went in are not in the set, so installing has to come first.
 */
#include "support_ui/live_objects.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <mutex>
#include <unordered_set>

// Qt's hook table (QtCore/private/qhooks_p.h, not installed with the public headers): slot 1 is
// the table's size, 3 and 4 the callbacks on an object's construction and destruction.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

constexpr int kHookDataSize = 1;
constexpr int kAddQObjectHook = 3;
constexpr int kRemoveQObjectHook = 4;

using ObjectHook = void (*)(QObject*);

// The previous hooks are written once, before Qt's table points here; the mutex guards only the
// set.
struct LiveSet {
    std::mutex mutex;
    std::unordered_set<QObject*> objects;
    ObjectHook previousAdd = nullptr;
    ObjectHook previousRemove = nullptr;
};

LiveSet& liveSet()
{
    // Never destroyed: objects are still destroyed after main returns.
    static auto* set = new LiveSet;
    return *set;
}

void noteAdded(QObject* object)
{
    LiveSet& set = liveSet();
    {
        std::lock_guard lock(set.mutex);
        set.objects.insert(object);
    }
    // Called after the lock is released: a chained hook that creates a QObject comes back into
    // this function, and the mutex is not recursive.
    if (set.previousAdd) {
        set.previousAdd(object);
    }
}

void noteRemoved(QObject* object)
{
    LiveSet& set = liveSet();
    {
        std::lock_guard lock(set.mutex);
        // An object older than the hooks is not in the set; erasing it does nothing.
        set.objects.erase(object);
    }
    if (set.previousRemove) {
        set.previousRemove(object);
    }
}

bool inQtPool(const QObject* object, const QByteArray& className)
{
    static const QList<QByteArray> pooled{"QNativeSocketEngine",
                                          "QSocketNotifier",
                                          "QTcpSocket",
                                          "QSslSocket",
                                          "QHttpNetworkConnection",
                                          "QHttpNetworkConnectionChannel",
                                          "QNetworkAccessCachedHttpConnection",
                                          "QHttpProtocolHandler"};
    if (pooled.contains(className) || object->inherits("QGesture")) {
        return true;
    }
    // A worker thread's font cache, one for each thread that has drawn text.
    return className == "QObject" && !object->parent() && object->thread() != QCoreApplication::instance()->thread();
}

QByteArray classKey(const QObject* object, const QByteArray& className)
{
    if (className != "QObject") {
        return className;
    }
    const QObject* parent = object->parent();
    // A plain QObject says little by its class, so one owned by a QTimer is counted as "QObject in
    // QTimer".
    return parent ? "QObject in " + QByteArray(parent->metaObject()->className()) : className;
}

} // namespace

bool LiveObjects::install()
{
    // The static runs this once. A second run would save our own hooks as the previous ones, and
    // each would then call itself without end.
    static const bool installed = [] {
        // Slot 4 must exist: a table of size 4 ends at slot 3 and is refused, size 5 is the
        // smallest accepted.
        if (qtHookData[kHookDataSize] <= quintptr(kRemoveQObjectHook)) {
            return false;
        }
        LiveSet& set = liveSet();
        set.previousAdd = reinterpret_cast<ObjectHook>(qtHookData[kAddQObjectHook]);
        set.previousRemove = reinterpret_cast<ObjectHook>(qtHookData[kRemoveQObjectHook]);
        qtHookData[kAddQObjectHook] = reinterpret_cast<quintptr>(&noteAdded);
        qtHookData[kRemoveQObjectHook] = reinterpret_cast<quintptr>(&noteRemoved);
        return true;
    }();
    return installed;
}

LiveObjects::Census LiveObjects::census()
{
    Census census;
    LiveSet& set = liveSet();
    // Held while the classes are read: an object being destroyed meanwhile waits in its hook,
    // its QObject part still whole.
    std::lock_guard lock(set.mutex);
    for (QObject* object : set.objects) {
        const QByteArray name(object->metaObject()->className());
        // A pooled object raises `pooled` alone; any other may raise several counts, as a QTimer
        // does `objects` and `timers`.
        if (inQtPool(object, name)) {
            ++census.pooled;
            continue;
        }
        ++census.byClass[classKey(object, name)];
        ++census.objects;
        if (object->isWidgetType()) {
            ++census.widgets;
            if (name.endsWith("Page")) {
                ++census.pages;
            }
        }
        if (object->inherits("QTimer") || name == "QSingleShotTimer") {
            ++census.timers;
        }
        if (object->inherits("QNetworkReply")) {
            ++census.replies;
        }
    }
    return census;
}
