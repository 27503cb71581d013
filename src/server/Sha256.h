#pragma once
// SHA-256 for hashing player tokens before they reach the store. Tokens are
// 256 random bits, so a plain digest (no salt, no stretching) is enough: the
// digest cannot be reversed and guessing a token is hopeless.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rw::server {

using Digest256 = std::array<std::uint8_t, 32>;

Digest256 Sha256(std::string_view data);

// Lower-case hex of any bytes.
std::string ToHex(const std::uint8_t* bytes, std::size_t n);

// Compares without an early exit, so the time taken says nothing about
// where two digests differ.
bool ConstantTimeEqual(const Digest256& a, const Digest256& b);

}  // namespace rw::server
