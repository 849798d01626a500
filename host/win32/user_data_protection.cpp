#include "win32/user_data_protection.h"

#include "win32/windows_headers.h"

// wincrypt.h and dpapi.h need windows.h before them.
#include <dpapi.h>
#include <wincrypt.h>

// MSVC links Crypt32 from here; other toolchains need it on the link line.
#ifdef _MSC_VER
#pragma comment(lib, "crypt32.lib")
#endif

namespace {

DATA_BLOB blobOf(std::string_view bytes)
{
    DATA_BLOB blob;
    blob.cbData = DWORD(bytes.size());
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    return blob;
}

// Copies the result out and wipes Windows' buffer before freeing it.
std::string takeBlob(DATA_BLOB& blob)
{
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

} // namespace

std::optional<std::string> protectForCurrentUser(std::string_view plain, std::string_view entropy)
{
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB salt = blobOf(entropy);
    DATA_BLOB out{};
    if (!CryptProtectData(&in, L"Tovra ERP", &salt, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return std::nullopt;
    }
    return takeBlob(out);
}

std::optional<std::string> unprotectForCurrentUser(std::string_view sealed, std::string_view entropy)
{
    DATA_BLOB in = blobOf(sealed);
    DATA_BLOB salt = blobOf(entropy);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, &salt, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return std::nullopt;
    }
    return takeBlob(out);
}
