#pragma once

#include "core/net/json_read.h"

#include <functional>
#include <vector>

// The object elements of a list without copying them, for lists of thousands: the list must
// outlive the result. Anything else in the list is skipped, as by jsonObjectList.
using JsonObjectRefs = std::vector<std::reference_wrapper<const Json>>;

JsonObjectRefs jsonObjectRefs(const Json& value);
JsonObjectRefs jsonObjectRefs(const Json& object, const char* key);
// A temporary would be gone before its references are read.
JsonObjectRefs jsonObjectRefs(Json&& value) = delete;
JsonObjectRefs jsonObjectRefs(Json&& object, const char* key) = delete;
