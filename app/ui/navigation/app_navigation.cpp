/*
 * Moves between screens through the navigator around a given widget, and supplies the app bar with
 * its back button. The functions look the navigator up at the time of the call and change no
 * screen when there is none, as for a screen that has already left. Those that open a page take
 * charge of it in either case. The bar looks its navigator up when it is shown, and from then on
 * follows topChanged to show or hide the back button.
 */
#include "ui/navigation/app_navigation.h"

#include "core/base/fire_and_forget.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/plain_text_label.h"
#include "ui/toolkit/snack_bar.h"
#include "ui/toolkit/toolkit_locale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

// The navigator of a screen's widget; a navigator stands for itself.
Navigator* navigatorOf(const QWidget* context)
{
    if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(context))) {
        return navigator;
    }
    return context ? Navigator::of(context) : nullptr;
}

} // namespace

QCoro::Task<QVariant> appPageRoute(QWidget* context, QWidget* page, QString routeName)
{
    Navigator* navigator = navigatorOf(context);
    if (!navigator) {
        // The page was handed over, so it is deleted here rather than leaked, and the caller must
        // not use it after the call. The empty result reads as "no change" in pageDataChanged().
        delete page;
        co_return QVariant();
    }
    co_return co_await navigator->push(page, routeName);
}

void appPageRouteDetached(QWidget* context, QWidget* page, const QString& routeName)
{
    Navigator* navigator = navigatorOf(context);
    if (!navigator) {
        delete page;
        return;
    }
    navigator->pushDetached(page, routeName);
}

void appPageReplace(QWidget* context, QWidget* page, const QString& routeName)
{
    Navigator* navigator = navigatorOf(context);
    if (!navigator) {
        delete page;
        return;
    }
    navigator->replaceTop(page, routeName);
}

bool canSafePop(const QWidget* context)
{
    const Navigator* navigator = navigatorOf(context);
    return navigator && navigator->canPop();
}

bool popPage(QWidget* page, const QVariant& result)
{
    Navigator* navigator = Navigator::of(page);
    // A page with another on top of it must not pop, or the one above would close in its place.
    // False tells the caller that nothing was closed.
    if (!navigator || navigator->topPage() != page || !navigator->canPop()) {
        return false;
    }
    navigator->pop(result);
    return true;
}

QCoro::Task<void> safeBack(QWidget* context)
{
    QPointer<Navigator> navigator = navigatorOf(context);
    if (navigator && navigator->canPop()) {
        co_await navigator->maybePop();
    }
}

QCoro::Task<void> safeBackOrModuleHome(QWidget* context, QString moduleHomeRoute)
{
    // Tried in order: one step back, then the named module home, then the system home when no name
    // was given.
    if (canSafePop(context)) {
        co_await safeBack(context);
    } else if (!moduleHomeRoute.isEmpty()) {
        popToNamedModuleHome(context, moduleHomeRoute);
    } else {
        popToSystemHome(context);
    }
}

void popToNamedModuleHome(QWidget* context, const QString& routeName, SnackBar::Words message)
{
    Navigator* navigator = navigatorOf(context);
    // A screen that has left goes nowhere and says nothing: the user is elsewhere.
    if (!navigator) {
        return;
    }
    // An empty name matches no route: unnamed routes are not module homes.
    navigator->popUntil(
        [&routeName](const Navigator::RouteInfo& route) { return !routeName.isEmpty() && route.name == routeName; });
    // The words are asked here just to see whether there is anything to say; the function itself
    // is passed on to the snack bar.
    if (!message || message().isEmpty()) {
        return;
    }
    // Shown once the module home is drawn on top, over the application's navigator.
    QTimer::singleShot(0, [message] {
        // Looked up afresh, since `context` may have been destroyed with the popped screens.
        if (Navigator* navigator = appNavigator()) {
            SnackBar::show(navigator, message);
        }
    });
}

void popToSystemHome(QWidget* context)
{
    if (Navigator* navigator = navigatorOf(context)) {
        // The test accepts no route, so the pops do not stop at a module home on the way.
        navigator->popUntil([](const Navigator::RouteInfo&) { return false; });
    }
}

bool pageDataChanged(const QVariant& popResult)
{
    // The type is checked before the value, as QVariant converts freely: the text "true" or the
    // number 1 gives false here, though toBool() would make both true.
    if (popResult.typeId() == QMetaType::Bool) {
        return popResult.toBool();
    }
    if (popResult.typeId() == QMetaType::QString) {
        return popResult.toString() == QLatin1String("deleted");
    }
    return false;
}

AppNavBar::AppNavBar(QWidget* context, QWidget* title, AppNavBarOptions options)
    : QWidget(context)
{
    setObjectName(QStringLiteral("appNavBar"));
    setMinimumHeight(56);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 12, 4);
    layout->setSpacing(8);

    _back = new QToolButton(this);
    _back->setObjectName(QStringLiteral("navBackButton"));
    _back->setIcon(toolkitIcon(ToolkitIcon::Back));
    _back->setIconSize(QSize(24, 24));
    _back->setAutoRaise(true);
    _back->setFixedSize(44, 44);
    _back->setToolTip(toolkitBackTooltip());
    _back->hide();
    connect(_back, &QToolButton::clicked, this, &AppNavBar::backPressed);
    // With another step the bar connects nothing itself, and its owner has to answer backPressed.
    if (options.backStep == NavStep::standard) {
        connect(this, &AppNavBar::backPressed, this, [this] { fireAndForget(safeBack(this)); });
    }
    layout->addWidget(_back);

    title->setParent(this);
    if (options.centerTitle) {
        layout->addStretch(1);
        layout->addWidget(title);
        layout->addStretch(1);
    } else {
        layout->addWidget(title, 1);
    }
    for (QWidget* action : options.actions) {
        layout->addWidget(action);
    }
}

void AppNavBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Settled at show time and before the button, because a bar can be built before its page is
    // pushed and has no navigator until then.
    _followNavigator();
    _updateBackButton();
}

void AppNavBar::_followNavigator()
{
    Navigator* navigator = navigatorOf(this);
    if (navigator == _navigator) {
        return;
    }
    // Without this, a bar moved to another navigator would still react to the old one's changes.
    if (_navigator) {
        disconnect(_navigator, nullptr, this, nullptr);
    }
    _navigator = navigator;
    if (_navigator) {
        connect(_navigator, &Navigator::topChanged, this, &AppNavBar::_updateBackButton);
    }
}

void AppNavBar::_updateBackButton()
{
    _back->setVisible(canSafePop(this));
}

PlainTextLabel* AppNavBar::titleLabel() const
{
    // Found by the name that appNavBar() gives the label it makes from a text; null for a title
    // widget that does not carry it.
    return findChild<PlainTextLabel*>(QStringLiteral("navTitle"));
}

AppNavBar* appNavBar(QWidget* context, const QString& title, AppNavBarOptions options)
{
    PlainTextLabel* label = plainTextLabel(nullptr, 20, QFont::Medium);
    label->setWordWrap(false);
    label->setText(title);
    label->setObjectName(QStringLiteral("navTitle"));
    return appNavBar(context, label, std::move(options));
}

AppNavBar* appNavBar(QWidget* context, QWidget* title, AppNavBarOptions options)
{
    return new AppNavBar(context, title, std::move(options));
}
