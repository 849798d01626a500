/*
 * Maps a window message's number to the host's reaction; an unlisted number gives None.
 */
#include "rules/host_message_action.h"

HostMessageAction hostMessageAction(std::uint32_t messageId)
{
    switch (messageId) {
    case kColorizationChangedMessage:
        return HostMessageAction::Theme;
    case kFontChangeMessage:
        return HostMessageAction::Fonts;
    default:
        return HostMessageAction::None;
    }
}
