#pragma once

#include <QString>

// A label's text, a full-width colon and the value: "數量：12".
QString labelledText(const char* key, const QString& value);
