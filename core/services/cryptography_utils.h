#pragma once
// Text encryption (AES in ECB mode with PKCS#7 padding, Base64 cipher text), SHA-256 digests and
// random nonces. Keys are passed in by the caller, who reads them from its own setting; none is
// kept here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kestrova::Runtime::Utils {

class CryptographyUtils {
  public:
    // The key's bytes are used as they are and must number 16, 24 or 32 (AES-128/192/256).
    // Failures (a key of another length) are logged and give "".
    static std::string Encrypt(std::string_view toEncrypt, std::string_view keyString);
    // False, with `out` empty, on failure; tells a failure apart from an empty text.
    static bool TryEncrypt(std::string_view toEncrypt, std::string_view keyString,
                           std::string& out);

    // The UTF-8 text, or "" (logged) for malformed Base64, a bad key, a wrong key or padding, or
    // bytes that are not UTF-8.
    static std::string Decrypt(std::string_view toDecrypt, std::string_view keyString);
    static bool TryDecrypt(std::string_view toDecrypt, std::string_view keyString,
                           std::string& out);

    // `length` characters of "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._"
    // (no W), each equally likely, from a secure random source. A length of 0 or less logs
    // "Expected nonce to have positive length" and gives "".
    static std::string GenerateRandomNonceString(int length);

    // 64 lower-case hexadecimal digits.
    static std::string GenerateSHA256NonceFromRawNonce(std::string_view rawNonce);

    // Standard Base64 with padding.
    static std::string ToBase64(const std::vector<uint8_t>& bytes);
    // Only canonical padded Base64 (no blanks); false, with `out` empty, otherwise.
    static bool TryFromBase64(std::string_view text, std::vector<uint8_t>& out);

    static constexpr std::string_view kNonceCharset =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
};

}  // namespace Kestrova::Runtime::Utils
