// The client's figures of the benchmark, one mode per process:
//   tovra_bench_client label N       N work-order labels in a row
//   tovra_bench_client detail        the 30×200 order's detail: reply → laid out, an unchanged
//                                    refresh, and parsing the reply alone
//   tovra_bench_client war_room      the war room with 300 machines: first build, a refresh in
//                                    which ten change state, and parsing the reply alone
//   tovra_bench_client stats         the machine and NG workbooks of 20,000 rows each, from the
//                                    stored reply to the final bytes
//   tovra_bench_client shift N       N rounds of a shift over every module's screens: live
//                                    objects at home, memory, each screen's longest block
//   tovra_bench_client large_opens   the screens that list records, each opened with a large
//                                    reply: its longest UI-thread block
//   tovra_bench_client large_lists   the NG records list and the work-order detail with 1,000,
//                                    5,000 and 20,000 records: reply → first screenful and → all
//                                    shown, and the longest wait of a posted input event
//   tovra_bench_client camera_decode one 1280×720 camera frame decoded on one core: a work-order
//                                    label, a badge, and a frame without a code
//   tovra_bench_client camera_start  the camera choice through this build's camera module: the
//                                    first session (which loads it) and later ones, from the
//                                    choice to a picture or, without a camera, the failure
//   tovra_bench_client printing      the job label and a voucher of three pages printed to a
//                                    file: the longest UI-thread block of each
//   tovra_bench_client huge_text     a 5 MB message set in a label and laid out
#include "bench_client.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "label") == 0) {
        return benchClientLabels(argc, argv, std::atoi(argv[2]));
    }
    if (argc >= 2 && std::strcmp(argv[1], "detail") == 0) {
        return benchClientDetail(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "war_room") == 0) {
        return benchClientWarRoom(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "stats") == 0) {
        return benchClientStats(argc, argv);
    }
    if (argc >= 3 && std::strcmp(argv[1], "shift") == 0) {
        return benchClientShift(argc, argv, std::max(1, std::atoi(argv[2])));
    }
    if (argc >= 2 && std::strcmp(argv[1], "large_opens") == 0) {
        return benchClientLargeOpens(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "large_lists") == 0) {
        return benchClientLargeLists(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "camera_decode") == 0) {
        return benchClientCameraDecode(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "huge_text") == 0) {
        return benchClientHugeText(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "printing") == 0) {
        return benchClientPrinting(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "camera_start") == 0) {
        return benchClientCameraStart(argc, argv);
    }
    std::fprintf(stderr,
                 "usage: tovra_bench_client label N | detail | war_room | stats | shift N | large_opens | large_lists "
                 "| camera_decode | camera_start | printing | huge_text\n");
    return 2;
}
