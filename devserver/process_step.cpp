/*
 * Turns its arguments into the JSON object of one work-order process, as listed under an order's
 * processes.
 */
#include "process_step.h"

namespace devserver {

Json processStep(long long id, int order, const char* name, const char* code, const char* status, long long processed,
                 long long good)
{
    // The status goes out under two keys with the same text; good_qty is taken as passed, not
    // derived from processed.
    return Json{{"id", id},
                {"process_order", order},
                {"process_name", name},
                {"process_code", code},
                {"status_code", status},
                {"status", status},
                {"processed_qty", processed},
                {"ng_qty", 0},
                {"setup_ng_qty", 0},
                {"good_qty", good},
                {"batches", Json::array()},
                {"has_active_batch", false},
                {"default_vendor", ""}};
}

} // namespace devserver
