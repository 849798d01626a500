#pragma once

#include <QStringList>

// The 34 texts both packaging screens load, in the order they ask for them; the scan screen adds
// the scan control's keys.
const QStringList& packagingTextKeys();
