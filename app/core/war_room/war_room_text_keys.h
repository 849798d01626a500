#pragma once

#include <QStringList>

// The texts the board and the machine detail load before every load, in the user's language.
const QStringList& warRoomTextKeys();
