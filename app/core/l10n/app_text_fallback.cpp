#include "core/l10n/app_text_fallback.h"

#include <QFile>
#include <QHash>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

QString zhTwCode()
{
    return QStringLiteral("zh-TW");
}

// One built-in language from its resource file: a JSON object of key → text. The rows are
// taken as the parser meets them, so the file's order (and any repeated key) reaches the table.
AppTextFallbackLanguage loadLanguage(const QString& language)
{
    QFile file(QStringLiteral(":/assets/l10n/%1.json").arg(language));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("built-in texts missing: " + language.toStdString());
    }
    const QByteArray bytes = file.readAll();

    AppTextFallbackLanguage result{language, {}};
    QString key;
    const auto takeRow = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (depth != 1) {
            return true;
        }
        if (event == nlohmann::json::parse_event_t::key) {
            key = QString::fromStdString(parsed.get_ref<const std::string&>());
        } else if (event == nlohmann::json::parse_event_t::value) {
            if (!parsed.is_string()) {
                throw std::runtime_error("built-in text is not a string: " + key.toStdString());
            }
            result.entries.emplace_back(key, QString::fromStdString(parsed.get_ref<const std::string&>()));
            return false; // kept in the table only
        }
        return true;
    };
    const nlohmann::json root = nlohmann::json::parse(bytes.cbegin(), bytes.cend(), takeRow);
    if (!root.is_object()) {
        throw std::runtime_error("built-in texts are not an object: " + language.toStdString());
    }
    return result;
}

using TextMap = QHash<QString, QString>;

TextMap mapOf(const AppTextFallbackLanguage& language)
{
    TextMap map;
    map.reserve(qsizetype(language.entries.size()));
    for (const auto& [key, text] : language.entries)
        map.insert(key, text);
    return map;
}

// key → text of one built-in language, parsed on its first use only: start-up reads one file
// instead of three. None for a language the client has no texts of.
const TextMap* lookupMap(const QString& language)
{
    if (language == zhTwCode()) {
        static const TextMap zhTw = mapOf(loadLanguage(zhTwCode()));
        return &zhTw;
    }
    if (language == QLatin1String("id")) {
        static const TextMap id = mapOf(loadLanguage(QStringLiteral("id")));
        return &id;
    }
    if (language == QLatin1String("vi")) {
        static const TextMap vi = mapOf(loadLanguage(QStringLiteral("vi")));
        return &vi;
    }
    return nullptr;
}

std::optional<QString> usableText(const TextMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    if (it == map.cend() || it->isEmpty() || *it == key)
        return std::nullopt;
    return *it;
}

} // namespace

const std::vector<AppTextFallbackLanguage>& appTextFallbackTable()
{
    static const std::vector<AppTextFallbackLanguage> table{
        loadLanguage(zhTwCode()),
        loadLanguage(QStringLiteral("id")),
        loadLanguage(QStringLiteral("vi")),
    };
    return table;
}

std::optional<QString> appTextFallback(const QString& language, const QString& key)
{
    const TextMap* own = lookupMap(language);
    return usableText(own ? *own : *lookupMap(zhTwCode()), key);
}
