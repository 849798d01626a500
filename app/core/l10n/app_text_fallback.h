#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The built-in texts compiled into the client, used where the server has none.
struct AppTextFallbackLanguage {
    QString language;                                 // "zh-TW", "id", "vi"
    std::vector<std::pair<QString, QString>> entries; // key → text, in table order
};

// The whole table: "zh-TW", "id" and "vi", in this order.
const std::vector<AppTextFallbackLanguage>& appTextFallbackTable();

// The built-in text of a key: the language's own, else the zh-TW one, else none.
std::optional<QString> appTextFallback(const QString& language, const QString& key);
