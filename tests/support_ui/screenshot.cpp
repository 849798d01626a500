#include "support_ui/screenshot.h"

#include "support/artifacts.h"

#include <QPixmap>
#include <QWidget>

void saveScreenshot(QWidget& widget, const QString& fileName)
{
    widget.grab().save(artifactPath(fileName));
}
