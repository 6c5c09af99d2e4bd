// A picture from outside the game (a download or a file the asset loader reads).

#include "engine/render/texture.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::TexturePtr t = engine::DecodeTexture(std::vector<uint8_t>(data, data + size), "fuzz");
    if (t && t->rgba.size() != static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) __builtin_trap();
    return 0;
}
