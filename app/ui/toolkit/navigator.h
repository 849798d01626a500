#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

struct RouteWait;

// A page that may refuse to be popped (unsaved input, a request in flight).
class PopGuard {
public:
    virtual ~PopGuard() = default;
    virtual QCoro::Task<bool> mayPop() = 0;
};

// What an awaited push completes with when its navigator ends (the window closes, a test's
// scene goes) before the awaiting code has run: whatever the page was popped with is dropped,
// and the awaiting code, its pages gone, only ends.
struct NavigatorGone {};
Q_DECLARE_METATYPE(NavigatorGone)

bool navigatorGone(const QVariant& popResult);

// A stack of pages with named routes. Each push can be awaited for the result the page
// is popped with. Pages find their navigator with Navigator::of(widget); a page that has left the
// stack finds none, so what it still finishes (a late reply) moves no one's screen.
class Navigator : public QWidget {
    Q_OBJECT
public:
    struct RouteInfo {
        QString name;
        QWidget* page = nullptr;
        bool isFirst = false;
    };

    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    static Navigator* of(const QWidget* widget);

    // Pushes a page (the navigator takes it) and completes with the value it was popped with.
    QCoro::Task<QVariant> push(QWidget* page, QString name = {});
    // Pushes without awaiting the result.
    void pushDetached(QWidget* page, const QString& name = {});
    // Replaces the top route with a page that nobody awaits; whoever awaited the replaced
    // push completes with an empty result. Back from the new page leads where back from the
    // replaced one would have.
    void replaceTop(QWidget* page, const QString& name = {});
    // Replaces the whole stack with one page (the first route).
    void setRoot(QWidget* page, const QString& name = {});

    bool canPop() const;
    // Pops the top page unless it refuses; true when it was popped.
    QCoro::Task<bool> maybePop(QVariant result = {});
    // Pops the top page without asking it.
    void pop(QVariant result = {});
    // Pops until the predicate holds for the top route; never pops the first route.
    void popUntil(const std::function<bool(const RouteInfo&)>& predicate);

    // Ends every route now, as the navigator's destruction does: the pages are deleted, whoever
    // awaits a push completes with NavigatorGone before this returns, and what is pushed from
    // then on is deleted at once (an awaited push completes with NavigatorGone too).
    void endRoutes();
    bool ended() const { return _ended; }

    int depth() const { return int(_routes.size()); }
    QWidget* topPage() const;
    QString topName() const;
    QList<RouteInfo> routes() const;

    // Transitions: 150 ms in, 140 ms out. Tests may switch them off.
    static void setAnimationsEnabled(bool enabled);
    static constexpr int kForwardMs = 150;
    static constexpr int kReverseMs = 140;

signals:
    void topChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Route {
        QPointer<QWidget> page;
        QString name;
        // Null for a route nobody awaits.
        std::shared_ptr<RouteWait> wait;
    };

    void _show(QWidget* page, bool animated);
    void _removeTop(const QVariant& result, bool animated);
    // Hides a page that has left the stack; it is deleted on the next turn of the event loop.
    void _letGo(QWidget* page);
    bool _hasLetGo(const QWidget* page) const;
    // Answers whoever awaits the route's push, once.
    void _finishWait(const Route& route, const QVariant& result);
    void _animateIn(QWidget* page);
    void _animateOut(QWidget* page);
    void _resumeWaits();

    // True once the routes have ended: nothing is pushed any more.
    bool _ended = false;
    std::vector<Route> _routes;
    // Popped routes whose awaiting coroutine is resumed on the next turn of the event loop, or
    // with NavigatorGone when the routes end first.
    std::vector<std::shared_ptr<RouteWait>> _finishedWaits;
    // Pages off the stack but not yet deleted.
    std::vector<QPointer<QWidget>> _letGoPages;
};

// The one process-wide navigator of the application window.
Navigator* appNavigator();
void setAppNavigator(Navigator* navigator);
