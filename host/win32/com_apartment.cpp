#include "win32/com_apartment.h"

#include "win32/windows_headers.h"

#include <objbase.h>

ComApartment::ComApartment()
{
    // S_FALSE (already entered on this thread) must be balanced too; RPC_E_CHANGED_MODE not.
    _entered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ComApartment::~ComApartment()
{
    if (_entered) {
        CoUninitialize();
    }
}
