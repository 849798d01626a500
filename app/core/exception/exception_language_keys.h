#pragma once

#include <QStringList>

// The texts every NG screen loads before its first request, in the server's order (86 keys).
// The home, list and detail screens add the machine names after them.
extern const QStringList kExceptionLanguageKeys;
