// Base64 text and encrypted text; the first byte picks the key length (16, 24 or 32 bytes, or a
// wrong one). Whatever decodes must encode back to the same text, and a decrypted text must
// encrypt and decrypt again to itself.

#include "core/services/cryptography_utils.h"
#include "fuzz/fuzz_support.h"

using Kestrova::Runtime::Utils::CryptographyUtils;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    std::vector<uint8_t> bytes;
    if (CryptographyUtils::TryFromBase64(text, bytes) && CryptographyUtils::ToBase64(bytes) != text)
        __builtin_trap();
    const size_t lengths[] = {16, 24, 32, 15};
    const std::string key(lengths[data[0] % 4], static_cast<char>('k' + data[0] / 4 % 8));
    std::string plain;
    if (CryptographyUtils::TryDecrypt(text, key, plain)) {
        std::string sealed, opened;
        if (!CryptographyUtils::TryEncrypt(plain, key, sealed) || !CryptographyUtils::TryDecrypt(sealed, key, opened) ||
            opened != plain)
            __builtin_trap();
    }
    return 0;
}
