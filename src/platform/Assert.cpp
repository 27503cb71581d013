/*
 * Reports a failed check on stderr, flushing it before abort, which need not flush streams.
 */
#include "platform/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace rw {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: programmer error: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace rw
