/*
 * Text is encrypted as raw bytes through RunCipher and leaves as Base64; decryption walks the same
 * path backwards and ends with a UTF-8 check. The key's length selects the AES variant for both
 * directions. TryEncrypt and TryDecrypt do the work, while Encrypt and Decrypt wrap them and drop
 * the flag, so their callers see a failure as an empty string. The nonce generator and the SHA-256
 * digest stand apart from the cipher code. Nothing is kept between calls.
 */
#include "core/services/cryptography_utils.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <memory>

#include "engine/core/log.h"

namespace Kestrova::Runtime::Utils {

namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kBase64Alphabet. '=' gives -1 like any foreign character, so a caller must look for
// padding before it takes a negative value as an error.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

const EVP_CIPHER* CipherForKey(std::string_view key) {
    switch (key.size()) {
        case 16:
            return EVP_aes_128_ecb();
        case 24:
            return EVP_aes_192_ecb();
        case 32:
            return EVP_aes_256_ecb();
        default:
            return nullptr;
    }
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The cipher for the key's length; null, with an error, for any other length.
const EVP_CIPHER* CipherOrReport(std::string_view key) {
    const EVP_CIPHER* cipher = CipherForKey(key);
    if (!cipher) {
        engine::Log::Error(engine::Format(
            "CryptographyUtils : The key must be 16, 24 or 32 bytes long, not {0}", key.size()));
    }
    return cipher;
}

// Runs the whole input through the cipher; false on any failure, bad padding included.
bool RunCipher(const EVP_CIPHER* cipher, bool encrypt, std::string_view key, const uint8_t* in,
               size_t inLength, std::vector<uint8_t>& out) {
    out.clear();
    // EVP takes the length as an int. Keeping 32 below the maximum also lets written + tail fit in
    // one.
    if (inLength > static_cast<size_t>(INT32_MAX) - 32) return false;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    // The IV is null because ECB uses none. Padding stays at the OpenSSL default, which is on, so
    // encryption adds 1 to 16 bytes: 16 bytes become 32, and empty input becomes one block of 16.
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1)
        return false;
    // Leaves room for the extra block that padding can add. For 20 bytes to encrypt the buffer
    // holds 52; Update writes 16, Final writes 16, and the resize below cuts it to 32.
    out.assign(inLength + 32, 0);
    int written = 0;
    int tail = 0;
    // Final continues where Update stopped. When decrypting it also checks the padding and that
    // the input was whole blocks, so a wrong key usually fails here, and the bytes already written
    // are then discarded.
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in, static_cast<int>(inLength)) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(written + tail));
    return true;
}

// Strict check: besides the byte pattern it refuses overlong forms, surrogates and values above
// 0x10FFFF. Empty text passes.
bool IsUtf8(std::string_view text) {
    // Indexed by sequence length: the smallest code point that needs that many bytes. The pair C0
    // 80 decodes to 0, below 0x80, and is refused as overlong.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t n = lead < 0x80           ? 1
                   : (lead >> 5) == 0x6  ? 2
                   : (lead >> 4) == 0xE  ? 3
                   : (lead >> 3) == 0x1E ? 4
                                         : 0;
        // Testing the length here keeps the loop below from reading past the end when the last
        // sequence is cut short.
        if (n == 0 || i + n > text.size()) return false;
        // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
        uint32_t cp = n == 1 ? lead : lead & (0x7Fu >> n);
        for (size_t k = 1; k < n; ++k) {
            auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

}  // namespace

std::string CryptographyUtils::ToBase64(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes absent from the last group stay zero in the chunk. The single byte 0x4D makes
        // 0x4D0000, whose top two 6-bit values are 19 and 16, so the output is "TQ==".
        uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) chunk |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) chunk |= bytes[i + 2];
        out += kBase64Alphabet[(chunk >> 18) & 63];
        out += kBase64Alphabet[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64Alphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64Alphabet[chunk & 63] : '=';
    }
    return out;
}

// Decodes into a local vector and moves it to `out` at the end, so an error in a late group leaves
// no partial result. Empty text succeeds with no bytes.
bool CryptographyUtils::TryFromBase64(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        uint32_t chunk = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            int v = Base64Value(c);
            // Padding counts in the last two places of the last group. Once one '=' is seen, any
            // other character fails through pad > 0, so "TQ=A" is refused.
            if (c == '=' && last && k >= 2) {
                ++pad;
                v = 0;
            } else if (v < 0 || pad > 0) {
                return false;
            }
            chunk = (chunk << 6) | static_cast<uint32_t>(v);
        }
        // Bits below the last full byte must be zero, as an encoder writes them.
        if ((pad == 1 && (chunk & 0xFF) != 0) || (pad == 2 && (chunk & 0xFFFF) != 0)) return false;
        // Each '=' takes away one byte. "TQ==" gives the chunk 0x4D0000 and the one byte 0x4D,
        // while "TR==" gives 0x4D1000 and was refused by the check above.
        bytes.push_back(static_cast<uint8_t>(chunk >> 16));
        if (pad < 2) bytes.push_back(static_cast<uint8_t>(chunk >> 8));
        if (pad < 1) bytes.push_back(static_cast<uint8_t>(chunk));
    }
    out = std::move(bytes);
    return true;
}

// Empty text is valid input: its one padding block becomes 24 Base64 characters, so a successful
// result is not empty.
bool CryptographyUtils::TryEncrypt(std::string_view toEncrypt, std::string_view keyString,
                                   std::string& out) {
    out.clear();
    const EVP_CIPHER* cipher = CipherOrReport(keyString);
    std::vector<uint8_t> cipherText;
    if (!cipher ||
        !RunCipher(cipher, true, keyString, reinterpret_cast<const uint8_t*>(toEncrypt.data()),
                   toEncrypt.size(), cipherText)) {
        return false;
    }
    out = ToBase64(cipherText);
    return true;
}

std::string CryptographyUtils::Encrypt(std::string_view toEncrypt, std::string_view keyString) {
    std::string out;
    // The flag can be ignored because `out` is left empty on failure.
    TryEncrypt(toEncrypt, keyString, out);
    return out;
}

bool CryptographyUtils::TryDecrypt(std::string_view toDecrypt, std::string_view keyString,
                                   std::string& out) {
    out.clear();
    const EVP_CIPHER* cipher = CipherOrReport(keyString);
    if (!cipher) return false;
    std::vector<uint8_t> cipherText;
    if (!TryFromBase64(toDecrypt, cipherText)) {
        engine::Log::Error("CryptographyUtils : The text to decrypt is not Base64");
        return false;
    }
    std::vector<uint8_t> plain;
    // Empty text passes the Base64 step with no bytes but fails here, since padded cipher text has
    // at least one block.
    if (!RunCipher(cipher, false, keyString, cipherText.data(), cipherText.size(), plain)) {
        engine::Log::Error("CryptographyUtils : Decryption failed (wrong key or padding)");
        return false;
    }
    std::string text(plain.begin(), plain.end());
    // A wrong key can by chance leave valid padding; this check catches such results when the
    // bytes are not UTF-8.
    if (!IsUtf8(text)) {
        engine::Log::Error("CryptographyUtils : The decrypted bytes are not UTF-8 text");
        return false;
    }
    out = std::move(text);
    return true;
}

std::string CryptographyUtils::Decrypt(std::string_view toDecrypt, std::string_view keyString) {
    std::string out;
    TryDecrypt(toDecrypt, keyString, out);
    return out;
}

std::string CryptographyUtils::GenerateRandomNonceString(int length) {
    if (length <= 0) {
        engine::Log::Error("Expected nonce to have positive length");
        return "";
    }
    std::string out;
    out.reserve(static_cast<size_t>(length));
    std::array<unsigned char, 16> batch{};
    while (out.size() < static_cast<size_t>(length)) {
        // A failure in a later round also gives "", not the characters gathered so far.
        if (RAND_bytes(batch.data(), static_cast<int>(batch.size())) != 1) {
            engine::Log::Error("CryptographyUtils : The secure random source failed");
            return "";
        }
        for (unsigned char b : batch) {
            if (out.size() == static_cast<size_t>(length)) break;
            // Larger bytes are dropped, not folded into the range, which keeps the characters
            // equally likely. With 64 characters about one byte in four is kept, so a batch yields
            // about four and the outer loop draws more as needed.
            if (b < kNonceCharset.size()) out += kNonceCharset[b];
        }
    }
    return out;
}

std::string CryptographyUtils::GenerateSHA256NonceFromRawNonce(std::string_view rawNonce) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    unsigned int size = 0;
    // The digest covers the characters of the nonce as passed, without decoding them first.
    EVP_Digest(rawNonce.data(), rawNonce.size(), digest.data(), &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * size);
    for (unsigned int i = 0; i < size; ++i) {
        // The high half comes first: 0xAF becomes "af".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

}  // namespace Kestrova::Runtime::Utils
