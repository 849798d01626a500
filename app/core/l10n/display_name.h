#pragma once

#include <QString>

#include <optional>

// A name as the server recorded it; blank shows the "unrecorded" text.
QString recordedPersonName(const std::optional<QString>& name);
