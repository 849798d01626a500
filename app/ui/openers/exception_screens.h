#pragma once

#include "core/exception/exception_api.h"

#include <QString>

#include <functional>

class QWidget;

// The NG reason options screen that administration opens, built here so that administration
// does not include the NG screens; the NG module fills it.
using ExceptionOptionsScreenFactory = std::function<QWidget*(ExceptionApi api, QString backTarget)>;

ExceptionOptionsScreenFactory& exceptionOptionsScreen();
