/*
 * Turns a token into its SHA-256 digest, writes bytes out as hex text and compares two digests in
 * constant time; the functions share no state.
 */
#include "server/TokenHash.h"

#include <cassert>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace rw::server {

Digest256 HashToken(std::string_view token) {
    Digest256 d{};
    unsigned int n = 0;
    [[maybe_unused]] const int ok = EVP_Digest(token.data(), token.size(), d.data(), &n, EVP_sha256(), nullptr);
    assert(ok == 1 && n == d.size());
    return d;
}

std::string ToHex(const std::uint8_t* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        // High four bits first: 0x3f gives '3', then 'f', so 32 bytes make 64 characters.
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return out;
}

bool ConstantTimeEqual(const Digest256& a, const Digest256& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

}  // namespace rw::server
