#pragma once

#include <QFont>

// The base font at a pixel size, bold or not.
QFont fontOf(const QFont& base, int pixelSize, bool bold);
