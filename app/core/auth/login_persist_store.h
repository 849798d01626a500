#pragma once

#include <QString>
#include <QCoroTask>

#include <optional>

// The remembered login: a token from the server and the account typed at that sign-in, kept
// in the encrypted per-user store. None of these operations fails: a store that cannot be
// read or written counts as holding no remembered login, so it can never keep anybody from
// the sign-in form.
class LoginPersistStore {
public:
    LoginPersistStore() = delete;

    static inline const QString kTokenKey = QStringLiteral("tovra_app_persist_token");
    static inline const QString kAccountKey = QStringLiteral("tovra_app_persist_account");

    // Trimmed; none when missing or empty. An unreadable store is cleared and reads as none.
    static QCoro::Task<std::optional<QString>> readToken();
    static QCoro::Task<std::optional<QString>> readAccount();
    // Trims both. An empty token clears instead; an empty account keeps an earlier one.
    // When the store refuses the write, whatever it holds is cleared.
    static QCoro::Task<void> save(QString account, QString token);
    // Removes the token, then the account; a failing removal does not stop the other.
    static QCoro::Task<void> clear();

private:
    static QCoro::Task<std::optional<QString>> _readTrimmed(QString key);
};
