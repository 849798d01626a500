/*
 * Collects references to a list's object elements; the keyed form finds the list through
 * jsonMember, so a missing key gives an empty result.
 */
#include "core/net/json_object_refs.h"

JsonObjectRefs jsonObjectRefs(const Json& value)
{
    JsonObjectRefs out;
    if (!value.is_array()) {
        return out;
    }
    out.reserve(value.size());
    for (const Json& element : value) {
        if (element.is_object()) {
            out.emplace_back(element);
        }
    }
    return out;
}

JsonObjectRefs jsonObjectRefs(const Json& object, const char* key)
{
    return jsonObjectRefs(jsonMember(object, key));
}
