#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <vector>

// Everything that crosses the wire: keeps key order and tells 7 from 7.0.
using Json = nlohmann::ordered_json;

// Lenient readers of server JSON, shared by every client.

// Parses a reply body as strict UTF-8 JSON; none when it is not JSON. A number beyond the 64-bit
// integers or beyond double range is kept as the text it was written as (a JSON string), so that
// its text form survives and one such number does not make the whole reply unreadable.
std::optional<Json> parseJson(const QByteArray& body);
// Parses a reply body; none unless it is a JSON object.
std::optional<Json> parseJsonObject(const QByteArray& body);

// The member of an object, or null when the value is not an object or lacks the key.
const Json& jsonMember(const Json& object, const char* key);

// An integer from an integral number or a numeric string; a decimal such as 12.0 is no integer.
// An integer beyond the 64 bits saturates to the largest or smallest one, never wraps and never
// reads as missing: a huge count shows huge, not 0. Where the exact digits count, read the text.
std::optional<long long> jsonIntOpt(const Json& value);
long long jsonInt(const Json& value, long long fallback = 0);
long long jsonInt(const Json& object, const char* key, long long fallback = 0);
std::optional<long long> jsonIntOpt(const Json& object, const char* key);

// Which values count as a set flag; every reader names the rule its endpoint follows.
enum class FlagRule {
    TrueOnly,         // true: the rule of most replies
    TrueOrOne,        // true or the number 1
    TrueOneOrTextOne, // true, 1 or "1"
    ProductionSetup,  // true, 1, "1" or "true"
};
bool jsonFlag(const Json& value, FlagRule rule);
bool jsonFlag(const Json& object, const char* key, FlagRule rule);
// The flag stated off under the rule: false, or the counterpart of each other form the rule
// accepts (0, "0", "false"). A missing flag is not stated off.
bool jsonFlagOff(const Json& value, FlagRule rule);
bool jsonFlagOff(const Json& object, const char* key, FlagRule rule);

// The text form of a value: strings as they are, numbers as written (7 stays "7", 7.0 stays "7.0"),
// true/false, null and missing as "". Objects and arrays as their JSON text.
QString jsonText(const Json& value);
QString jsonText(const Json& object, const char* key);
// A text, or none when the key is missing or null.
std::optional<QString> jsonTextOpt(const Json& object, const char* key);
// The text of the first of two keys that holds one; null counts as absent.
std::optional<QString> jsonFirstTextOpt(const Json& object, const char* first, const char* second);

// The object elements of a list; anything else is skipped.
std::vector<Json> jsonObjectList(const Json& value);
std::vector<Json> jsonObjectList(const Json& object, const char* key);
// The same, moved out of the object's member instead of copied: a list of thousands of
// records copied holds the UI thread.
std::vector<Json> takeJsonObjectList(Json& object, const char* key);
// A reply whose members are not of the kind they must be. Its text names the member for a
// developer; a screen shows a translated key instead.
class JsonShapeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Null counts as absent; throws JsonShapeError("<what>: <key> is not a map") when a
// member holds any other value that is not an object.
void jsonRequireMapsOrAbsent(const Json& object, std::initializer_list<const char*> keys, const char* what);
// The same for lists: throws JsonShapeError("<what>: <key> is not a list").
void jsonRequireListsOrAbsent(const Json& object, std::initializer_list<const char*> keys, const char* what);

// The value as a JSON string in UTF-8 for Qt.
QString toQString(const std::string& utf8);
std::string toStd(const QString& text);
