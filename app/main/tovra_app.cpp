#include "main/tovra_app.h"

#include "main/home_page.h"
#include "toolkit/navigator.h"
#include "toolkit/theme.h"
#include "toolkit/toolkit_locale.h"

#include <QApplication>
#include <QVBoxLayout>

void setTovraApplicationIdentity()
{
    QApplication::setOrganizationName(QStringLiteral("Tovra企業社"));
    QApplication::setApplicationName(QStringLiteral("Tovra ERP"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0+43"));
}

TovraApp::TovraApp(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tovraApp"));
    setWindowTitle(QStringLiteral("Tovra ERP"));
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
    if (appNavigator() == _navigator) {
        setAppNavigator(nullptr);
    }
}
