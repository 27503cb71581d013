#pragma once
// A loud check for programmer errors: wiring the game gets wrong (a
// missing reference, a template nobody registered, a scene load in the
// middle of a frame), never bad data, which logs how to fix it and carries
// on with a safe value. On in debug and sanitizer builds (RW_ASSERTS),
// where a broken check prints what and where and aborts; release builds
// compile the condition away.
//
//   RW_ASSERT(tackle != nullptr, "the fishing screen was built without its tackle");

namespace rw {

[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace rw

#if defined(RW_ASSERTS)
#define RW_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::rw::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define RW_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
