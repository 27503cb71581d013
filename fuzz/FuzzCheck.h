#pragma once
// What a fuzz target says when an input breaks a promise the code makes
// (as opposed to a crash, which the sanitizers report themselves).

#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(cond, what)                                                                 \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n  %s\n", #cond, __FILE__,     \
                         __LINE__, std::string(what).c_str());                                 \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
