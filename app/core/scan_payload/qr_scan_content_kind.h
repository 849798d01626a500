#pragma once

#include <QString>

#include <optional>

// What a scan must contain.
enum class QrScanContentKind {
    employeeLogin, // an employee's login badge
    machine,       // a machine's QR label
    jobControlNo,  // a work order's control number (Code 128 label)
};

inline const QString kEmployeeLoginQrPrefix = QStringLiteral("TOVRAQR1:");
inline constexpr int kEmployeeLoginQrTokenLength = 43;

// The translation key of what is wrong with a scanned text for the kind; none when it fits.
std::optional<QString> qrScanFormatErrorKey(QrScanContentKind kind, const QString& text);
// Whether a text typed so far by a barcode gun already looks like a whole code of the kind.
bool qrScanPayloadLooksComplete(QrScanContentKind kind, const QString& text);

// The trimmed text is the badge prefix followed by exactly 43 payload characters.
bool isEmployeeLoginQrPayload(const QString& text);
// The trimmed text begins with the badge prefix.
bool looksLikeEmployeeLoginQrPrefix(const QString& text);
bool isMachineQrPayload(const QString& text);
