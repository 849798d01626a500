#pragma once

#include <QColor>

class QApplication;

// The application's look, derived from one blue seed colour.
inline constexpr QRgb kThemeSeedColor = 0xFF2196F3;

// The colours of the look by what they mean; widgets take theirs from here rather than
// writing colour values of their own. Stylesheets use name() of these.
namespace ThemeColor {
inline const QColor text{0x1A, 0x1C, 0x1E};
inline const QColor mutedText{0x75, 0x75, 0x75};
inline const QColor secondaryText{0x5F, 0x63, 0x68};
inline const QColor disabledText{0x9E, 0x9E, 0x9E};
inline const QColor fieldIcon{0x60, 0x7D, 0x8B};
inline const QColor chevron{0x61, 0x61, 0x61};
inline const QColor descriptionText{0x61, 0x61, 0x61};
inline const QColor disabledChevron{0xBD, 0xBD, 0xBD};
inline const QColor divider{0xCF, 0xD8, 0xDC};

inline const QColor cardFill{0xFF, 0xFF, 0xFF};
inline const QColor cardOutline{0xE0, 0xE0, 0xE0};
inline const QColor boxOutline{0xD6, 0xD6, 0xD6};
inline const QColor tileOutline{0xDA, 0xDE, 0xE3};
inline const QColor panelFill{0xF5, 0xF5, 0xF5};
inline const QColor disabledFill{0xB0, 0xBE, 0xC5};
inline const QColor buttonOutline{0x78, 0x90, 0x9C};
inline const QColor badgeFill{0xBB, 0xDE, 0xFB};
inline const QColor badgeText{0x0D, 0x47, 0xA1};
inline const QColor mutedBadgeFill{0xE0, 0xE0, 0xE0};

inline const QColor error{0xF4, 0x43, 0x36};
inline const QColor errorText{0xC6, 0x28, 0x28};
inline const QColor danger{0xCC, 0x00, 0x00};
inline const QColor warning{0xFF, 0x98, 0x00};
inline const QColor warningText{0xEF, 0x6C, 0x00};
inline const QColor warningFill{0xFF, 0xF3, 0xE0};
inline const QColor success{0x4C, 0xAF, 0x50};
inline const QColor successFill{0xE8, 0xF5, 0xE9};

// A scroll bar's handle is the dark part, on a pale groove; darker still under the pointer.
inline const QColor scrollGroove{0xEE, 0xEE, 0xEE};
inline const QColor scrollHandle{0xA8, 0xA8, 0xA8};
inline const QColor scrollHandleActive{0x75, 0x75, 0x75};

inline const QColor snackBarFill{0x32, 0x32, 0x32};
inline const QColor snackBarAction{0x90, 0xCA, 0xF9};
} // namespace ThemeColor

void applyTovraTheme(QApplication& application);
