/*
 * Holds the fixed list of translation keys for the packaging screens, built on the first call and
 * handed out by reference. The list repeats keys that other code spells out itself, such as the
 * two refusal keys of readPackagingPhotoFile, so a key renamed there has to be renamed here as
 * well.
 */
#include "core/packaging/packaging_text_keys.h"

const QStringList& packagingTextKeys()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together, and lives until the program exits, so callers may keep the reference. It is const:
    // a screen that needs more keys adds them to a copy.
    static const QStringList keys{
        QStringLiteral("module_packaging"),
        QStringLiteral("module_packaging_desc"),
        // the module footer
        QStringLiteral("back_previous"),
        QStringLiteral("back_system_home"),
        QStringLiteral("packaging_scan_hint"),
        QStringLiteral("packaging_detail"),
        QStringLiteral("packaging_new_guide"),
        QStringLiteral("packaging_existing_guide"),
        QStringLiteral("packaging_vendor"),
        QStringLiteral("packaging_created_at"),
        QStringLiteral("packaging_updated_at"),
        QStringLiteral("packaging_created_by"),
        QStringLiteral("packaging_updated_by"),
        QStringLiteral("packaging_photo_slot"),
        QStringLiteral("packaging_photo_note"),
        QStringLiteral("packaging_no_photo"),
        QStringLiteral("packaging_save"),
        QStringLiteral("packaging_saved"),
        QStringLiteral("packaging_save_failed"),
        QStringLiteral("packaging_no_permission"),
        QStringLiteral("packaging_drawing_required"),
        QStringLiteral("packaging_photo_invalid"),
        QStringLiteral("packaging_photo_too_large"),
        QStringLiteral("packaging_photo_folder_failed"),
        QStringLiteral("packaging_photo_write_failed"),
        QStringLiteral("packaging_photo_not_found"),
        QStringLiteral("packaging_unknown_action"),
        QStringLiteral("choose_from_gallery"),
        QStringLiteral("take_photo"),
        QStringLiteral("drawing_no"),
        QStringLiteral("job_not_found"),
        QStringLiteral("scan_result"),
        QStringLiteral("not_scanned_yet"),
        QStringLiteral("back_previous"),
        QStringLiteral("back_home"),
        QStringLiteral("system_connection_failed"),
    };
    return keys;
}
