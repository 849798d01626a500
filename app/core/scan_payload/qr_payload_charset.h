#pragma once

#include <QChar>
#include <QStringView>

// The characters a printed badge or machine code may hold: A-Z, a-z, 0-9, "_" and "-".
inline bool isQrPayloadCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
}

// Non-empty and made only of payload characters.
inline bool isQrPayloadToken(QStringView text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (QChar c : text) {
        if (!isQrPayloadCharacter(c)) {
            return false;
        }
    }
    return true;
}
