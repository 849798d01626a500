#include "main/home_page.h"

// Sign-in by password, remembered login, QR sign-in and sign-out of the home screen.
// Not built yet: each operation returns at once and changes nothing, so the controls are
// laid out but nobody can sign in.

QCoro::Task<void> HomePage::_login()
{
    co_return;
}

QCoro::Task<void> HomePage::_tryRestorePersistedLogin()
{
    co_return;
}

QCoro::Task<void> HomePage::_scanQrLogin()
{
    co_return;
}

QCoro::Task<void> HomePage::_logout()
{
    co_return;
}
