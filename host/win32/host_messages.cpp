/*
 * Hands a native message's number to the rules, after checking their constants against the SDK at
 * compile time.
 */
#include "win32/host_messages.h"

static_assert(kColorizationChangedMessage == WM_DWMCOLORIZATIONCOLORCHANGED);
static_assert(kFontChangeMessage == WM_FONTCHANGE);

HostMessageAction hostActionOf(const MSG& message)
{
    return hostMessageAction(message.message);
}
