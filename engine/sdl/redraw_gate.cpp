/*
 * Decides whether a draw list has to be drawn again and which part of the screen changed. Each
 * list is flattened into bytes with the end offset and screen bounds of each command; equal bytes
 * mean an unchanged frame. Otherwise FindDamage compares the commands with the previous list's and
 * gathers their bounds into one rectangle. The newest differing list then becomes the one to
 * compare against.
 */
#include "engine/sdl/redraw_gate.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace engine::sdl {

namespace {

// Values are compared later as raw bytes, so 0.0 and -0.0 count as different; that costs at most a
// needless redraw.
template <class T>
void Append(std::vector<uint8_t>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

template <class T>
void AppendAll(std::vector<uint8_t>& out, const std::vector<T>& items) {
    static_assert(std::is_trivially_copyable_v<T>);
    // The count goes first so that items of one list cannot be read as part of the next.
    Append(out, items.size());
    if (items.empty()) return;
    const size_t at = out.size();
    out.resize(at + items.size() * sizeof(T));
    std::memcpy(out.data() + at, items.data(), items.size() * sizeof(T));
}

// The part of the screen a command can touch: its vertices' box, within its clip and the screen.
Rect BoundsOf(const DrawCommand& command, int width, int height) {
    // An empty rectangle stands for nothing visible, and AddDamage ignores it.
    if (command.vertices.empty() || command.indices.empty()) return {};
    float x0 = command.vertices[0].position.x, x1 = x0;
    float y0 = command.vertices[0].position.y, y1 = y0;
    for (const DrawVertex& v : command.vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, static_cast<float>(width));
    y1 = std::min(y1, static_cast<float>(height));
    if (command.clipped) {
        x0 = std::max(x0, command.clip.xMin());
        y0 = std::max(y0, command.clip.yMin());
        x1 = std::min(x1, command.clip.xMax());
        y1 = std::min(y1, command.clip.yMax());
    }
    if (x1 <= x0 || y1 <= y0) return {};
    return Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace

// Clearing vectors keeps their capacity, so later frames can reuse the memory.
void RedrawGate::Serialized::Clear() {
    bytes.clear();
    headerSize = 0;
    commandEnds.clear();
    bounds.clear();
}

// A command's bytes run from the previous end to its own: with a header of 40 and ends at 100 and
// 160, command 1 is bytes 100 to 160. Sizes are compared first, so memcmp stays within both.
bool RedrawGate::Serialized::SameCommand(size_t i, const Serialized& other, size_t j) const {
    const size_t begin = i == 0 ? headerSize : commandEnds[i - 1];
    const size_t otherBegin = j == 0 ? other.headerSize : other.commandEnds[j - 1];
    const size_t size = commandEnds[i] - begin;
    return size == other.commandEnds[j] - otherBegin &&
           std::memcmp(bytes.data() + begin, other.bytes.data() + otherBegin, size) == 0;
}

void RedrawGate::Serialize(const DrawList& list, Serialized& out) {
    out.Clear();
    std::vector<uint8_t>& bytes = out.bytes;
    Append(bytes, list.width);
    Append(bytes, list.height);
    Append(bytes, list.clears.size());
    for (const DrawList::Clear& clear : list.clears) {
        Append(bytes, clear.before_command);
        Append(bytes, clear.area);
        Append(bytes, clear.color);
    }
    out.headerSize = bytes.size();
    for (const DrawCommand& command : list.commands) {
        // Only id and version stand for a texture, so changed pixels go unnoticed unless the
        // version changes too.
        Append(bytes, command.texture ? command.texture->id : uint64_t{0});
        Append(bytes, command.texture ? command.texture->version : uint64_t{0});
        Append(bytes, command.clipped);
        // Left out when unclipped, so a leftover clip value does not count as a change.
        if (command.clipped) Append(bytes, command.clip);
        AppendAll(bytes, command.vertices);
        AppendAll(bytes, command.indices);
        out.commandEnds.push_back(bytes.size());
        out.bounds.push_back(BoundsOf(command, list.width, list.height));
    }
}

void RedrawGate::AddDamage(const Rect& area) {
    if (area.width <= 0 || area.height <= 0) return;
    // An empty box is replaced, not joined, as its corner at the origin would stretch the result.
    if (damage_.width <= 0 || damage_.height <= 0) {
        damage_ = area;
        return;
    }
    // One box covers everything: x 0 to 10 joined with 90 to 100 gives 0 to 100.
    damage_ = Rect::MinMax(std::min(damage_.xMin(), area.xMin()), std::min(damage_.yMin(), area.yMin()),
                           std::max(damage_.xMax(), area.xMax()), std::max(damage_.yMax(), area.yMax()));
}

// The commands both lists begin and end with are left out; between them, lists of one length are
// compared command by command, others taken whole.
void RedrawGate::FindDamage(const Serialized& before, const Serialized& after, int width, int height) {
    damage_ = {};
    // The header holds the list's size and its clears, so a difference there redraws the whole
    // screen.
    whole_ = !valid_ || before.headerSize != after.headerSize ||
             std::memcmp(before.bytes.data(), after.bytes.data(), after.headerSize) != 0;
    if (whole_) {
        damage_ = {0, 0, static_cast<float>(width), static_cast<float>(height)};
        return;
    }
    const size_t n = before.commandEnds.size(), m = after.commandEnds.size();
    size_t head = 0;
    while (head < n && head < m && before.SameCommand(head, after, head)) ++head;
    // The limits of n - head and m - head stop a command from being counted in both runs. Going
    // from A A to A A A gives head 2 and tail 0, leaving one A as new.
    size_t tail = 0;
    while (tail < n - head && tail < m - head && before.SameCommand(n - 1 - tail, after, m - 1 - tail)) ++tail;
    if (n == m) {
        for (size_t i = head; i < n - tail; ++i) {
            if (before.SameCommand(i, after, i)) continue;
            // The old place must be repainted to erase the command and the new one to show it.
            AddDamage(before.bounds[i]);
            AddDamage(after.bounds[i]);
        }
        return;
    }
    // Going from A B C to A X B C gives head 1 and tail 2, so only X adds damage.
    for (size_t i = head; i < n - tail; ++i) AddDamage(before.bounds[i]);
    for (size_t i = head; i < m - tail; ++i) AddDamage(after.bounds[i]);
}

bool RedrawGate::NeedsDrawing(const DrawList& list) {
    Serialize(list, next_);
    if (valid_ && next_.bytes == last_.bytes) {
        ++skipped_;
        return false;
    }
    FindDamage(last_, next_, list.width, list.height);
    // Overlapping commands are counted again, so the coverage can exceed 1: two commands that each
    // fill the screen give 2.
    double covered = 0;
    for (const Rect& bounds : next_.bounds) covered += static_cast<double>(bounds.width) * static_cast<double>(bounds.height);
    const double screen = static_cast<double>(list.width) * static_cast<double>(list.height);
    coverage_ = screen > 0 ? static_cast<float>(covered / screen) : 0;
    // Comes after FindDamage, which needs the old list, and before the visibility test, so even an
    // unseen change becomes the new baseline.
    std::swap(last_, next_);
    valid_ = true;
    // A change nobody can see (all of it off the screen or clipped away) is not drawn.
    if (!whole_ && (damage_.width <= 0 || damage_.height <= 0)) {
        ++skipped_;
        return false;
    }
    ++drawn_;
    return true;
}

}  // namespace engine::sdl
