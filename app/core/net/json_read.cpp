/*
 * Parses reply bodies and reads typed values out of them without throwing on an unexpected type,
 * apart from the two jsonRequire checks. The keyed readers go through jsonMember, which turns a
 * missing key or a non-object into null, and then hand over to the reader for a single value.
 * Numbers that parseJson had to keep as strings are understood again by jsonIntOpt, so the two
 * must stay in step. The flag readers share one test, asked once for on and once for off.
 */
#include "core/net/json_read.h"

#include "core/net/json_number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>

// Parses the rewritten text when a number had to be quoted, otherwise the body itself without a
// copy. Only nlohmann's own exceptions become none; others, such as running out of memory, reach
// the caller.
std::optional<Json> parseJson(const QByteArray& body)
{
    try {
        // nlohmann rejects malformed UTF-8 inside strings, so a broken reply never passes as text.
        if (const std::optional<QByteArray> quoted = quoteNumbersBeyondRange(body)) {
            return Json::parse(quoted->constBegin(), quoted->constEnd());
        }
        return Json::parse(body.constBegin(), body.constEnd());
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::optional<Json> parseJsonObject(const QByteArray& body)
{
    auto parsed = parseJson(body);
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    return parsed;
}

// Returns a reference into the object, good only while that object lives and the member stays in
// place. The shared null lasts for the whole program, so callers may bind the result without a
// check.
const Json& jsonMember(const Json& object, const char* key)
{
    static const Json null;
    if (!object.is_object()) {
        return null;
    }
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

namespace {

constexpr long long kLargestInteger = std::numeric_limits<long long>::max();
constexpr long long kSmallestInteger = std::numeric_limits<long long>::min();

// Digits with an optional sign: an integer, whatever its size.
bool isIntegerText(const char* begin, const char* end)
{
    if (begin != end && *begin == '-') {
        ++begin;
    }
    return begin != end && std::all_of(begin, end, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

std::optional<long long> jsonIntOpt(const Json& value)
{
    // Must come before the is_number_integer test, which is also true for unsigned values: read as
    // signed there, 18446744073709551615 would turn into -1.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<unsigned long long>();
        if (unsignedValue > static_cast<unsigned long long>(kLargestInteger)) {
            return kLargestInteger;
        }
        return static_cast<long long>(unsignedValue);
    }
    if (value.is_number_integer()) {
        return value.get<long long>();
    }
    if (value.is_string()) {
        // Also what parseJson made of a number beyond 64 bits: its literal, kept as a string.
        const std::string text = QString::fromStdString(value.get<std::string>()).trimmed().toStdString();
        if (text.empty()) {
            return std::nullopt;
        }
        long long out = 0;
        const char* begin = text.data();
        const char* end = text.data() + text.size();
        // A leading '+' is allowed, but not in front of another sign.
        if (*begin == '+' && begin + 1 != end && std::isdigit(static_cast<unsigned char>(begin[1]))) {
            ++begin;
        }
        const auto [ptr, ec] = std::from_chars(begin, end, out);
        // Requiring the whole text to be used refuses "12abc" and "12.0", where from_chars
        // succeeds but stops after 12.
        if (ec == std::errc() && ptr == end) {
            return out;
        }
        // from_chars also reports out of range for a long run of digits with something after it,
        // such as "99999999999999999999.5". isIntegerText lets only pure integers saturate; the
        // other texts read as none.
        if (ec == std::errc::result_out_of_range && isIntegerText(begin, end)) {
            return *begin == '-' ? kSmallestInteger : kLargestInteger;
        }
    }
    return std::nullopt;
}

// The fallback stands in for whatever is no integer, such as null, true or 1.5. A saturated
// integer is a result and does not bring it in.
long long jsonInt(const Json& value, long long fallback)
{
    return jsonIntOpt(value).value_or(fallback);
}

long long jsonInt(const Json& object, const char* key, long long fallback)
{
    return jsonInt(jsonMember(object, key), fallback);
}

std::optional<long long> jsonIntOpt(const Json& object, const char* key)
{
    return jsonIntOpt(jsonMember(object, key));
}

namespace {

// Numbers written as decimals do not match: 1.0 is stored as a double, so it sets no flag under
// any rule.
bool isNumber(const Json& value, long long number)
{
    return value.is_number_integer() && jsonIntOpt(value) == number;
}

// Compares exactly, without trimming or folding case: " 1" and "True" do not match.
bool isText(const Json& value, const char* text)
{
    return value.is_string() && value.get_ref<const std::string&>() == text;
}

// This and the next two helpers widen step by step: a rule that accepts digit text also accepts
// numbers, and the one that accepts words accepts both. A new FlagRule has to be placed in each of
// them, or it reads booleans only.
bool acceptsNumber(FlagRule rule)
{
    return rule == FlagRule::TrueOrOne || rule == FlagRule::TrueOneOrTextOne || rule == FlagRule::ProductionSetup;
}

bool acceptsDigitText(FlagRule rule)
{
    return rule == FlagRule::TrueOneOrTextOne || rule == FlagRule::ProductionSetup;
}

bool acceptsWordText(FlagRule rule)
{
    return rule == FlagRule::ProductionSetup;
}

// Whether the value is the form of `state` that the rule reads.
bool isFlagState(const Json& value, FlagRule rule, bool state)
{
    // Booleans count under every rule, so they are settled before the rule is looked at.
    if (value.is_boolean()) {
        return value.get<bool>() == state;
    }
    return (acceptsNumber(rule) && isNumber(value, state ? 1 : 0))
        || (acceptsDigitText(rule) && isText(value, state ? "1" : "0"))
        || (acceptsWordText(rule) && isText(value, state ? "true" : "false"));
}

} // namespace

bool jsonFlag(const Json& value, FlagRule rule)
{
    return isFlagState(value, rule, true);
}

bool jsonFlag(const Json& object, const char* key, FlagRule rule)
{
    return jsonFlag(jsonMember(object, key), rule);
}

// Not the negation of jsonFlag: under TrueOrOne, 0 is off and 1 is on, while 2, "0" and null are
// neither.
bool jsonFlagOff(const Json& value, FlagRule rule)
{
    return isFlagState(value, rule, false);
}

bool jsonFlagOff(const Json& object, const char* key, FlagRule rule)
{
    return jsonFlagOff(jsonMember(object, key), rule);
}

QString jsonText(const Json& value)
{
    // Strings skip dump, which would add quotes and escapes; null is caught next, as dump would
    // write the word null.
    if (value.is_string()) {
        return toQString(value.get_ref<const std::string&>());
    }
    if (value.is_null()) {
        return {};
    }
    return toQString(value.dump());
}

QString jsonText(const Json& object, const char* key)
{
    return jsonText(jsonMember(object, key));
}

// Tells an empty string, which is a text, from a missing or null member, which jsonText alone
// would both show as empty.
std::optional<QString> jsonTextOpt(const Json& object, const char* key)
{
    const Json& value = jsonMember(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    return jsonText(value);
}

// An empty string under the first key still wins; the second key is read only when the first is
// missing or null.
std::optional<QString> jsonFirstTextOpt(const Json& object, const char* first, const char* second)
{
    if (auto text = jsonTextOpt(object, first)) {
        return text;
    }
    return jsonTextOpt(object, second);
}

// Copies each object, so the result does not depend on the source staying alive.
std::vector<Json> jsonObjectList(const Json& value)
{
    std::vector<Json> out;
    if (!value.is_array()) {
        return out;
    }
    for (const Json& element : value) {
        if (element.is_object()) {
            out.push_back(element);
        }
    }
    return out;
}

std::vector<Json> jsonObjectList(const Json& object, const char* key)
{
    return jsonObjectList(jsonMember(object, key));
}

// Changes the caller's document: each object taken leaves a null in its place, so the list keeps
// its length and a second call finds no objects. Elements of other kinds stay as they are.
std::vector<Json> takeJsonObjectList(Json& object, const char* key)
{
    std::vector<Json> out;
    if (!object.is_object()) {
        return out;
    }
    const auto list = object.find(key);
    if (list == object.end() || !list->is_array()) {
        return out;
    }
    out.reserve(list->size());
    for (Json& element : *list) {
        if (element.is_object()) {
            out.push_back(std::move(element));
        }
    }
    return out;
}

// Checks the keys in the given order and throws at the first misfit, so later ones go unreported.
// When the value itself is not an object, jsonMember gives null for each key and nothing is
// thrown.
void jsonRequireMapsOrAbsent(const Json& object, std::initializer_list<const char*> keys, const char* what)
{
    for (const char* key : keys) {
        const Json& value = jsonMember(object, key);
        if (!value.is_null() && !value.is_object()) {
            throw JsonShapeError(std::string(what) + ": " + key + " is not a map");
        }
    }
}

void jsonRequireListsOrAbsent(const Json& object, std::initializer_list<const char*> keys, const char* what)
{
    for (const char* key : keys) {
        const Json& value = jsonMember(object, key);
        if (!value.is_null() && !value.is_array()) {
            throw JsonShapeError(std::string(what) + ": " + key + " is not a list");
        }
    }
}

// Passes the length along, so a NUL character inside the text does not cut it short.
QString toQString(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string toStd(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}
