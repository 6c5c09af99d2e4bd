/*
 * Keeps a picture's bytes in one of two stores, with map_ deciding which: while it is non-null the
 * mapping answers, otherwise heap_ does. Assignment drops the old mapping before taking new
 * contents, and a move empties the source's map_ so that a single buffer unmaps it. Copies and
 * resizes end on the heap.
 */
#include "engine/render/pixel_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

PixelBuffer& PixelBuffer::operator=(std::vector<uint8_t> bytes) {
    // Without this a former mapping would still answer size() and data() in place of the new
    // bytes.
    Unmap();
    heap_ = std::move(bytes);
    return *this;
}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : heap_(other.begin(), other.end()) {}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this != &other) *this = std::vector<uint8_t>(other.begin(), other.end());
    return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : heap_(std::move(other.heap_)),
      map_(std::exchange(other.map_, nullptr)),
      map_length_(std::exchange(other.map_length_, 0)),
      map_data_(std::exchange(other.map_data_, nullptr)),
      map_size_(std::exchange(other.map_size_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        Unmap();
        heap_ = std::move(other.heap_);
        map_ = std::exchange(other.map_, nullptr);
        map_length_ = std::exchange(other.map_length_, 0);
        map_data_ = std::exchange(other.map_data_, nullptr);
        map_size_ = std::exchange(other.map_size_, 0);
    }
    return *this;
}

PixelBuffer::~PixelBuffer() { Unmap(); }

void PixelBuffer::Unmap() {
    if (map_) ::munmap(map_, map_length_);
    map_ = nullptr;
    map_length_ = 0;
    map_data_ = nullptr;
    map_size_ = 0;
}

PixelBuffer PixelBuffer::MapFile(int fd, size_t offset, size_t size) {
    PixelBuffer out;
    if (size == 0) return out;
    // Read-only while the pages are brought in, so that they stay the file cache's own; writable
    // afterwards, each page copied on its first write.
    void* map = ::mmap(nullptr, offset + size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map == MAP_FAILED) return out;
    if (::mprotect(map, offset + size, PROT_READ | PROT_WRITE) != 0) {
        ::munmap(map, offset + size);
        return out;
    }
    // The mapping begins at byte 0 of the file because mmap takes only page-aligned offsets. For
    // offset 100 and size 4000, 4100 bytes are mapped and the data begins 100 in; munmap needs the
    // base and the full length.
    out.map_ = map;
    out.map_length_ = offset + size;
    out.map_data_ = static_cast<uint8_t*>(map) + offset;
    out.map_size_ = size;
    return out;
}

void PixelBuffer::ReleaseResidentPages() const {
#ifdef MADV_PAGEOUT
    // Best effort: an older kernel refuses the advice and the pages simply stay.
    if (map_) ::madvise(map_, map_length_, MADV_PAGEOUT);
#endif
}

void PixelBuffer::resize(size_t n) {
    if (!map_) {
        heap_.resize(n);
        return;
    }
    std::vector<uint8_t> bytes(n);
    // The vector starts zeroed, so growth past map_size_ reads as zero. The assignment below
    // unmaps the source, so the copy must come first.
    std::memcpy(bytes.data(), map_data_, std::min(n, map_size_));
    *this = std::move(bytes);
}

bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace engine
