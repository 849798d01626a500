#pragma once

#include "rules/host_message_action.h"
#include "win32/windows_headers.h"

// What the host does about a message of its top-level window.
HostMessageAction hostActionOf(const MSG& message);
