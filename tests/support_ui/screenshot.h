#pragma once

#include "support/artifacts.h"

#include <QWidget>

inline void saveScreenshot(QWidget& widget, const QString& fileName)
{
    widget.grab().save(artifactPath(fileName));
}
