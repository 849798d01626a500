#pragma once

#include "dev_server.h"

namespace devserver {

// The zh-TW texts of the machine, status and occupancy screens that the client has no
// built-in text for.
void seedAdminTexts(Json& texts);

} // namespace devserver
