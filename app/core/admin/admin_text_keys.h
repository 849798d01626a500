#pragma once

#include <QStringList>

// The texts that the administration home and most administration screens load when they open.
extern const QStringList kAdminTextKeys;
