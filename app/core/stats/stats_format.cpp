/*
 * Turns raw reply fields into the texts, numbers and colours of the statistics views and exports.
 * The text functions come in pairs that share one template: one form translates through appText(),
 * the other through a given snapshot, so both follow the same rules. Percentages are first parsed
 * to an optional decimal, and the colour is chosen from that, so a caller that already holds the
 * decimal can skip the parsing.
 */
#include "core/stats/stats_format.h"

#include "core/l10n/app_text.h"
#include "core/l10n/app_text_snapshot.h"

namespace {

template <typename Translate>
QString personName(const Json& row, const Translate& translate)
{
    // The flag wins over the name: a row marked as unrecorded shows the placeholder even if it
    // carries an operator.
    if (jsonFlag(row, "unrecorded", FlagRule::TrueOnly)) {
        return translate(QStringLiteral("stats_history_unrecorded"));
    }
    const QString name = jsonText(row, "operator_name").trimmed();
    return name.isEmpty() ? translate(QStringLiteral("stats_history_unrecorded")) : name;
}

template <typename Translate>
QString secondsText(long long seconds, const Translate& translate)
{
    const QString secondWord = translate(QStringLiteral("prod_seconds"));
    // Zero and negative spans both show as 0 seconds, so the divisions below see positive numbers
    // only.
    if (seconds <= 0) {
        return QStringLiteral("0") + secondWord;
    }
    if (seconds < 60) {
        return QString::number(seconds) + secondWord;
    }
    if (seconds >= 3600) {
        // Tenths of an hour are 360 s; the remainder rounds half up without ever overflowing.
        long long tenths = seconds / 360;
        // 4500 s is 12 tenths with 180 s left, which rounds up to 13 and shows as 1.3; 4499 s
        // leaves 179 and shows as 1.2.
        if (seconds % 360 >= 180) {
            ++tenths;
        }
        return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10)
            + translate(QStringLiteral("duration_hours"));
    }
    // Reached from 60 to 3599 s. 61 s gives 1 minute 1 second; 120 s gives 2 minutes with no
    // seconds part.
    const long long rest = seconds % 60;
    QString text = QString::number(seconds / 60) + translate(QStringLiteral("setup_minutes"));
    if (rest != 0) {
        text += QString::number(rest) + secondWord;
    }
    return text;
}

} // namespace

QString formatStatsSeconds(long long seconds)
{
    return secondsText(seconds, [](const QString& key) { return appText(key); });
}

QString formatStatsSeconds(long long seconds, const AppTextSnapshot& texts)
{
    // The snapshot is captured by reference, which is enough because the lambda is used only
    // during this call.
    return secondsText(seconds, [&texts](const QString& key) { return texts.get(key); });
}

QString statsDeptLabelKey(const QString& dept)
{
    if (dept == QLatin1String("lathe")) {
        return QStringLiteral("stats_dept_lathe");
    }
    if (dept == QLatin1String("mill")) {
        return QStringLiteral("stats_dept_mill");
    }
    return QStringLiteral("stats_dept_other");
}

QString statsPersonName(const Json& row)
{
    return personName(row, [](const QString& key) { return appText(key); });
}

QString statsPersonName(const Json& row, const AppTextSnapshot& texts)
{
    return personName(row, [&texts](const QString& key) { return texts.get(key); });
}

std::optional<double> statsAchievementPercentValue(const Json& value)
{
    if (value.is_null()) {
        return std::nullopt;
    }
    // A number needs no round trip through its text: a workbook reads tens of thousands.
    if (value.is_number()) {
        return value.get<double>();
    }
    bool ok = false;
    const double parsed = jsonText(value).trimmed().toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return parsed;
}

QColor statsAchievementColor(const Json& value)
{
    return statsAchievementColorFor(statsAchievementPercentValue(value));
}

QColor statsAchievementColorFor(std::optional<double> percent)
{
    if (!percent) {
        return QColor(0x75, 0x75, 0x75);
    }
    // The limits are tested from the top down on the unrounded value: 85 is green, 84.9 amber, 80
    // still amber and 79.9 red.
    if (*percent >= 85) {
        return QColor(0x2E, 0x7D, 0x32);
    }
    if (*percent >= 80) {
        return QColor(0xF9, 0xA8, 0x25);
    }
    return QColor(0xC6, 0x28, 0x28);
}

long long statsInt(const Json& row, const char* key)
{
    return jsonInt(row, key, 0);
}

std::optional<double> statsPercent(const Json& row, const char* key)
{
    // Shares the parser with the colour functions, so the number 85.5 and the text "85.5" give the
    // same decimal.
    return statsAchievementPercentValue(jsonMember(row, key));
}
