/*
 * Keeps the list of text keys for the war-room screens, built on the first call and handed out by
 * reference from then on, so later calls cost no splitting.
 */
#include "core/war_room/war_room_text_keys.h"

#include "core/production/production_abnormal_reasons.h"

const QStringList& warRoomTextKeys()
{
    static const QStringList keys = [] {
        // The split is at single blanks, so each piece but the last has to end with one: without
        // it "war_room_last_updated" and "war_room_production" would join into one unknown key,
        // and a double blank would add an empty key.
        QStringList out =
            QStringLiteral("module_war_room war_room_auto_refresh war_room_refresh war_room_last_updated "
                           "war_room_production war_room_setup war_room_abnormal war_room_fault "
                           "war_room_awaiting_resume war_room_idle war_room_disabled war_room_load_failed "
                           "war_room_no_permission war_room_machine_not_found war_room_unknown_action "
                           "war_room_machine_detail war_room_current_work war_room_recent_abnormal "
                           "war_room_recent_fault war_room_no_recent_abnormal war_room_no_recent_fault "
                           "war_room_read_only_hint war_room_status war_room_process war_room_stage "
                           "war_room_elapsed war_room_hour war_room_minute war_room_total_machines "
                           "war_room_today_abnormal war_room_today_abnormal_time war_room_lathe_department "
                           "war_room_mill_department war_room_other_department prod_job_no setup_drawing_no "
                           "prod_started_by prod_start_at prod_abnormal_reason prod_maintenance_status "
                           "prod_force_closed_intervals")
                .split(QLatin1Char(' '));
        // The reason labels are derived from the production codes, so a code added to that list is
        // loaded here without a change.
        for (const char* code : kProductionAbnormalReasonCodes) {
            out << productionAbnormalReasonLabelKey(QLatin1String(code));
        }
        out << QStringLiteral("back_system_home");
        return out;
    }();
    return keys;
}
