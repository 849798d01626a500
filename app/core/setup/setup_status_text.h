#pragma once

#include <QString>

// The translation key of a setup stage or run status; any other status is returned as it is,
// so that it shows as the server sent it.
QString setupStatusText(const QString& status);
