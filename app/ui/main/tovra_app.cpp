/*
 * Assembles the root window: theme and locale first, then the application-wide helpers, then the
 * navigator with the home page as its root. The navigator is also published globally for as long
 * as this window lives.
 */
#include "ui/main/tovra_app.h"

#include "core/base/app_identity.h"
#include "core/base/fire_and_forget.h"
#include "core/exception/order_ng_ledger.h"
#include "ui/main/home_page.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/scroll_keeper.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/toolkit_locale.h"
#include "ui/toolkit/wheel_focus_guard.h"

#include <QApplication>
#include <QVBoxLayout>

void setTovraApplicationIdentity()
{
    QApplication::setOrganizationName(AppIdentity::organization());
    QApplication::setApplicationName(AppIdentity::product());
    QApplication::setApplicationVersion(AppIdentity::version());
}

TovraApp::TovraApp(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tovraApp"));
    setWindowTitle(AppIdentity::product());
    // Without a QApplication instance the cast gives null and theme and locale are skipped.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        applyTovraTheme(*application);
        installToolkitLocale(*application);
    }
    // Read back while the home page starts; the sign-in waits for it.
    fireAndForget(OrderNgLedger::instance().restored());
    installWheelFocusGuard();
    installScrollKeeper();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _navigator = new Navigator(this);
    layout->addWidget(_navigator);
    // Published before the home page is constructed, so code started by its constructor already
    // finds the navigator.
    setAppNavigator(_navigator);
    _navigator->setRoot(new HomePage());
}

TovraApp::~TovraApp()
{
    // Runs before QWidget's destructor deletes the navigator, so the global pointer never dangles.
    // A navigator registered by someone else in the meantime is left alone.
    if (appNavigator() == _navigator) {
        setAppNavigator(nullptr);
    }
}
