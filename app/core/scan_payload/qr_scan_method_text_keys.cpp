/*
 * Holds the list of text keys the scan control needs, so that an embedding screen can add them to
 * its own. The list is built on the first call and lives until the program ends, so callers may
 * keep the reference.
 */
#include "core/scan_payload/qr_scan_method_text_keys.h"

const QStringList& qrScanMethodTextKeys()
{
    static const QStringList keys{
        QStringLiteral("scan_use_barcode_gun"),
        QStringLiteral("scan_use_camera"),
        QStringLiteral("qr_waiting_scan"),
        QStringLiteral("qr_scan_gun_hint"),
        QStringLiteral("scan_refocus"),
        QStringLiteral("scan_format_mismatch"),
        QStringLiteral("camera_permission_denied"),
        QStringLiteral("scan_back_to_method"),
        QStringLiteral("scan_verifying"),
        QStringLiteral("camera_start_failed"),
        QStringLiteral("qr_please_rescan"),
        QStringLiteral("scan_again"),
        QStringLiteral("align_barcode_red_line"),
        QStringLiteral("align_qr_red_line"),
        QStringLiteral("qr_scan_no_code_timeout"),
    };
    return keys;
}
