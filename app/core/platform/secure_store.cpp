/*
 * Makes the platform's own store the seam's default.
 */
#include "core/platform/secure_store.h"

#include "core/platform/secure_store_platform.h"

template <>
std::unique_ptr<SecureStore> Seam<SecureStore>::createDefault()
{
    return createPlatformSecureStore();
}
