/*
 * Sets the application's identity and builds the main window: theme and locale go in first, then a
 * navigator that fills the window and is published through setAppNavigator before the home page
 * becomes its root.
 */
#include "main/tovra_app.h"

#include "base/app_identity.h"
#include "main/home_page.h"
#include "toolkit/navigator.h"
#include "toolkit/theme.h"
#include "toolkit/toolkit_locale.h"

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
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        applyTovraTheme(*application);
        installToolkitLocale(*application);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _navigator = new Navigator(this);
    layout->addWidget(_navigator);
    setAppNavigator(_navigator);
    _navigator->setRoot(new HomePage());
}

TovraApp::~TovraApp()
{
    // Another navigator may have been published since, so only this window's own is withdrawn;
    // otherwise appNavigator() would keep pointing at a child about to be deleted.
    if (appNavigator() == _navigator) {
        setAppNavigator(nullptr);
    }
}
