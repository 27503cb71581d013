#pragma once
// Player tokens are hashed before they reach the store. Tokens are 256
// random bits, so a plain SHA-256 digest (no salt, no stretching) is
// enough: it cannot be reversed and guessing a token is hopeless. The
// digest comes from the system's crypto library; stores written by earlier
// servers hold the same 32 bytes, so every stored login keeps working.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rw::server {

using Digest256 = std::array<std::uint8_t, 32>;

// SHA-256 of the bytes. Asserts the library worked: it fails only when the
// process is out of memory or the library is broken.
Digest256 HashToken(std::string_view token);

// Lower-case hex of any bytes.
std::string ToHex(const std::uint8_t* bytes, std::size_t n);

// Compares without an early exit, so the time taken says nothing about
// where two digests differ.
bool ConstantTimeEqual(const Digest256& a, const Digest256& b);

}  // namespace rw::server
