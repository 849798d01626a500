/*
 * Grabs widgets into pictures and saves them under the artifacts path.
 */
#include "support_ui/screenshot.h"

#include "support/artifacts.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

void saveScreenshot(QWidget& widget, const QString& fileName)
{
    widget.grab().save(artifactPath(fileName));
}

void saveScreenshotWithDialog(QWidget& window, QWidget& dialog, const QString& fileName)
{
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    // Offset between the global corners: dialog at (300, 200), window at (100, 50), drawn at (200,
    // 150).
    painter.drawPixmap(dialog.mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()), dialog.grab());
    painter.end();
    picture.save(artifactPath(fileName));
}
