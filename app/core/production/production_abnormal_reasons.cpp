/*
 * Turns reason codes into text keys and translated labels, and builds the list of text keys for
 * the abnormal history screens. The label lookup and the list share one key builder, so a code
 * added to the header's array reaches both without a change here.
 */
#include "core/production/production_abnormal_reasons.h"

#include "core/l10n/app_text.h"

// " tool_wear " gives "prod_abnormal_reason_tool_wear"; "  " gives "prod_abnormal_reason_other".
QString productionAbnormalReasonLabelKey(const QString& code)
{
    const QString trimmed = code.trimmed();
    return QStringLiteral("prod_abnormal_reason_") + (trimmed.isEmpty() ? QStringLiteral("other") : trimmed);
}

QString productionAbnormalReasonLabel(const QString& code)
{
    return appText(productionAbnormalReasonLabelKey(code));
}

// Filled once during static initialization, so initializers of globals in other source files must
// not rely on it. The adjacent literals join into one string that is split at single spaces: each
// line but the last needs its trailing space, or two keys would merge, and a double space would
// add an empty key.
const QStringList kProductionAbnormalHistoryLanguageKeys = [] {
    QStringList out =
        QStringLiteral("production_abnormal_history production_abnormal_history_desc abnormal_history_today_count "
                       "abnormal_history_today_time abnormal_history_status abnormal_history_status_all "
                       "abnormal_history_status_open abnormal_history_status_closed abnormal_history_filters "
                       "abnormal_history_date_range abnormal_history_search_hint abnormal_history_apply "
                       "abnormal_history_clear abnormal_history_delete abnormal_history_delete_confirm "
                       "abnormal_history_delete_success abnormal_history_delete_failed "
                       "prod_abnormal_cannot_delete_open abnormal_history_empty abnormal_history_detail "
                       "abnormal_history_open abnormal_history_closed abnormal_history_force_closed "
                       "abnormal_history_force_closed_at force_closed_status abnormal_history_effective_time "
                       "abnormal_history_wall_time abnormal_history_resumed_at abnormal_history_resumed_by "
                       "abnormal_history_audit abnormal_history_no_audit abnormal_history_edit "
                       "abnormal_history_manage_reason abnormal_history_manage_reason_required "
                       "abnormal_history_read_only abnormal_history_load_failed prod_job_no setup_drawing_no "
                       "setup_machine_no setup_process setup_stage prod_abnormal_reason prod_abnormal_started_at "
                       "prod_abnormal_reported_by prod_abnormal_note prod_abnormal_resume_note_optional save "
                       "dialog_cancel back_previous back_system_home duration_hours setup_minutes")
            .split(QLatin1Char(' '));
    // The reason keys follow the fixed ones in the array's order, from
    // "prod_abnormal_reason_tool_break" to "prod_abnormal_reason_other".
    for (const char* code : kProductionAbnormalReasonCodes) {
        out << productionAbnormalReasonLabelKey(QLatin1String(code));
    }
    return out;
}();
