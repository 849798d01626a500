/*
 * Gives the outsourcing screens one text for any exception. outsourceFailureKey() chooses by the
 * exception's type and outsourceFailureText() translates the result.
 */
#include "core/outsource/outsource_order_error.h"

#include "core/l10n/app_text.h"
#include "core/net/http_client.h"
#include "core/net/transport_failure_keys.h"

namespace {

const QString kTextFormPrefix = QStringLiteral("Exception: ");

} // namespace

// The base class gets the message twice: plain as its key, and with the prefix as what(), which
// textForm() reads back.
OutsourceOrderError::OutsourceOrderError(const QString& message)
    : ApiError(message, (kTextFormPrefix + message).toStdString().c_str())
{
}

QString outsourceFailureText(const std::exception& failure)
{
    return appText(outsourceFailureKey(failure));
}

QString outsourceFailureKey(const std::exception& failure)
{
    QString text;
    if (const auto* refusal = dynamic_cast<const OutsourceOrderError*>(&failure)) {
        text = refusal->textForm();
    } else if (const auto* transport = dynamic_cast<const HttpException*>(&failure)) {
        // A broken body is an unreadable reply, whose internal text is no message for a user.
        return QString(transport->kind() == HttpException::Kind::BadBody ? TransportFailureKey::outsourceOrderLoadFailed
                                                                         : TransportFailureKey::nasConnectionFailed);
    } else if (dynamic_cast<const JsonShapeError*>(&failure)) {
        return QString(TransportFailureKey::outsourceOrderLoadFailed);
    } else {
        text = QString::fromUtf8(failure.what());
    }
    // Removes the first prefix wherever it stands and leaves later ones: "Exception: a Exception:
    // b" becomes "a Exception: b". The fixed keys returned above do not pass here.
    const qsizetype at = text.indexOf(kTextFormPrefix);
    if (at >= 0) {
        text.remove(at, kTextFormPrefix.size());
    }
    return text;
}
