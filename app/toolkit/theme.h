#pragma once

#include <QColor>

class QApplication;

// The application's look, derived from one blue seed colour.
inline constexpr QRgb kThemeSeedColor = 0xFF2196F3;

void applyTovraTheme(QApplication& application);
