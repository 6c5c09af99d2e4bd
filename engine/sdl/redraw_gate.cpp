#include "engine/sdl/redraw_gate.h"

#include <cstring>
#include <type_traits>

namespace engine::sdl {

namespace {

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
    Append(out, items.size());
    if (items.empty()) return;
    const size_t at = out.size();
    out.resize(at + items.size() * sizeof(T));
    std::memcpy(out.data() + at, items.data(), items.size() * sizeof(T));
}

}  // namespace

bool RedrawGate::NeedsDrawing(const DrawList& list) {
    next_.clear();
    Append(next_, list.width);
    Append(next_, list.height);
    Append(next_, list.clears.size());
    for (const DrawList::Clear& clear : list.clears) {
        Append(next_, clear.before_command);
        Append(next_, clear.area);
        Append(next_, clear.color);
    }
    Append(next_, list.commands.size());
    for (const DrawCommand& command : list.commands) {
        Append(next_, command.texture ? command.texture->id : uint64_t{0});
        Append(next_, command.texture ? command.texture->version : uint64_t{0});
        Append(next_, command.clipped);
        if (command.clipped) Append(next_, command.clip);
        AppendAll(next_, command.vertices);
        AppendAll(next_, command.indices);
    }
    if (valid_ && next_ == last_) {
        ++skipped_;
        return false;
    }
    last_.swap(next_);
    valid_ = true;
    ++drawn_;
    return true;
}

}  // namespace engine::sdl
