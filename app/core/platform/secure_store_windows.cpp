#include <QtGlobal>

#ifdef Q_OS_WIN

#include "core/platform/encrypted_file_store.h"
#include "core/platform/secure_store_platform.h"
#include "win32/user_data_protection.h"

#include <QDir>
#include <QStandardPaths>

#include <string>
#include <string_view>

namespace {

// Ties the blobs to this program on top of the user's own data-protection key.
constexpr std::string_view kEntropy = "Tovra ERP secure store";

// Copies the result and wipes the copy it came in, which may hold the secret.
std::optional<QByteArray> toQt(std::optional<std::string> bytes)
{
    if (!bytes) {
        return std::nullopt;
    }
    const QByteArray copy(bytes->data(), qsizetype(bytes->size()));
    volatile char* wipe = bytes->data();
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        wipe[i] = 0;
    }
    return copy;
}

std::string_view viewOf(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

std::optional<QByteArray> protectForUser(const QByteArray& plain)
{
    return toQt(protectForCurrentUser(viewOf(plain), kEntropy));
}

std::optional<QByteArray> unprotectForUser(const QByteArray& sealed)
{
    return toQt(unprotectForCurrentUser(viewOf(sealed), kEntropy));
}

} // namespace

// %APPDATA%\Tovra企業社\Tovra ERP\secure_store.dat: the folder follows the application identity.
std::unique_ptr<SecureStore> createPlatformSecureStore()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return std::make_unique<EncryptedFileStore>(QDir(folder).filePath(QStringLiteral("secure_store.dat")),
                                                protectForUser, unprotectForUser);
}

#endif
