#include "engine/assets/resource_path.h"

#include <algorithm>
#include <cstdio>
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
    std::error_code ec;
    fs::path root = fs::weakly_canonical(Application::AssetsPath(), ec);
    if (ec) root = Application::AssetsPath().lexically_normal();
    if (!root.has_filename() && root.has_relative_path()) root = root.parent_path();  // "dir/"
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

    fs::path full = fs::weakly_canonical(root / rel, ec);
    if (ec || !IsWithin(full, root)) return Refuse(relative);
    return full;
}

}  // namespace engine
