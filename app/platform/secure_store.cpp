/*
 * Keeps the process's one store in a static slot. instance() creates the platform's store on first
 * use unless install() supplied one; after installing null, the next call creates it afresh.
 */
#include "platform/secure_store.h"

#include "platform/secure_store_platform.h"

namespace {

std::unique_ptr<SecureStore>& slot()
{
    static std::unique_ptr<SecureStore> store;
    return store;
}

} // namespace

SecureStore& SecureStore::instance()
{
    if (!slot()) {
        slot() = createPlatformSecureStore();
    }
    return *slot();
}

void SecureStore::install(std::unique_ptr<SecureStore> store)
{
    slot() = std::move(store);
}
