#include "support_ui/shown_words.h"

#include "core/l10n/app_text_fallback.h"
#include "core/production/production_abnormal_reasons.h"
#include "support/api_paths.h"
#include "support_ui/shown_texts.h"
#include "ui/main/home_card.h"
#include "ui/main/home_module_sections.h"

#include "machine_names.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <mutex>

namespace {

// The date picker's calendar is Taiwan's whatever the language, its day and month names too.
QSet<QString> shownTextsCalendarNames()
{
    const QLocale taiwan(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    QSet<QString> names;
    for (const QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat}) {
        for (int day = 1; day <= 7; ++day) {
            names << taiwan.dayName(day, format) << taiwan.standaloneDayName(day, format);
        }
        for (int month = 1; month <= 12; ++month) {
            names << taiwan.monthName(month, format) << taiwan.standaloneMonthName(month, format);
        }
    }
    // "12月" as its Chinese word, "月".
    static const QRegularExpression han(QStringLiteral(R"([\p{Han}]+)"));
    // Loops over a copy, as the set grows inside the loop. The Han part is stored by itself
    // because lines are searched for runs of Han characters, which a name with digits would never
    // equal.
    for (const QString& name : QSet<QString>(names)) {
        for (auto found = han.globalMatch(name); found.hasNext();) {
            names << found.next().captured();
        }
    }
    return names;
}

} // namespace

bool shownTextsIsUnlistedReason(const QString& key)
{
    const QString prefix = QStringLiteral("prod_abnormal_reason_");
    // Compares what follows the prefix with the listed codes. A listed code gives false, so its
    // key showing on a screen still counts as an offence.
    return key.startsWith(prefix)
        && std::none_of(kProductionAbnormalReasonCodes.begin(), kProductionAbnormalReasonCodes.end(),
                        [&](const char* code) { return key.mid(prefix.size()) == QLatin1String(code); });
}

bool shownTextsIsWrite(const FakeServer::Request& request)
{
    if (request.method == "GET" || request.path == kLanguageApiPath) {
        return false;
    }
    // The reads the client sends as POST.
    static const QSet<QString> reads{QStringLiteral("lookup"), QStringLiteral("view_qr"),
                                     QStringLiteral("status"), QStringLiteral("machine_status"),
                                     QStringLiteral("detail"), QStringLiteral("time_summary")};
    // A body that is not a JSON object, or has no action, matches none of the reads and so counts
    // as a write.
    return !reads.contains(QJsonDocument::fromJson(request.body).object().value(QStringLiteral("action")).toString());
}

QString shownTextsServersData(devserver::DevState& state)
{
    // Held until the function returns, so that all parts describe the same moment.
    const std::lock_guard lock(state.mutex);
    QString data;
    for (const devserver::Json* part :
         {&state.jobs, &state.machineWork, &state.flaggedRuns, &state.ngOptions, &state.machineFaults,
          &state.packagingGuides, &state.outsourcePending, &state.outsourceOrders, &state.adminMachines}) {
        // Compact output with ASCII escaping off: Chinese stays as characters, which the later
        // search by substring relies on. Invalid UTF-8 is replaced rather than throwing.
        data += QString::fromStdString(part->dump(-1, ' ', false, devserver::Json::error_handler_t::replace));
    }
    for (const devserver::DevEmployee& employee : state.employees) {
        data += QString::fromStdString(employee.name + '\n' + employee.organization + '\n' + employee.jobTitle);
    }
    // A machine without a name in the reader's language goes by its Chinese one, as the server
    // names it.
    for (const devserver::Json& machine : state.adminMachines) {
        data +=
            u'\n' + QString::fromStdString(devserver::machineNameIn(state, machine.value("machine_code", ""), "zh-TW"));
    }
    return data;
}

QStringList shownTextsChineseWordsIn(const QString& line, const QString& serversData)
{
    static const QRegularExpression han(QStringLiteral(R"([\p{Han}]+)"));
    static const QSet<QString> calendar = shownTextsCalendarNames();
    QStringList words;
    for (auto found = han.globalMatch(line); found.hasNext();) {
        const QString word = found.next().captured();
        // The data is searched by substring, the calendar by exact name. "車床" passes when the data
        // holds "八號車床", but a run that joins a word of the data to other Chinese characters is
        // reported whole unless the data holds that same run.
        if (!serversData.contains(word) && !calendar.contains(word)) {
            words << word;
        }
    }
    return words;
}

QSet<QString> shownTextsCardsOf(const Session& session)
{
    // Built from the session but never shown; the cards are found as its children and freed with
    // it. The object name without its prefix is the card's id, "card_orders" giving "orders".
    const HomeModuleSections sections(session);
    QSet<QString> cards;
    for (const HomeCard* card : sections.findChildren<HomeCard*>()) {
        cards.insert(card->objectName().mid(QStringLiteral("card_").size()));
    }
    return cards;
}

ShownWordsJudge::ShownWordsJudge(QString language, QString serversData)
    : _language(std::move(language))
    , _serversData(std::move(serversData))
{
    // Takes the entries of every language in the table, not only the reader's, so a built-in text
    // shown in another language is still recognised.
    for (const AppTextFallbackLanguage& table : appTextFallbackTable()) {
        for (const auto& [key, text] : table.entries) {
            _builtInTexts.insert(text);
        }
    }
}

QStringList ShownWordsJudge::offencesIn(const QString& where, const QStringList& texts) const
{
    static const QRegularExpression technicalLine(QStringLiteral(R"(^\w+=)"));
    // True for every language but zh-TW, whose reader is judged on keys alone.
    const bool ownLanguage = _language != QLatin1String("zh-TW");
    QStringList offences;
    for (const QString& text : texts) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            // The occupancy screen's technical reference names the server's tables.
            if (technicalLine.match(line).hasMatch()) {
                continue;
            }
            // The exemption needs the line to equal a built-in text exactly; with anything added,
            // the line is searched for keys again. It covers keys only, so the check for Chinese
            // words below still applies.
            for (const QString& key : _builtInTexts.contains(line) ? QStringList() : translationKeysIn(line)) {
                if (!shownTextsIsUnlistedReason(key)) {
                    // The three values are filled in a single pass, so a "%1" inside the shown
                    // line is quoted as it stands.
                    offences << QStringLiteral("%1: \"%2\" holds %3").arg(where, line, key);
                }
            }
            if (ownLanguage) {
                for (const QString& word : shownTextsChineseWordsIn(line, _serversData)) {
                    offences << QStringLiteral("%1: \"%2\" holds the Chinese %3").arg(where, line, word);
                }
            }
        }
    }
    return offences;
}
