#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The built-in texts compiled into the client (assets/l10n/<language>.json), used where the
// server has none. Each language holds its own text of every key the client can draw, in one
// key order (tests/core/l10n/built_in_text_coverage_test derives the keys from the sources).
struct AppTextFallbackLanguage {
    QString language;                                 // "zh-TW", "id", "vi"
    std::vector<std::pair<QString, QString>> entries; // key → text, in table order
};

// The whole table: "zh-TW", "id" and "vi", in this order.
const std::vector<AppTextFallbackLanguage>& appTextFallbackTable();

// The built-in text of a key in the language (zh-TW's for a language the client has no texts of),
// else none.
std::optional<QString> appTextFallback(const QString& language, const QString& key);
