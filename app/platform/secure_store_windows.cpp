#include <QtGlobal>

#ifdef Q_OS_WIN

#include "platform/encrypted_file_store.h"
#include "platform/secure_store_platform.h"

#include <QDir>
#include <QStandardPaths>

#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h must come first; the crypto headers depend on it.
#include <windows.h>

#include <dpapi.h>
#include <wincrypt.h>

// MSVC links Crypt32 from here; other toolchains need it on the link line.
#ifdef _MSC_VER
#pragma comment(lib, "crypt32.lib")
#endif

namespace {

// Ties the blobs to this program on top of the user's own data-protection key.
const QByteArray kEntropy = QByteArrayLiteral("Tovra ERP secure store");

DATA_BLOB blobOf(const QByteArray& bytes)
{
    DATA_BLOB blob;
    blob.cbData = DWORD(bytes.size());
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData()));
    return blob;
}

QByteArray takeBlob(DATA_BLOB& blob)
{
    QByteArray bytes(reinterpret_cast<const char*>(blob.pbData), qsizetype(blob.cbData));
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

std::optional<QByteArray> protectForUser(const QByteArray& plain)
{
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB entropy = blobOf(kEntropy);
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"Tovra ERP", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return std::nullopt;
    }
    return takeBlob(out);
}

std::optional<QByteArray> unprotectForUser(const QByteArray& sealed)
{
    DATA_BLOB in = blobOf(sealed);
    DATA_BLOB entropy = blobOf(kEntropy);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return std::nullopt;
    }
    return takeBlob(out);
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
