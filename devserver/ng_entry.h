#pragma once

#include "dev_server.h"

#include <string>

namespace devserver {

// The NG reasons of the stand-in (`DevState::ngOptions`) as the setup and production endpoints
// offer them, and the reading of a new NG record's reason, quantity and note.

// The active reasons of the type ("setup" or "production"), named in the language: `id`,
// `name`, `is_other`.
Json activeNgOptions(const DevState& state, const char* type, const std::string& language);

struct NgEntry {
    long long optionId = 0;
    std::string optionName; // Chinese, as records keep it; replies name it in the caller's language
    long long quantity = 0;
    std::string note;
};

// Reads the body's `ng_option_id` (an active reason of the type), `quantity` (1 or more) and
// `note` (required under an "other" reason); the refusal key when they do not register,
// nullptr when `entry` holds them.
const char* readNgEntry(const DevState& state, const char* type, const Json& body, NgEntry& entry);

// The next NG record id of the setup or production model (`part` "setup" or "production"): above
// every order's records of that part.
long long nextNgId(const DevState& state, const char* part);

} // namespace devserver
