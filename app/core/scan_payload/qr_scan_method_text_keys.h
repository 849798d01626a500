#pragma once

#include <QStringList>

// The texts of the scan control (the method chooser, the barcode-gun and camera panes): every
// screen that embeds it loads them with its own.
const QStringList& qrScanMethodTextKeys();
