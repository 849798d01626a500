#pragma once

#include "ui/toolkit/navigator.h"
#include "ui/toolkit/snack_bar.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <QCoroTask>

class QToolButton;

// How every screen is pushed, left and closed. The application's one navigator (the global
// navigator key) is appNavigator(); code without a screen of its own reaches it there.
// `context` is any widget of the screen that acts, or a navigator itself.

// Pushes a page on the context's navigator under an optional route name and completes with
// the value the page is popped with. The transition is the navigator's. Without a navigator
// the page is deleted and the result is empty.
QCoro::Task<QVariant> appPageRoute(QWidget* context, QWidget* page, QString routeName = {});
// The same without waiting for the result.
void appPageRouteDetached(QWidget* context, QWidget* page, const QString& routeName = {});
// Replaces the context's top route with the page (a replacement, not a push): back from it
// leads below the replaced screen. Without a navigator the page is deleted.
void appPageReplace(QWidget* context, QWidget* page, const QString& routeName = {});

// A navigator encloses the context and can pop.
bool canSafePop(const QWidget* context);
// Pops `page` with the result when it is the top route; a page under another, or one that has
// left, pops nothing (a late step of its own must not take the user's screen). True when popped.
bool popPage(QWidget* page, const QVariant& result = {});
// Pops the top route if it lets itself be popped; nothing when nothing can be popped.
QCoro::Task<void> safeBack(QWidget* context);
// Back when possible; else to the named module home; else to the home page.
QCoro::Task<void> safeBackOrModuleHome(QWidget* context, QString moduleHomeRoute);
// Pops until the top route has that name or is the first route. A message that says something
// shows as a snack bar once the module home is on top.
void popToNamedModuleHome(QWidget* context, const QString& routeName, SnackBar::Words message = {});
// Pops until the home page, the first route, is on top.
void popToSystemHome(QWidget* context);

// A pop result that tells the opener to reload its list: true, or the text "deleted".
bool pageDataChanged(const QVariant& popResult);

// Who takes the step of a back or home button: the widget itself (safeBack, popping to the
// home), or the screen, which connects to the widget's signal for that button.
enum class NavStep { standard, screen };

struct AppNavBarOptions {
    QList<QWidget*> actions;
    bool centerTitle = false;
    NavStep backStep = NavStep::standard;
};

// The top bar of a screen: back button (only while its navigator can pop), title, actions.
class PlainTextLabel;

class AppNavBar : public QWidget {
    Q_OBJECT
public:
    AppNavBar(QWidget* context, QWidget* title, AppNavBarOptions options = {});

    QToolButton* backButton() const { return _back; }
    // The plain-text title of a bar made with a text title; null for a widget title.
    PlainTextLabel* titleLabel() const;

signals:
    void backPressed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _followNavigator();
    void _updateBackButton();

    QToolButton* _back = nullptr;
    QPointer<Navigator> _navigator;
};

// The bar as a child of `context` (the screen), with a plain-text title.
AppNavBar* appNavBar(QWidget* context, const QString& title, AppNavBarOptions options = {});
AppNavBar* appNavBar(QWidget* context, QWidget* title, AppNavBarOptions options = {});
