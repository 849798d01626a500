#pragma once

#include <QString>

#include <optional>

// Reads and writes the payload of a machine's QR label: "TOVRAMACHINE1:" and the machine code.
class MachineQrParser {
public:
    MachineQrParser() = delete;

    static inline const QString kPrefix = QStringLiteral("TOVRAMACHINE1:");

    // The machine code, case kept; none unless the trimmed text is the prefix followed by a
    // code of payload characters (blanks between the two are dropped).
    static std::optional<QString> parse(const QString& text);
    // The prefix followed by the trimmed code; the code's characters are not checked.
    static QString payloadFor(const QString& machineCode);
};
