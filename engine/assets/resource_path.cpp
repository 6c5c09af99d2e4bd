#include "engine/assets/resource_path.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/platform/application.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

std::nullopt_t Refuse(std::string_view relative) {
    Log::Warning("Resources : refused path '" + engine::PrintableText(relative) + "'");
    return std::nullopt;
}

bool IsWithin(const fs::path& path, const fs::path& root) {
    auto [root_end, path_end] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return root_end == root.end();
}

}  // namespace

fs::path CanonicalAssetsRoot() {
    // Made canonical once per assets path: every resource lookup asks for it.
    static std::mutex mutex;
    static fs::path made_from, made;
    const fs::path assets = Application::AssetsPath();
    std::lock_guard lock(mutex);
    if (!made_from.empty() && made_from == assets) return made;
    std::error_code ec;
    fs::path root = fs::weakly_canonical(assets, ec);
    if (ec) root = assets.lexically_normal();
    if (!root.has_filename() && root.has_relative_path()) root = root.parent_path();  // "dir/"
    made_from = assets;
    made = root;
    return root;
}

std::optional<fs::path> ResolveAssetPath(std::string_view relative) {
    if (relative.empty()) return Refuse(relative);
    for (unsigned char c : relative) {
        if (IsControl(c) || c == '\\') return Refuse(relative);
    }
    const fs::path rel(relative);
    if (rel.has_root_path()) return Refuse(relative);
    for (const fs::path& part : rel) {
        if (part == "..") return Refuse(relative);
    }

    const fs::path root = CanonicalAssetsRoot();
    std::error_code ec;

    // Every existing component below the root must be a plain file or directory.
    fs::path walk = root;
    for (const fs::path& part : rel) {
        if (part.empty() || part == ".") continue;
        walk /= part;
        const fs::file_status st = fs::symlink_status(walk, ec);
        if (st.type() == fs::file_type::not_found) break;
        if (ec || st.type() == fs::file_type::symlink) return Refuse(relative);
    }

    // The root is canonical and nothing below it is a link or "..", so the plain form is too.
    fs::path full = (root / rel).lexically_normal();
    if (!full.has_filename() && full.has_relative_path()) full = full.parent_path();
    if (!IsWithin(full, root)) return Refuse(relative);
    return full;
}

}  // namespace engine
