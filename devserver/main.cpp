#include "dev_server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Usage: tovra_devserver [--port N]   (loopback only; 8765 by default)
int main(int argc, char** argv)
{
    int port = 8765;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0) {
            port = std::atoi(argv[i + 1]);
        }
    }
    devserver::DevServer server;
    std::printf("Tovra stand-in server on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return server.runBlocking(port);
}
