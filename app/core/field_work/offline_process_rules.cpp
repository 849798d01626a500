/*
 * Sorts a job's process entries into material, area-2 machine, area-2 off-line and area-1 steps by
 * comparing their text with fixed tables. Codes must equal the token from _processToken, machine
 * and off-line words may stand anywhere in code, name or label, and a material word must be the
 * whole token or name. The area-1 rule is built on the other three, so a new table entry also
 * takes steps out of area 1. belongsToScope picks the rule for a scope.
 */
#include "core/field_work/offline_process_rules.h"

#include <QStringList>

namespace {

const QStringList& materialWords()
{
    static const QStringList words{QStringLiteral(u"材料"), QStringLiteral(u"素材")};
    return words;
}

const QStringList& machineTokens()
{
    // Matched whole, not as prefixes: "A10" does not cover "A101", so each code needs its own
    // entry.
    static const QStringList tokens{
        QStringLiteral("A01"),  QStringLiteral("A10"),  QStringLiteral("A101"),
        QStringLiteral("A102"), QStringLiteral("A13"),  QStringLiteral("A20"),
        QStringLiteral("A201"), QStringLiteral("A202"), QStringLiteral("A22"),
    };
    return tokens;
}

const QStringList& machineWords()
{
    static const QStringList words{QStringLiteral(u"車床"), QStringLiteral(u"銑床")};
    return words;
}

const QStringList& offlineTokens()
{
    static const QStringList tokens{
        QStringLiteral("A40"), QStringLiteral("A50"), QStringLiteral("A51"), QStringLiteral("A52"),
        QStringLiteral("A53"), QStringLiteral("A54"), QStringLiteral("A73"),
    };
    return tokens;
}

const QStringList& offlineWords()
{
    static const QStringList words{
        QStringLiteral(u"放電"), QStringLiteral(u"攻牙"), QStringLiteral(u"內徑打點"), QStringLiteral(u"倒角"),
        QStringLiteral(u"鑽孔"), QStringLiteral(u"尋牙"), QStringLiteral(u"去毛邊"),
    };
    return words;
}

// Code, name and label as sent, joined by "|": the words may stand in any of them.
QString combinedText(const Json& process)
{
    // The bars keep a word from matching across the end of one field and the start of the next.
    return jsonText(process, "process_code") + QLatin1Char('|') + jsonText(process, "process_name") + QLatin1Char('|')
        + jsonText(process, "process_label");
}

bool containsAny(const QString& text, const QStringList& words)
{
    for (const QString& word : words) {
        if (text.contains(word)) {
            return true;
        }
    }
    return false;
}

} // namespace

QString offline_rules_detail::_processToken(const Json& process)
{
    QString text = jsonText(process, "process_code").trimmed().toUpper();
    if (text.isEmpty()) {
        text = jsonText(process, "process_name").trimmed().toUpper();
    }
    // " a40 | x" becomes "A40". The name is tried only when the whole code is blank, so a code of
    // "|x" gives an empty token.
    return text.section(QLatin1Char('|'), 0, 0).trimmed();
}

bool isMaterialWorkProcess(const Json& process)
{
    return materialWords().contains(offline_rules_detail::_processToken(process))
        || materialWords().contains(jsonText(process, "process_name").trimmed());
}

bool isArea2MachineProcess(const Json& process)
{
    return machineTokens().contains(offline_rules_detail::_processToken(process))
        || containsAny(combinedText(process), machineWords());
}

bool isArea2OfflineProcess(const Json& process)
{
    return isMaterialWorkProcess(process) || offlineTokens().contains(offline_rules_detail::_processToken(process))
        || containsAny(combinedText(process), offlineWords());
}

bool isArea1WorkProcess(const Json& process)
{
    if (isMaterialWorkProcess(process)) {
        return true;
    }
    // Material had to be settled first, because isArea2OfflineProcess also accepts it. An entry
    // that matches no table, even an empty one, ends up here as area 1.
    return !isArea2MachineProcess(process) && !isArea2OfflineProcess(process);
}

bool offlineProcessIsClosed(const Json& process)
{
    const QString state =
        jsonTextOpt(process, "status_code").value_or(jsonTextOpt(process, "status").value_or(QString()));
    return state == QStringLiteral(u"已完成") || state == QStringLiteral(u"暫時結案");
}

bool belongsToScope(const Json& process, ProcessWorkScope scope)
{
    return scope == ProcessWorkScope::area2Offline ? isArea2OfflineProcess(process) : isArea1WorkProcess(process);
}
