#pragma once

#include <QStringList>

// The texts the statistics home and section screens load before they show anything that needs
// them, the machine names included.
const QStringList& statsTextKeys();
