#pragma once

#include "core/scan_payload/qr_scan_content_kind.h"

#include <QMetaType>

// Declared once for the data-driven tests of the folder, which share an executable.
Q_DECLARE_METATYPE(QrScanContentKind)
