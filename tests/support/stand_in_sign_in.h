#pragma once

#include "core/auth/session.h"
#include "core/auth/sign_in_requests.h"
#include "support/await.h"

#include <QString>

// Password sign-ins at the stand-in the client is pointed at, with its demo accounts.

// The session cookie the sign-in gives; empty when refused.
inline QString standInCookie(const char* account, const char* password)
{
    const PasswordLoginReply reply =
        awaitTask(postPasswordLogin(QString::fromLatin1(account), QString::fromLatin1(password), false));
    return reply.setCookie.value_or(QString()).section(QLatin1Char(';'), 0, 0);
}

// The session the client keeps after the sign-in, in zh-TW whatever the account's language.
inline Session standInSession(const char* account, const char* password)
{
    const PasswordLoginReply reply =
        awaitTask(postPasswordLogin(QString::fromLatin1(account), QString::fromLatin1(password), false));
    Session session = Session::fromSignIn(reply.user, reply.setCookie);
    session.language = QStringLiteral("zh-TW");
    return session;
}

// A module client signed in at the stand-in, in zh-TW.
template <typename Api>
Api signedInApi(const char* account, const char* password)
{
    return Api(standInCookie(account, password), QStringLiteral("zh-TW"));
}
