/*
 * Makes the server's random secrets and names and turns raw bytes into text. The random values
 * start in randomBytes, which asks the kernel and throws rather than hand back a partly filled
 * array. Tokens are then packed six bits to a character, ids go through hexOf and invitation codes
 * map each byte to a letter or digit. No state is kept between calls.
 */
#include "hosts/server/Secrets.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <stdexcept>

namespace reversi::server {

namespace {

template <std::size_t N>
std::array<unsigned char, N> randomBytes() {
    std::array<unsigned char, N> bytes{};
    std::size_t filled = 0;
    while (filled < N) {
        // The kernel may deliver fewer bytes than asked or be interrupted by a signal, so each
        // round asks only for the part still unfilled.
        const ssize_t got = getrandom(bytes.data() + filled, N - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("the operating system gave no random bytes");
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

constexpr std::string_view base64Url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

}  // namespace

std::string newPlayerToken() {
    const auto bytes = randomBytes<32>();
    std::string token;
    token.reserve(43);
    // 32 bytes = 256 bits = 42 full sextets and 4 bits left over.
    unsigned int buffer = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        // Old bits run off the top of buffer unmasked, which is harmless because at most 13 low
        // bits are still wanted. A first byte of 0xFF gives index 63, '_', and leaves two bits for
        // the next round.
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            token.push_back(base64Url[(buffer >> bits) & 0x3F]);
        }
    }
    if (bits > 0) {
        // The last 4 bits move up by 2 to fill a sextet, making the 43rd character.
        token.push_back(base64Url[(buffer << (6 - bits)) & 0x3F]);
    }
    return token;
}

std::string tokenHash(std::string_view token) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
        1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return hexOf({reinterpret_cast<const char*>(digest.data()), length});
}

bool isWellFormedToken(std::string_view token) {
    if (token.size() != 43) {
        return false;
    }
    return token.find_first_not_of(base64Url) == std::string_view::npos;
}

std::string newId() {
    const auto bytes = randomBytes<16>();
    return hexOf({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::string newInvitationCode() {
    static constexpr std::string_view alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";  // 32
    const auto bytes = randomBytes<10>();
    std::string code;
    code.reserve(bytes.size());
    for (unsigned char byte : bytes) {
        code.push_back(alphabet[byte % alphabet.size()]);  // 256 is a multiple of 32: no bias
    }
    return code;
}

std::string hexOf(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        // A plain char may be signed, and a byte such as 0xAB would then give a negative index;
        // unsigned, it gives 'a' and 'b'.
        const auto value = static_cast<unsigned char>(byte);
        text.push_back(digits[value >> 4]);
        text.push_back(digits[value & 0x0F]);
    }
    return text;
}

}  // namespace reversi::server
