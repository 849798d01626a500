/*
 * Walks a JSON text once, byte by byte, and puts quotes around the numbers nlohmann could not
 * hold, copying everything else unchanged. A stack of open brackets and the last structural
 * character together tell whether a number stands where a value may. Such a number is checked for
 * JSON syntax before its range is tested, because the range test relies on a well-formed literal.
 * Output is built up only once a number has to be quoted, so a text without one costs a scan and
 * no copy.
 */
#include "core/net/json_number_text.h"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <vector>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Wider than the number grammar: a run such as 1-2 is gathered as one piece and refused whole by
// isJsonNumber, instead of being split into two numbers.
bool isNumberChar(char c)
{
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(const char* begin, const char* end)
{
    const char* p = begin;
    if (p != end && *p == '-') {
        ++p;
    }
    if (p == end || !isDigit(*p)) {
        return false;
    }
    // A leading zero must stand alone, so 012 stops at the 1 and fails the end check below.
    if (*p == '0') {
        ++p;
    } else {
        while (p != end && isDigit(*p)) {
            ++p;
        }
    }
    if (p != end && *p == '.') {
        ++p;
        if (p == end || !isDigit(*p)) {
            return false;
        }
        while (p != end && isDigit(*p)) {
            ++p;
        }
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) {
            ++p;
        }
        if (p == end || !isDigit(*p)) {
            return false;
        }
        while (p != end && isDigit(*p)) {
            ++p;
        }
    }
    return p == end;
}

// Whether the decimal point of the number sits far to the right: an out-of-range double is then
// an overflow, otherwise an underflow (which nlohmann reads as a tiny or zero value).
bool isLarge(const char* begin, const char* end)
{
    // Finds the place of the first non-zero digit: from it on, digits before the point add one
    // each, while zeros directly after the point take one away. 1e400 gives 1 + 400, an overflow;
    // 0.001e-400 gives -2 - 400, an underflow.
    long long magnitude = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    const char* p = begin;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            afterPoint = true;
        } else if (isDigit(*p)) {
            if (!seenNonZero && *p != '0') {
                seenNonZero = true;
            }
            if (seenNonZero && !afterPoint) {
                ++magnitude;
            } else if (!seenNonZero && afterPoint) {
                --magnitude;
            }
        }
    }
    long long exponent = 0;
    if (p != end) {
        ++p;
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '+' || *p == '-')) {
            ++p;
        }
        // Stops reading once the exponent reaches a million, so a very long one cannot overflow
        // the variable.
        for (; p != end && exponent < 1000000; ++p) {
            exponent = exponent * 10 + (*p - '0');
        }
        exponent = negative ? -exponent : exponent;
    }
    return seenNonZero && magnitude + exponent > 0;
}

// Expects a literal that isJsonNumber accepted, so it is not empty. Integers are tried as signed
// 64 bits with a minus sign and as unsigned without: 18446744073709551615 is kept,
// 18446744073709551616 is not.
bool keepsAsWritten(const char* begin, const char* end)
{
    bool integral = true;
    for (const char* p = begin; p != end; ++p) {
        if (*p == '.' || *p == 'e' || *p == 'E') {
            integral = false;
        }
    }
    if (integral) {
        std::int64_t signedValue = 0;
        std::uint64_t unsignedValue = 0;
        return *begin == '-' ? std::from_chars(begin, end, signedValue).ec == std::errc()
                             : std::from_chars(begin, end, unsignedValue).ec == std::errc();
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars reports overflow and underflow with the same error, so isLarge decides: 1e-400
    // stays a number, 1e400 gets quoted.
    return ec == std::errc() || !isLarge(begin, end);
}

} // namespace

std::optional<QByteArray> quoteNumbersBeyondRange(const QByteArray& json)
{
    const char* const data = json.constData();
    const qsizetype size = json.size();
    std::vector<char> open; // the enclosing '{' and '['
    char previous = 0;      // the last structural character; 'v' after a value
    QByteArray out;
    qsizetype copiedUpTo = 0;
    bool quotedAny = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '"') {
            // Skips the string whole, stepping over escaped characters so that \" does not end it;
            // digits inside text are never taken for numbers.
            for (++i; i < size && data[i] != '"'; ++i) {
                if (data[i] == '\\') {
                    ++i;
                }
            }
            previous = 'v';
        } else if (c == '{' || c == '[') {
            open.push_back(c);
            previous = c;
        } else if (c == '}' || c == ']') {
            if (!open.empty()) {
                open.pop_back();
            }
            previous = 'v';
        } else if (c == ':' || c == ',') {
            previous = c;
        } else if (c == '-' || isDigit(c)) {
            qsizetype end = i;
            while (end < size && isNumberChar(data[end])) {
                ++end;
            }
            const bool inArray = !open.empty() && open.back() == '[';
            // After a comma a list goes on with a value but an object with a key, hence the look
            // at the enclosing bracket. A number that opens the whole text counts as a value too.
            const bool valuePlace =
                previous == ':' || previous == '[' || (previous == ',' && inArray) || (previous == 0 && open.empty());
            if (valuePlace && isJsonNumber(data + i, data + end) && !keepsAsWritten(data + i, data + end)) {
                // For [1e400,2] this appends the bracket, then "1e400" in quotes, and moves
                // copiedUpTo to the comma; the rest follows after the loop.
                out.append(data + copiedUpTo, i - copiedUpTo);
                out.append('"').append(data + i, end - i).append('"');
                copiedUpTo = end;
                quotedAny = true;
            }
            // The loop's own increment then lands on the first character after the number.
            i = end - 1;
            previous = 'v';
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            previous = 'v'; // true, false, null, or something that is no JSON
        }
    }
    if (!quotedAny) {
        return std::nullopt;
    }
    out.append(data + copiedUpTo, size - copiedUpTo);
    return out;
}
