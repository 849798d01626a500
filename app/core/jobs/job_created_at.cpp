#include "core/jobs/job_created_at.h"

#include "core/base/taipei_time.h"

#include <QDate>
#include <QTime>

namespace {

// The fields of a text that has the form; their values are not checked yet.
struct CreatedAtFields {
    long long year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool zoned = false;
    int offsetSign = 1;
    int offsetHours = 0;
    int offsetMinutes = 0;
};

// Reads the text left to right; every step either takes what it expects or leaves the
// position where it was.
class Reader {
public:
    explicit Reader(const QString& text)
        : _text(&text)
    {
    }

    bool atEnd() const { return _at == _text->size(); }
    bool take(char16_t c)
    {
        if (!atEnd() && _text->at(_at) == c) {
            ++_at;
            return true;
        }
        return false;
    }
    bool nextIsDigit() const { return !atEnd() && isDigit(_text->at(_at)); }
    // Exactly `count` ASCII digits.
    std::optional<long long> digits(int count)
    {
        if (_at + count > _text->size()) {
            return std::nullopt;
        }
        long long value = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = _text->at(_at + i);
            if (!isDigit(c)) {
                return std::nullopt;
            }
            value = value * 10 + (c.unicode() - u'0');
        }
        _at += count;
        return value;
    }
    // One or more digits; the first three are the milliseconds of a fraction.
    std::optional<int> fractionMilliseconds()
    {
        if (!nextIsDigit()) {
            return std::nullopt;
        }
        int value = 0;
        int taken = 0;
        while (nextIsDigit()) {
            if (taken < 3) {
                value = value * 10 + (_text->at(_at).unicode() - u'0');
            }
            ++taken;
            ++_at;
        }
        for (; taken < 3; ++taken) {
            value *= 10;
        }
        return value;
    }

private:
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    const QString* _text;
    qsizetype _at = 0;
};

// Two digits after an optional colon; none (and nothing taken) when they are not there.
std::optional<int> colonPair(Reader& reader)
{
    Reader saved = reader;
    reader.take(u':');
    if (const std::optional<long long> value = reader.digits(2)) {
        return int(*value);
    }
    reader = saved;
    return std::nullopt;
}

bool readZone(Reader& reader, CreatedAtFields& fields)
{
    Reader saved = reader;
    reader.take(u' ');
    if (reader.take(u'Z') || reader.take(u'z')) {
        fields.zoned = true;
        return true;
    }
    const bool plus = reader.take(u'+');
    if (plus || reader.take(u'-')) {
        const std::optional<long long> hours = reader.digits(2);
        if (!hours) {
            return false;
        }
        fields.zoned = true;
        fields.offsetSign = plus ? 1 : -1;
        fields.offsetHours = int(*hours);
        fields.offsetMinutes = colonPair(reader).value_or(0);
        return true;
    }
    reader = saved;
    return true;
}

// What follows the year: month, day, the optional time and zone, and the end of the text.
bool readAfterYear(Reader reader, CreatedAtFields& fields)
{
    reader.take(u'-');
    const std::optional<long long> month = reader.digits(2);
    reader.take(u'-');
    const std::optional<long long> day = reader.digits(2);
    if (!month || !day) {
        return false;
    }
    fields.month = int(*month);
    fields.day = int(*day);
    if (reader.take(u'T') || reader.take(u' ')) {
        const std::optional<long long> hour = reader.digits(2);
        if (!hour) {
            return false;
        }
        fields.hour = int(*hour);
        if (const std::optional<int> minute = colonPair(reader)) {
            fields.minute = *minute;
            if (const std::optional<int> second = colonPair(reader)) {
                fields.second = *second;
                Reader beforeFraction = reader;
                if (reader.take(u'.') || reader.take(u',')) {
                    const std::optional<int> milliseconds = reader.fractionMilliseconds();
                    if (!milliseconds) {
                        reader = beforeFraction;
                    } else {
                        fields.millisecond = *milliseconds;
                    }
                }
            }
        }
        if (!readZone(reader, fields)) {
            return false;
        }
    }
    return reader.atEnd();
}

// The fields of the text, trying the longest year first as a pattern matcher would.
std::optional<CreatedAtFields> readFields(const QString& text)
{
    Reader reader(text);
    int sign = 1;
    if (reader.take(u'-')) {
        sign = -1;
    } else {
        reader.take(u'+');
    }
    for (int yearDigits = 6; yearDigits >= 4; --yearDigits) {
        Reader attempt = reader;
        const std::optional<long long> year = attempt.digits(yearDigits);
        CreatedAtFields fields;
        if (year && readAfterYear(attempt, fields)) {
            fields.year = sign * *year;
            return fields;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> parseJobCreatedAt(const Json& value)
{
    if (value.is_null()) {
        return std::nullopt;
    }
    QString text = jsonText(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    text.replace(u'/', u'-');
    const std::optional<CreatedAtFields> fields = readFields(text);
    if (!fields) {
        return std::nullopt;
    }
    // ISO years count a year 0 (1 BC); QDate goes from -1 straight to 1.
    const int year = int(fields->year <= 0 ? fields->year - 1 : fields->year);
    const QDate date(year, fields->month, fields->day);
    const QTime time(fields->hour, fields->minute, fields->second, fields->millisecond);
    if (!date.isValid() || !time.isValid() || fields->offsetHours > 23 || fields->offsetMinutes > 59) {
        return std::nullopt;
    }
    if (!fields->zoned) {
        return taipeiDateTime(date, time);
    }
    const int offsetSeconds = fields->offsetSign * (fields->offsetHours * 3600 + fields->offsetMinutes * 60);
    return toTaipeiWallClock(QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds));
}
