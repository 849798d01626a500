/*
 * Splits a machine label's text into prefix and code, and joins them again for printing; parse
 * accepts what payloadFor builds only if the code is a valid token.
 */
#include "core/scan_payload/machine_qr_parser.h"

#include "core/scan_payload/qr_payload_charset.h"

std::optional<QString> MachineQrParser::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(kPrefix)) {
        return std::nullopt;
    }
    const QString code = trimmed.mid(kPrefix.size()).trimmed();
    if (!isQrPayloadToken(code)) {
        return std::nullopt;
    }
    return code;
}

QString MachineQrParser::payloadFor(const QString& machineCode)
{
    return kPrefix + machineCode.trimmed();
}
