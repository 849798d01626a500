#pragma once

class QString;
class QWidget;

// Draws the widget offscreen into the artifacts folder, for a person to look at.
void saveScreenshot(QWidget& widget, const QString& fileName);
// Draws the window with the dialog open over it where it stands, as the user sees the two.
void saveScreenshotWithDialog(QWidget& window, QWidget& dialog, const QString& fileName);
