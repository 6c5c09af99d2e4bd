#pragma once
// The bytes of a picture: on the heap, or a private mapping of a packed picture file, whose pages
// come straight from the file cache (nothing to clear or copy) and are copied only when written.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(std::vector<uint8_t> bytes) : heap_(std::move(bytes)) {}  // NOLINT: as a vector
    PixelBuffer& operator=(std::vector<uint8_t> bytes);
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    ~PixelBuffer();

    // `size` bytes at `offset` of the open file `fd`, mapped with every page present; empty when
    // the file cannot be mapped. The descriptor may be closed afterwards.
    static PixelBuffer MapFile(int fd, size_t offset, size_t size);

    size_t size() const { return map_ ? map_size_ : heap_.size(); }
    bool empty() const { return size() == 0; }
    uint8_t* data() { return map_ ? map_data_ : heap_.data(); }
    const uint8_t* data() const { return map_ ? map_data_ : heap_.data(); }
    uint8_t& operator[](size_t i) { return data()[i]; }
    const uint8_t& operator[](size_t i) const { return data()[i]; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + size(); }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size(); }
    // Keeps the first bytes; new ones are zero. A mapped buffer moves to the heap.
    void resize(size_t n);
    bool mapped() const { return map_ != nullptr; }
    // A mapped buffer's pages leave the process's resident set (the file's pages are read again
    // when next touched; pages written to stay). No effect on a heap buffer.
    void ReleaseResidentPages() const;

    friend bool operator==(const PixelBuffer& a, const PixelBuffer& b);

private:
    void Unmap();

    std::vector<uint8_t> heap_;
    void* map_ = nullptr;
    size_t map_length_ = 0;
    uint8_t* map_data_ = nullptr;
    size_t map_size_ = 0;
};

}  // namespace engine
