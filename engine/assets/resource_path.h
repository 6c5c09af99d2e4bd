#pragma once
// Resource paths named by data files, checked so they stay inside the packaged assets.

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The location of `relative` under Application::AssetsPath(), made canonical. Refuses (logs
// "Resources : refused path '<p>'" as a warning, returns nullopt) empty and absolute paths, ".."
// components, backslashes, control characters, and paths that pass through a symbolic link or
// resolve outside the assets root. The location need not exist.
std::optional<std::filesystem::path> ResolveAssetPath(std::string_view relative);

// Application::AssetsPath() made canonical, without a trailing separator.
std::filesystem::path CanonicalAssetsRoot();

}  // namespace engine
