/*
 * Judges scanned text against the kind of code a screen expects. Two questions are kept apart:
 * whether a finished scan has the wrong format, and whether text still arriving from a barcode gun
 * is already whole. Both rest on the same badge and machine label tests, which trim their input
 * themselves and so can also be called alone.
 */
#include "core/scan_payload/qr_scan_content_kind.h"

#include "core/scan_payload/machine_qr_parser.h"
#include "core/scan_payload/qr_payload_charset.h"

namespace {
constexpr int kShortestControlNo = 3;
}

std::optional<QString> qrScanFormatErrorKey(QrScanContentKind kind, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("scan_format_mismatch");
    }
    switch (kind) {
    case QrScanContentKind::employeeLogin:
        if (!isEmployeeLoginQrPayload(trimmed)) {
            return QStringLiteral("invalid_qr_login");
        }
        break;
    case QrScanContentKind::machine:
        if (!MachineQrParser::parse(trimmed)) {
            return QStringLiteral("invalid_machine_qr");
        }
        break;
    // A control number has no pattern of its own, so it is checked by exclusion. No minimum length
    // applies here: "AB" gives no error, though qrScanPayloadLooksComplete does not yet call it
    // complete.
    case QrScanContentKind::jobControlNo:
        if (looksLikeEmployeeLoginQrPrefix(trimmed) || isMachineQrPayload(trimmed)) {
            return QStringLiteral("scan_format_mismatch");
        }
        break;
    }
    return std::nullopt;
}

bool qrScanPayloadLooksComplete(QrScanContentKind kind, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    switch (kind) {
    case QrScanContentKind::employeeLogin:
        return isEmployeeLoginQrPayload(trimmed);
    case QrScanContentKind::machine:
        return isMachineQrPayload(trimmed);
    case QrScanContentKind::jobControlNo:
        // The badge prefix alone rules the text out, so a login badge still being typed is not
        // taken for a control number.
        return !looksLikeEmployeeLoginQrPrefix(trimmed) && !isMachineQrPayload(trimmed)
            && trimmed.size() >= kShortestControlNo;
    }
    return false;
}

bool isEmployeeLoginQrPayload(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The prefix has 9 characters, so a whole badge has 9 + 43 = 52 after trimming.
    return trimmed.size() == kEmployeeLoginQrPrefix.size() + kEmployeeLoginQrTokenLength
        && trimmed.startsWith(kEmployeeLoginQrPrefix)
        && isQrPayloadToken(QStringView(trimmed).mid(kEmployeeLoginQrPrefix.size()));
}

bool looksLikeEmployeeLoginQrPrefix(const QString& text)
{
    return text.trimmed().startsWith(kEmployeeLoginQrPrefix);
}

bool isMachineQrPayload(const QString& text)
{
    return MachineQrParser::parse(text).has_value();
}
