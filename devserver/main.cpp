#include "dev_server.h"
#include "large_order.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Usage: tovra_devserver [--port N] [--large-order]   (loopback only; 8765 by default)
// --large-order adds a generated work order of 30 processes and 200 batches (the benchmark's).
int main(int argc, char** argv)
{
    int port = 8765;
    bool largeOrder = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--large-order") == 0) {
            largeOrder = true;
        }
    }
    devserver::DevServer server;
    if (largeOrder) {
        devserver::seedLargeOrder(server.state());
    }
    std::printf("Tovra stand-in server on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return server.runBlocking(port);
}
