#pragma once

#include "core/net/api_client.h"

#include <QString>

#include <exception>

// Every refusal of the outsourcing endpoint: the server's plain `message`, or the fixed key
// "outsource_order_load_failed". Its text form is "Exception: " followed by the message.
class OutsourceOrderError : public ApiError {
public:
    explicit OutsourceOrderError(const QString& message);

    QString message() const { return messageKey; }
    QString textForm() const { return QString::fromUtf8(what()); }
};

// What the outsourcing screens show for any failure: its text form without the first
// "Exception: ", translated when it is a key. A time-out or a lost connection shows
// "nas_connection_failed"; a reply that cannot be read (a broken body, a list that is no list)
// "outsource_order_load_failed", never the internal text of what was wrong with it.
QString outsourceFailureText(const std::exception& failure);
// What outsourceFailureText translates: a key, or the server's plain message (which translates to
// itself). A message kept as this is worded anew when texts arrive.
QString outsourceFailureKey(const std::exception& failure);
