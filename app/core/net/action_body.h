#pragma once

#include "core/net/json_read.h"

#include <initializer_list>
#include <utility>

// A POST body of a module client: `action` first, then the arguments in the order given.
Json actionBody(const char* action, std::initializer_list<std::pair<const char*, Json>> arguments = {});
