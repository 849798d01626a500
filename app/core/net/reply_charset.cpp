/*
 * Decides from the charset parameter of the Content-Type how a reply body becomes UTF-8. Both
 * public functions read it through namedCharset, so they agree on what a reply names.
 */
#include "core/net/reply_charset.h"

#include <QString>

namespace {

QByteArray namedCharset(const QByteArray& contentType)
{
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.toLower().startsWith("charset=")) {
            // Skips the 8 characters of "charset="; charset="UTF-8" gives utf-8 once lowered and
            // unquoted, and the first such parameter wins.
            QByteArray name = trimmed.mid(8).trimmed().toLower();
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) {
                name = name.mid(1, name.size() - 2);
            }
            return name;
        }
    }
    return {};
}

[[noreturn]] void fail(const char* what)
{
    throw HttpException(HttpException::Kind::BadBody, QString::fromLatin1(what));
}

} // namespace

bool replyCharsetIsUtf8(const HttpReply& reply)
{
    const QByteArray charset = namedCharset(reply.header("Content-Type"));
    return charset.isEmpty() || charset == "utf-8" || charset == "utf8";
}

QByteArray replyBodyAsUtf8(const HttpReply& reply)
{
    if (replyCharsetIsUtf8(reply)) {
        // The JSON reader takes strict UTF-8 only, so malformed bytes fail there.
        return reply.body;
    }
    const QByteArray charset = namedCharset(reply.header("Content-Type"));
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1") {
        // Each byte is one Latin-1 character, so this cannot fail; 0xE9 becomes the two bytes C3
        // A9.
        return QString::fromLatin1(reply.body).toUtf8();
    }
    if (charset == "us-ascii" || charset == "ascii") {
        for (const char byte : reply.body) {
            // Where plain char is signed, bytes above 0x7F would be negative and pass the
            // comparison without the cast.
            if (static_cast<unsigned char>(byte) > 0x7F) {
                fail("reply is not valid ASCII");
            }
        }
        return reply.body;
    }
    fail("reply names an unknown charset");
}
