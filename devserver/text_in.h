#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// The text of a key in the language, else in Chinese, else the key: how the server words what it
// sends in the caller's language.
std::string textIn(const DevState& state, const std::string& language, const std::string& key);

} // namespace devserver
