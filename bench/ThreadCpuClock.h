#pragma once

#include <ctime>

/** Seconds of processor time the calling thread has used: on a machine that other work shares,
    this measures the one core the audio thread would have, where the wall clock would also count
    the time it waited for a core. */
inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}
