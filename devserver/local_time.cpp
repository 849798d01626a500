#include "local_time.h"

#include <cstdio>
#include <ctime>

namespace devserver {

long long localSecondsOf(const Json& value)
{
    if (!value.is_string()) {
        return -1;
    }
    std::tm parts{};
    const std::string text = value.get<std::string>();
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &parts.tm_hour,
                    &parts.tm_min, &parts.tm_sec)
        < 3) {
        return -1;
    }
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    parts.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&parts));
}

std::string localTimeAgo(long long secondsAgo)
{
    const std::time_t then = std::time(nullptr) - static_cast<std::time_t>(secondsAgo);
    std::tm local{};
    localtime_r(&then, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace devserver
