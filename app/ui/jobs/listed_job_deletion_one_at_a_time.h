#pragma once

#include "core/net/json_read.h"

#include <QString>
#include <QCoroTask>

#include <functional>
#include <optional>

class QWidget;

// A deletion from a screen that lists work orders as cards, one at a time: `deleting` is set
// while the one asked for is confirmed and sent, so that `render` shows every delete button off,
// then cleared and rendered again (deleteListedJob does the rest). Whether the order was
// deleted, or may have been; none when another deletion runs or `screen` was closed meanwhile.
QCoro::Task<std::optional<bool>> deleteListedJobOneAtATime(QWidget* screen, bool& deleting,
                                                           std::function<void()> render, Json entry, QString cookie);
