#pragma once

// An NG count that cannot be true: more NG pieces on a run or a batch than it processed. Every
// write that books NG (an NG entry, a completion or a batch's end with its NG count) is judged by
// it before it goes out, so that the server is never left to store a count the screen knew false.
struct NgCount {
    long long processed = 0; // the pieces the run or batch made, or was started to make
    long long booked = 0;    // the NG already booked to it
    long long adding = 0;    // the NG the write books

    // The NG with what is added is above the pieces processed; the sum stops at the limits.
    bool exceedsProcessed() const;
};
