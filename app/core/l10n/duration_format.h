#pragma once

#include <QString>

#include <optional>

// "1小時 30分鐘": whole hours and minutes; seconds under a minute are dropped.
QString formatWorkDuration(std::optional<long long> seconds, std::optional<long long> minutes = std::nullopt);
