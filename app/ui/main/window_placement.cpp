/*
 * Chooses a screen, sizes and positions the main window on it, and delays its appearance until it
 * has been painted. Placement creates the native window without showing it; the reveal then shows
 * it at zero opacity and waits for a paint event through an application-wide filter.
 */
#include "ui/main/window_placement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <limits>

namespace {

constexpr QPoint kWindowOrigin(10, 10);
constexpr QSize kWindowSize(1280, 720);

// Zero when the point lies inside. For the point (10, 10), a screen of 1920 x 1080 at the origin
// gives 0, and one whose left edge is at 1920 gives 1910 * 1910 = 3648100.
qint64 squaredDistance(const QRect& rect, QPoint point)
{
    const qint64 dx = point.x() < rect.left() ? rect.left() - point.x()
        : point.x() > rect.right()            ? point.x() - rect.right()
                                              : 0;
    const qint64 dy = point.y() < rect.top() ? rect.top() - point.y()
        : point.y() > rect.bottom()          ? point.y() - rect.bottom()
                                             : 0;
    return dx * dx + dy * dy;
}

// Reveals the window after the paint pass that drew its first frame has been handled. Any of
// its widgets may be the one painted: a window covered by opaque children never paints itself.
class FirstFrameReveal : public QObject {
public:
    explicit FirstFrameReveal(QWidget* window)
        : QObject(window)
        , _window(window)
    {
        // Installed on the application, because a filter on the window alone would not see the
        // paint events of its children.
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == _window) {
            QCoreApplication::instance()->removeEventFilter(this);
            // The zero timer fires once control is back in the event loop, after this paint. With
            // the window as context, the call is dropped if the window is destroyed first.
            QTimer::singleShot(0, _window, [window = _window] { window->setWindowOpacity(1.0); });
            // Deferred, since this object's own eventFilter is still running.
            deleteLater();
        }
        return false;
    }

private:
    QWidget* _window;
};

} // namespace

int nearestScreenIndex(const QList<QRect>& screenGeometries, QPoint point)
{
    int best = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < screenGeometries.size(); ++i) {
        const qint64 distance = squaredDistance(screenGeometries[i], point);
        // Strictly less, so on a tie, such as mirrored screens, the lower index wins.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void placeMainWindow(QWidget& window)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> geometries;
    for (QScreen* screen : screens) {
        geometries.append(screen->geometry());
    }
    const int index = nearestScreenIndex(geometries, kWindowOrigin);
    if (index >= 0) {
        window.setScreen(screens[index]);
    }
    // Called for its side effect: it forces the native window into being, without which
    // windowHandle() may be null and the frame unknown.
    window.winId();
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    // resize() sets the size without the frame, while move() positions the frame. With margins of
    // 8 left, right and bottom and 31 on top, the content becomes 1264 x 681.
    window.resize(kWindowSize.shrunkBy(frame));
    window.move(kWindowOrigin);
}

void showAfterFirstFrame(QWidget& window)
{
    window.setWindowOpacity(0.0);
    // Must be in place before show(), or the first paint could be missed and the window would stay
    // transparent. The window owns it as its child.
    new FirstFrameReveal(&window);
    window.show();
}
