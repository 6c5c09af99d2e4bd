/*
 * Checks the cryptography helpers against published vectors and through round trips. Cipher text
 * travels as Base64, so the cipher test decodes it before comparing bytes in hex. The Try
 * functions report failure by their return value and empty their output, while the plain forms
 * return an empty string; both are checked on the same bad inputs. The nonce tests cover the
 * alphabet, the length and how evenly characters are spread.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/services/cryptography_utils.h"
#include "engine/testing/test_host.h"

using engine::testing::TestHost;
using Kestrova::Runtime::Utils::CryptographyUtils;

namespace {

// Turns each pair of hex digits into one byte, so "69" becomes the byte 0x69. An odd last digit is
// dropped, and std::stoi throws on a pair that doesn't start with a hex digit.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// Writes at most count bytes, or fewer if the vector is shorter. The high half comes first: 0x69
// gives 6 from the shift and 9 from the mask.
std::string ToHex(const std::vector<uint8_t>& bytes, size_t count) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count && i < bytes.size(); ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

}  // namespace

TEST(CryptographyUtilsTest, CipherMatchesTheStandardVectors) {
    // FIPS-197 appendix C: one block of plain text under 128-, 192- and 256-bit keys.
    struct Case {
        const char* key;
        const char* cipherBlock;
    };
    const Case cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::string plain = FromHex("00112233445566778899aabbccddeeff");
    for (const Case& c : cases) {
        std::string encrypted;
        ASSERT_TRUE(CryptographyUtils::TryEncrypt(plain, FromHex(c.key), encrypted));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(CryptographyUtils::TryFromBase64(encrypted, bytes));
        ASSERT_EQ(bytes.size(), 32u);  // a whole block of padding follows
        // Just the first 16 bytes are compared, because the published vector covers one block and
        // the second block holds padding.
        EXPECT_EQ(ToHex(bytes, 16), c.cipherBlock) << c.key;
    }
}

TEST(CryptographyUtilsTest, RoundTripsAndTellsFailuresApart) {
    TestHost host;
    const std::string key = "0123456789abcdef";
    // The texts cover no data at all, a length that fills a block exactly, and characters of
    // several bytes each, whose bytes must come back unchanged.
    for (std::string text :
         {"", "hello", "exactly 16 bytes", "Привет, мир — ✓ 🙂"}) {
        std::string encrypted = CryptographyUtils::Encrypt(text, key);
        // Even empty text gets a block of padding, so an empty result can't be a successful
        // encryption.
        ASSERT_FALSE(encrypted.empty());
        std::string decrypted;
        EXPECT_TRUE(CryptographyUtils::TryDecrypt(encrypted, key, decrypted));
        EXPECT_EQ(decrypted, text);
    }
    // ECB without an IV: the same text under the same key gives the same cipher text.
    EXPECT_EQ(CryptographyUtils::Encrypt("same", key), CryptographyUtils::Encrypt("same", key));

    const std::string secret = CryptographyUtils::Encrypt("secret text", key);
    struct Failure {
        std::string cipherText, key, logged;
    };
    // The truncated case stays valid Base64: "secret text" fills one 16-byte block, encoded in 24
    // characters. Without the last 4 it decodes to 15 bytes, so the failure comes from the cipher
    // and not from the decoder.
    const Failure failures[] = {
        {secret, "fedcba9876543210", "Decryption failed"},
        {secret, "short", "The key must be 16, 24 or 32 bytes long, not 5"},
        {"not base64!", key, "not Base64"},
        {secret.substr(0, secret.size() - 4), key, "Decryption failed"},  // truncated block
    };
    for (const Failure& f : failures) {
        // Two cases expect the same message, so the log is cleared to keep an earlier one from
        // satisfying a later check.
        host.ClearLog();
        // The old content shows that a failure clears the output instead of leaving it untouched.
        std::string out = "unchanged";
        EXPECT_FALSE(CryptographyUtils::TryDecrypt(f.cipherText, f.key, out)) << f.logged;
        EXPECT_EQ(out, "");
        EXPECT_EQ(CryptographyUtils::Decrypt(f.cipherText, f.key), "");
        EXPECT_TRUE(host.LogContains(f.logged)) << f.logged;
    }

    std::string out;
    // 17 bytes is one more than the shortest accepted key, so keys must be refused and not cut to
    // size.
    EXPECT_FALSE(CryptographyUtils::TryEncrypt("text", std::string(17, 'k'), out));
    EXPECT_EQ(CryptographyUtils::Encrypt("text", std::string(17, 'k')), "");
}

TEST(CryptographyUtilsTest, Base64FollowsTheStandardAlphabetAndPadding) {
    const std::map<std::string, std::string> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(CryptographyUtils::ToBase64({plain.begin(), plain.end()}), encoded);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(CryptographyUtils::TryFromBase64(encoded, bytes)) << encoded;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), plain);
    }
    // These break the length, the place of the padding or the alphabet. "Zh==" is subtler: one
    // byte uses 8 of the 12 bits in two characters, and 'h' sets one of the 4 spare bits, which
    // must be zero.
    for (const char* bad : {"Zg=", "Zg=a", "Z===", "Zh==", "Zm 9v", "Zm9v\n", "=Zm9"}) {
        // One byte is put in first to prove that a failed decode empties the vector.
        std::vector<uint8_t> bytes{1};
        EXPECT_FALSE(CryptographyUtils::TryFromBase64(bad, bytes)) << bad;
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(CryptographyUtilsTest, Sha256MatchesTheStandardVectors) {
    // The third message is 56 bytes long. With the end marker and the 8-byte length it no longer
    // fits one 64-byte block, so hashing across two blocks is covered too.
    const std::map<std::string, std::string> vectors = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& [raw, digest] : vectors)
        EXPECT_EQ(CryptographyUtils::GenerateSHA256NonceFromRawNonce(raw), digest);
}

TEST(CryptographyUtilsTest, NoncesUseTheAlphabetEvenly) {
    TestHost host;
    EXPECT_EQ(CryptographyUtils::kNonceCharset.size(), 64u);
    EXPECT_EQ(CryptographyUtils::kNonceCharset.find('W'), std::string_view::npos);

    // 15, 16 and 17 surround a multiple of 16, where code that draws random bytes in batches could
    // return too few or too many characters.
    for (int length : {1, 15, 16, 17, 32}) {
        std::string nonce = CryptographyUtils::GenerateRandomNonceString(length);
        EXPECT_EQ(nonce.size(), static_cast<size_t>(length));
        EXPECT_EQ(nonce.find_first_not_of(CryptographyUtils::kNonceCharset), std::string::npos)
            << nonce;
    }
    // 64 000 characters: every one of the 64 appears, none far from 1000 times.
    std::map<char, int> counts;
    for (char c : CryptographyUtils::GenerateRandomNonceString(64000)) ++counts[c];
    EXPECT_EQ(counts.size(), 64u);
    // The expected count is 64000 / 64 = 1000 with a standard deviation of about 31, so an even
    // generator practically never leaves the range of 800 to 1200.
    for (const auto& [c, n] : counts) {
        EXPECT_GT(n, 800) << c;
        EXPECT_LT(n, 1200) << c;
    }

    // Zero and negative lengths are logged and give an empty string instead of throwing.
    for (int length : {0, -3}) {
        host.ClearLog();
        EXPECT_EQ(CryptographyUtils::GenerateRandomNonceString(length), "");
        EXPECT_TRUE(host.LogContains("Expected nonce to have positive length"));
    }
}
