#include "seed.h"

namespace devserver {

void seedState(DevState& state)
{
    // A few texts differ from the client's built-in ones, so it shows that they came from here.
    state.texts = Json{
        {"zh-TW", {{"app_title", "Tovra ERP"}, {"nas_connected", "已連線到公司伺服器（示範）"}}},
        {"id", {{"app_title", "Tovra ERP"}, {"nas_connected", "Terhubung ke server perusahaan (demo)"}}},
        {"vi", {{"app_title", "Tovra ERP"}, {"nas_connected", "Đã kết nối máy chủ công ty (demo)"}}},
    };
}

} // namespace devserver
