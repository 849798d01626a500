/*
 * Answers questions about a process or batch entry directly from the server's map. The status
 * tests all end in isRawStatus, which compares the entry with one of three fixed texts, so those
 * texts must match the server's character for character.
 */
#include "core/jobs/job_process_entry.h"

QString rawStatusInProgress()
{
    return QStringLiteral(u"進行中");
}

QString rawStatusCompleted()
{
    return QStringLiteral(u"已完成");
}

QString rawStatusTempClosed()
{
    return QStringLiteral(u"暫時結案");
}

// One matching member is enough, so an entry with 進行中 in one and 已完成 in the other counts as in
// progress and as completed. An absent member matches no status.
bool isRawStatus(const Json& entry, const QString& status)
{
    return jsonTextOpt(entry, "status_code") == status || jsonTextOpt(entry, "status") == status;
}

bool isProcessCompleted(const Json& entry)
{
    return isRawStatus(entry, rawStatusCompleted());
}

bool isInProgress(const Json& entry)
{
    return isRawStatus(entry, rawStatusInProgress());
}

bool isProcessTempClosed(const Json& entry)
{
    return isRawStatus(entry, rawStatusTempClosed());
}

bool isProcessClosed(const Json& entry)
{
    return isProcessCompleted(entry) || isProcessTempClosed(entry);
}

bool processHasFieldRecords(const Json& process)
{
    return jsonFlag(process, "has_field_records", FlagRule::TrueOrOne);
}

bool processHasActiveBatch(const Json& process)
{
    return jsonFlag(process, "has_active_batch", FlagRule::TrueOnly);
}

long long entryId(const Json& entry)
{
    return jsonInt(entry, "id");
}

QString erpProcessDisplayName(const Json& process)
{
    if (!process.is_object()) {
        return {};
    }
    const QString label = jsonText(process, "process_label").trimmed();
    if (!label.isEmpty()) {
        return label;
    }
    const QString code = jsonText(process, "process_code").trimmed();
    const QString name = jsonText(process, "process_name").trimmed();
    // The code is added only where it tells something new: "Lathe" with code "A1" becomes
    // "Lathe（A1）", while "Lathe(A1)" stays as it is, whichever kind of bracket it uses.
    if (!code.isEmpty() && code != QLatin1String("FORCE_CLOSED") && code != name
        && !name.contains(QStringLiteral(u"（") + code + QStringLiteral(u"）"))
        && !name.contains(QLatin1Char('(') + code + QLatin1Char(')'))) {
        return name + QStringLiteral(u"（") + code + QStringLiteral(u"）");
    }
    return name;
}
