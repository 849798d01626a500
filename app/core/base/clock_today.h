#pragma once

#include <QDate>

// The local date of the clock's now.
QDate clockToday();
