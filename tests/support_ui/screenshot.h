#pragma once

class QString;
class QWidget;

// Draws the widget offscreen into the artifacts folder, for a person to look at.
void saveScreenshot(QWidget& widget, const QString& fileName);
