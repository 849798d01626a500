#pragma once

#include "core/setup/setup_api.h"

#include <QMetaType>

// Declared once for the data-driven tests of the folder, which share an executable.
Q_DECLARE_METATYPE(SetupApiErrorKind)
