/*
 * Sets the application-wide window icon from the Qt resources.
 */
#include "window_icon.h"

#include <QApplication>
#include <QIcon>

void applyTovraWindowIcon()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/branding/app_icon.png")));
}
