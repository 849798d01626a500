#pragma once

#include "core/platform/secure_store.h"

#include <memory>

// The store of this operating system: a DPAPI-protected file on Windows, the system keyring
// elsewhere. Defined in exactly one of secure_store_windows.cpp and secure_store_keychain.cpp.
std::unique_ptr<SecureStore> createPlatformSecureStore();
