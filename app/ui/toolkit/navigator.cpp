#include "ui/toolkit/navigator.h"

#include "ui/toolkit/card_feed.h"
#include "ui/toolkit/click_sequence_guard.h"
#include "ui/toolkit/leaving_page_snapshot.h"
#include "ui/toolkit/page_fade_effect.h"

#include <QApplication>
#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QResizeEvent>

#include <algorithm>
#include <coroutine>
#include <optional>
#include <utility>

// The result of one awaited push and the coroutine waiting for it. The navigator resumes the
// coroutine itself instead of through a queued signal, whose delivery is dropped when its
// sender goes first and would leave the waiting coroutines suspended for good.
struct RouteWait {
    std::optional<QVariant> result;
    std::coroutine_handle<> waiter;
};

namespace {

// Holds no ownership: GCC 12 destroys a temporary built in a co_await expression twice.
struct RouteResult {
    RouteWait* wait;

    bool await_ready() const noexcept { return wait->result.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { wait->waiter = waiter; }
    QVariant await_resume() const { return *wait->result; }
};

bool gAnimations = true;
QPointer<Navigator> gAppNavigator;

// A route transition: `widget` slides between two positions while `fading` goes between two
// opacities (its "opacity" property). Not started; the caller connects to its end first.
QAbstractAnimation* fadeAndSlide(QWidget* widget, QObject* fading, int durationMs, std::pair<qreal, qreal> opacity,
                                 std::pair<QPoint, QPoint> position, QEasingCurve::Type slideCurve)
{
    fading->setProperty("opacity", opacity.first);
    auto* group = new QParallelAnimationGroup(widget);
    auto* fade = new QPropertyAnimation(fading, "opacity", group);
    fade->setDuration(durationMs);
    fade->setStartValue(opacity.first);
    fade->setEndValue(opacity.second);
    auto* slide = new QPropertyAnimation(widget, "pos", group);
    slide->setDuration(durationMs);
    slide->setStartValue(position.first);
    slide->setEndValue(position.second);
    slide->setEasingCurve(slideCurve);
    group->addAnimation(fade);
    group->addAnimation(slide);
    return group;
}
} // namespace

Navigator* appNavigator()
{
    return gAppNavigator.data();
}

void setAppNavigator(Navigator* navigator)
{
    gAppNavigator = navigator;
}

void Navigator::setAnimationsEnabled(bool enabled)
{
    gAnimations = enabled;
}

Navigator::Navigator(QWidget* parent)
    : QWidget(parent)
{
    // The click that changed the page acts once: the rest of a double click reaches nothing.
    installClickSequenceGuard();
    connect(this, &Navigator::topChanged, this, [] { endClickSequence(); });
}

Navigator::~Navigator()
{
    endRoutes();
}

bool navigatorGone(const QVariant& popResult)
{
    return popResult.metaType() == QMetaType::fromType<NavigatorGone>();
}

void Navigator::endRoutes()
{
    _ended = true;
    const std::vector<Route> routes = std::exchange(_routes, {});
    // The pages go first, so the coroutines awaiting their pushes find them gone when they resume.
    for (const Route& route : routes) {
        delete route.page.data();
        if (route.wait && !route.wait->result) {
            _finishedWaits.push_back(route.wait);
        }
    }
    // A page popped a moment ago answers nobody either: its opener is gone with the rest.
    for (const auto& wait : _finishedWaits) {
        wait->result = QVariant::fromValue(NavigatorGone{});
    }
    _resumeWaits();
}

Navigator* Navigator::of(const QWidget* widget)
{
    const QWidget* child = widget;
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; child = w, w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(w)) {
            return navigator->_hasLetGo(child) ? nullptr : navigator;
        }
    }
    return nullptr;
}

QCoro::Task<QVariant> Navigator::push(QWidget* page, QString name)
{
    if (_ended) {
        delete page;
        co_return QVariant::fromValue(NavigatorGone{});
    }
    auto wait = std::make_shared<RouteWait>();
    _routes.push_back(Route{page, name, wait});
    _show(page, true);
    emit topChanged();
    co_return co_await RouteResult{wait.get()};
}

void Navigator::pushDetached(QWidget* page, const QString& name)
{
    if (_ended) {
        delete page;
        return;
    }
    _routes.push_back(Route{page, name, nullptr});
    _show(page, true);
    emit topChanged();
}

void Navigator::replaceTop(QWidget* page, const QString& name)
{
    if (_ended) {
        delete page;
        return;
    }
    if (_routes.empty()) {
        setRoot(page, name);
        return;
    }
    const Route replaced = _routes.back();
    _routes.back() = Route{page, name, nullptr};
    _show(page, true);
    if (replaced.page) {
        _letGo(replaced.page);
    }
    emit topChanged();
    _finishWait(replaced, QVariant());
}

void Navigator::setRoot(QWidget* page, const QString& name)
{
    if (_ended) {
        delete page;
        return;
    }
    while (!_routes.empty()) {
        _removeTop(QVariant(), false);
    }
    _routes.push_back(Route{page, name, nullptr});
    _show(page, false);
    emit topChanged();
}

bool Navigator::canPop() const
{
    return _routes.size() > 1;
}

QCoro::Task<bool> Navigator::maybePop(QVariant result)
{
    if (!canPop()) {
        co_return false;
    }
    QPointer<Navigator> self(this);
    QPointer<QWidget> page = _routes.back().page;
    if (auto* guard = dynamic_cast<PopGuard*>(page.data())) {
        const bool allowed = co_await guard->mayPop();
        if (!allowed || !self || !page || topPage() != page) {
            co_return false;
        }
    }
    pop(result);
    co_return true;
}

void Navigator::pop(QVariant result)
{
    if (!canPop()) {
        return;
    }
    _removeTop(result, true);
    // Shown beneath the leaving page, which fades out on top of it.
    if (QWidget* top = topPage()) {
        top->show();
        top->setFocus();
    }
    emit topChanged();
}

void Navigator::popUntil(const std::function<bool(const RouteInfo&)>& predicate)
{
    bool popped = false;
    while (canPop()) {
        const Route& top = _routes.back();
        if (predicate(RouteInfo{top.name, top.page, false})) {
            break;
        }
        _removeTop(QVariant(), false);
        popped = true;
    }
    if (popped) {
        if (QWidget* top = topPage()) {
            top->show();
            top->raise();
        }
        emit topChanged();
    }
}

QWidget* Navigator::topPage() const
{
    return _routes.empty() ? nullptr : _routes.back().page.data();
}

QString Navigator::topName() const
{
    return _routes.empty() ? QString() : _routes.back().name;
}

QList<Navigator::RouteInfo> Navigator::routes() const
{
    QList<RouteInfo> out;
    for (size_t i = 0; i < _routes.size(); ++i) {
        out.append(RouteInfo{_routes[i].name, _routes[i].page, i == 0});
    }
    return out;
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (auto& route : _routes) {
        if (route.page) {
            route.page->setGeometry(rect());
        }
    }
}

void Navigator::_show(QWidget* page, bool animated)
{
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
    page->raise();
    page->setFocus();
    if (animated && gAnimations && _routes.size() > 1) {
        _animateIn(page);
    }
    // The pages below stay alive but out of sight; only the top one takes input.
    for (size_t i = 0; i + 1 < _routes.size(); ++i) {
        if (_routes[i].page && _routes[i].page != page) {
            _routes[i].page->hide();
        }
    }
}

void Navigator::_removeTop(const QVariant& result, bool animated)
{
    Route route = _routes.back();
    _routes.pop_back();
    if (route.page) {
        if (animated && gAnimations && !_routes.empty()) {
            _animateOut(route.page);
        }
        // Its long lists go first, and its focus: hiding a page that holds the focus looks for
        // the next field through every widget of the window.
        CardFeed::releaseWithin(route.page);
        if (QWidget* focused = QApplication::focusWidget(); focused && route.page->isAncestorOf(focused)) {
            focused->clearFocus();
        }
        _letGo(route.page);
    }
    _finishWait(route, result);
}

void Navigator::_letGo(QWidget* page)
{
    page->hide();
    page->deleteLater();
    std::erase_if(_letGoPages, [](const QPointer<QWidget>& gone) { return gone.isNull(); });
    _letGoPages.emplace_back(page);
}

bool Navigator::_hasLetGo(const QWidget* page) const
{
    return std::any_of(_letGoPages.begin(), _letGoPages.end(),
                       [page](const QPointer<QWidget>& left) { return left.data() == page; });
}

void Navigator::_finishWait(const Route& route, const QVariant& result)
{
    if (route.wait && !route.wait->result) {
        route.wait->result = result;
        _finishedWaits.push_back(route.wait);
        // The awaiting code runs after this change of the stack has finished.
        QMetaObject::invokeMethod(this, &Navigator::_resumeWaits, Qt::QueuedConnection);
    }
}

void Navigator::_resumeWaits()
{
    const auto finished = std::exchange(_finishedWaits, {});
    for (const auto& wait : finished) {
        if (const auto waiter = std::exchange(wait->waiter, {})) {
            waiter.resume();
        }
    }
}

void Navigator::_animateIn(QWidget* page)
{
    // The page fades in on the navigator's own background; the pages below are hidden.
    auto* effect = new PageFadeEffect(page, palette().brush(QPalette::Window));
    page->setGraphicsEffect(effect);
    QAbstractAnimation* transition = fadeAndSlide(
        page, effect, kForwardMs, {0.0, 1.0}, {QPoint(int(width() * 0.06), 0), QPoint(0, 0)}, QEasingCurve::OutCubic);
    QPointer<QWidget> guard(page);
    connect(transition, &QAbstractAnimation::finished, page, [guard] {
        if (guard) {
            guard->setGraphicsEffect(nullptr);
        }
    });
    transition->start(QAbstractAnimation::DeleteWhenStopped);
}

void Navigator::_animateOut(QWidget* page)
{
    // Its picture fades out in its place; the page itself goes at once.
    auto* snapshot = new LeavingPageSnapshot(page, this);
    // Played backwards: the ease-out curve read from its end.
    QAbstractAnimation* transition =
        fadeAndSlide(snapshot, snapshot, kReverseMs, {1.0, 0.0}, {QPoint(0, 0), QPoint(int(width() * 0.06), 0)},
                     QEasingCurve::InCubic);
    connect(transition, &QAbstractAnimation::finished, snapshot, &QObject::deleteLater);
    transition->start(QAbstractAnimation::DeleteWhenStopped);
}
