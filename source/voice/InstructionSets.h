#pragma once

/** Marks a hot loop to be built twice, for the x86-64 baseline and for AVX2, with the loader
    choosing by the processor it runs on (an ifunc, so ELF platforms only). The AVX2 build is the
    same operations in three-operand form, which saves the baseline's register copies. AVX2 does
    not bring FMA, so no multiply and add is fused and both give the same samples. Elsewhere it
    marks nothing; so does it under clang, which cannot build function templates so, and in the
    sanitizers' builds, whose runtimes are not yet up when the loader asks the chooser. */
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && ! defined(__clang__) \
    && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
 #define TAVREN_ALSO_FOR_AVX2 __attribute__ ((target_clones ("avx2", "default")))
#else
 #define TAVREN_ALSO_FOR_AVX2
#endif
