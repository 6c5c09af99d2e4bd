/*
 * Turns a resource path and a type into a single shared instance, and also offers plain uncached
 * reads of text, bytes and JSON. A cached request first looks up its (type, path) alias; failing
 * that, the path is resolved under the assets root, matched to a file, and reduced to a key
 * relative to that root. The value under that key is then reused or loaded. One mutex guards the
 * entries, aliases and loaders, and it is released while a loader runs, because loaders may ask
 * for further resources. Values are stored type-erased, so the type kept beside each one decides
 * whether a request may have it.
 */
#include "engine/assets/resources.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "engine/assets/resource_path.h"
#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The order is the priority when several files share a base name: with both "a.json" and "a.txt"
// present, an unfiltered "a" finds "a.json". A filter narrows this list but does not reorder it.
constexpr std::array<std::string_view, 9> kExtensions = {".json", ".txt", ".bytes", ".png", ".jpg",
                                                         ".jpeg", ".svg", ".wav",   ".ogg"};

// The callers cast `value` back with static_pointer_cast, which checks nothing, so `type` must be
// compared with the requested type before the value is handed out.
struct Entry {
    std::type_index type;
    std::shared_ptr<void> value;
};

struct Loader {
    Resources::ErasedLoad load;
    // Empty means that files with any extension are accepted.
    std::vector<std::string> extensions;
};

std::shared_ptr<void> LoadTextAsset(const fs::path& file);

struct Cache {
    // Registered here, so TextAsset has its loader before the first lookup. Since ".csv" and
    // ".xml" are not in kExtensions, they are tried after the three others.
    Cache() {
        loaders.emplace(std::type_index(typeid(TextAsset)),
                        Loader{&LoadTextAsset, {".json", ".txt", ".bytes", ".csv", ".xml"}});
    }
    // Not recursive: code holding it must not call a loader, LoaderFor or anything else that locks
    // the cache.
    std::mutex mutex;
    // Each entry owns one reference to its value, which UnloadUnusedAssets relies on when it
    // counts holders.
    std::unordered_map<std::string, Entry> entries;  // by file, relative to the root
    // (type, requested path) -> entry key
    std::map<std::pair<std::type_index, std::string>, std::string> aliases;
    std::unordered_map<std::type_index, Loader> loaders;
};

// A function-local static is built on first use, so loaders can be registered even during static
// initialisation.
Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The file relative to the canonical assets root, as cache key and for log lines.
std::string KeyOf(const fs::path& file) {
    // With the root at "/data/assets", "/data/assets/Levels/a.json" becomes "Levels/a.json". The
    // result is empty when no relative form exists, and then the whole path serves as the key.
    fs::path rel = file.lexically_relative(CanonicalAssetsRoot());
    return rel.empty() ? file.generic_string() : rel.generic_string();
}

// Binary mode keeps the bytes unchanged, which LoadBytes depends on. An empty file yields an empty
// string, while nullopt means that opening or reading failed.
std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

std::shared_ptr<void> LoadTextAsset(const fs::path& file) {
    std::optional<std::string> text = ReadFile(file);
    if (!text) {
        Log::Error("Resources : cannot read '" + KeyOf(file) + "'");
        return nullptr;
    }
    return std::make_shared<TextAsset>(TextAsset{std::move(*text), file.stem().string()});
}

// The comparison is exact, including case and the leading dot: ".PNG" does not pass a filter of
// ".png".
bool Accepts(const std::vector<std::string>& filter, std::string_view extension) {
    return filter.empty() || std::ranges::find(filter, extension) != filter.end();
}

// Refused is kept apart from Missing because the refusal has already been logged, and because it
// must end the search instead of falling through to another extension or a default instance.
enum class Lookup { Found, Missing, Refused };

// The file a resource path names: the exact file, then the known extensions in order, then any
// other extensions of `filter`.
Lookup FindFile(std::string_view path, const std::vector<std::string>& filter, fs::path& out) {
    std::optional<fs::path> base = ResolveAssetPath(path);
    if (!base) return Lookup::Refused;
    std::error_code ec;
    // A directory is not a regular file, so a folder "Levels" does not hide "Levels.json". The
    // filter is not applied to an exact name.
    if (fs::is_regular_file(fs::symlink_status(*base, ec))) {
        out = *base;
        return Lookup::Found;
    }
    auto try_extension = [&](std::string_view ext) {
        // The extension is appended, not replaced: "v1.2" becomes "v1.2.json", where
        // replace_extension would have produced "v1.json".
        fs::path candidate = base->string() + std::string(ext);
        fs::file_status st = fs::symlink_status(candidate, ec);
        if (st.type() == fs::file_type::symlink) {
            ResolveAssetPath(std::string(path) + std::string(ext));  // logs the refusal
            return Lookup::Refused;
        }
        if (!fs::is_regular_file(st)) return Lookup::Missing;
        out = std::move(candidate);
        return Lookup::Found;
    };
    for (std::string_view ext : kExtensions) {
        if (!Accepts(filter, ext)) continue;
        if (Lookup r = try_extension(ext); r != Lookup::Missing) return r;
    }
    for (const std::string& ext : filter) {
        // These were already tried in the loop above.
        if (std::ranges::find(kExtensions, ext) != kExtensions.end()) continue;
        if (Lookup r = try_extension(ext); r != Lookup::Missing) return r;
    }
    return Lookup::Missing;
}

std::optional<fs::path> FindOrWarn(std::string_view path) {
    fs::path file;
    switch (FindFile(path, {}, file)) {
        case Lookup::Found:
            return file;
        case Lookup::Missing:
            Log::Warning("Resources : no resource at '" + std::string(path) + "'");
            return std::nullopt;
        // ResolveAssetPath has already logged the reason, so a second warning would only repeat
        // it.
        case Lookup::Refused:
            break;
    }
    return std::nullopt;
}

// The kind's loader, with a registered one taking precedence.
Loader LoaderFor(const Resources::Kind& kind) {
    // Returns a copy, so the caller can run the loader after the lock is gone, even if another
    // thread registers a replacement meanwhile.
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.loaders.find(kind.type); it != cache.loaders.end()) return it->second;
    return Loader{kind.load, kind.extensions};
}

// Called with the cache mutex held, so it must not use the cache itself.
void ReportClash(std::string_view path, std::type_index had, std::type_index wanted) {
    Log::Error("Resources : '" + std::string(path) + "' is loaded as " + Resources::TypeName(had) +
               ", not " + Resources::TypeName(wanted));
}

// The cached entry at `key`, or the one `make` produces (made outside the lock, so loaders may
// load other resources). Null when the entry has another type.
std::shared_ptr<void> GetOrAdd(const Resources::Kind& kind, std::string_view request,
                               const std::string& key,
                               const std::function<std::shared_ptr<void>()>& make,
                               bool report_clash) {
    Cache& cache = TheCache();
    // Must run with the mutex held. It has three outcomes: nullopt when there is no entry, a null
    // pointer when the entry has another type, and otherwise the value.
    auto lookup = [&]() -> std::optional<std::shared_ptr<void>> {
        auto it = cache.entries.find(key);
        if (it == cache.entries.end()) return std::nullopt;
        if (it->second.type != kind.type) {
            if (report_clash) ReportClash(request, it->second.type, kind.type);
            return std::shared_ptr<void>();
        }
        // Remembering the requested spelling lets the next Acquire of this type and path skip the
        // file system.
        cache.aliases[{kind.type, std::string(request)}] = key;
        return it->second.value;
    };
    {
        std::lock_guard lock(cache.mutex);
        if (auto found = lookup()) return *found;
    }
    // Two threads may both get here for the same key and load it twice. The second lookup below
    // keeps the first stored value and drops the other, so all callers share one instance.
    std::shared_ptr<void> value = make();
    // A failure is not cached, so the next request tries again.
    if (!value) return nullptr;
    std::lock_guard lock(cache.mutex);
    if (auto found = lookup()) return *found;  // another thread was first
    cache.entries.emplace(key, Entry{kind.type, value});
    cache.aliases[{kind.type, std::string(request)}] = key;
    return value;
}

}  // namespace

std::string Resources::TypeName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates its result with malloc, so it is released with free, after the copy
    // into `name`. Freeing null is allowed.
    std::free(demangled);
    return name;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::optional<fs::path> file = FindOrWarn(path);
    if (!file) return std::nullopt;
    std::optional<std::string> text = ReadFile(*file);
    if (!text) Log::Error("Resources : cannot read '" + KeyOf(*file) + "'");
    return text;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path) {
    std::optional<std::string> text = LoadText(path);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    std::optional<fs::path> file = FindOrWarn(path);
    if (!file) return std::nullopt;
    return ReadJsonFile(*file);
}

// Uses no filter, so "table" does not find "table.csv", though "table.csv" does. Instances made
// without a file do not count, and a refused path still logs its warning.
bool Resources::Exists(std::string_view path) {
    fs::path file;
    return FindFile(path, {}, file) == Lookup::Found;
}

std::optional<nlohmann::json> Resources::ReadJsonFile(const fs::path& file) {
    std::optional<std::string> text = ReadFile(file);
    if (!text) {
        Log::Error("Resources : cannot read '" + KeyOf(file) + "'");
        return std::nullopt;
    }
    std::string error;
    std::optional<nlohmann::json> j = json::Parse(*text, &error);
    if (!j) Log::Error("Resources : cannot parse '" + KeyOf(file) + "': " + error);
    return j;
}

void Resources::ReportConversion(const fs::path& file, std::type_index type, const char* reason) {
    Log::Error("Resources : '" + KeyOf(file) + "' is not a " + TypeName(type) + ": " + reason);
}

void Resources::RegisterErased(std::type_index type, ErasedLoad load,
                               std::vector<std::string> extensions) {
    // Turning empty loaders away here means that a loader found in the map can be called.
    if (!load) {
        Log::Error("Resources : empty loader for " + TypeName(type));
        return;
    }
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // Replaces an earlier loader for the type. Assets already cached stay as they were loaded.
    cache.loaders[type] = Loader{std::move(load), std::move(extensions)};
}

std::shared_ptr<void> Resources::Acquire(const Kind& kind, std::string_view path,
                                         bool make_when_missing) {
    Cache& cache = TheCache();
    {
        // The fast path also returns an instance that was made without a file, so a later Load of
        // the same type and path shares it.
        std::lock_guard lock(cache.mutex);
        auto alias = cache.aliases.find({kind.type, std::string(path)});
        if (alias != cache.aliases.end()) {
            if (auto it = cache.entries.find(alias->second); it != cache.entries.end()) {
                if (it->second.type == kind.type) return it->second.value;
                ReportClash(path, it->second.type, kind.type);
                return nullptr;
            }
        }
    }

    Loader loader = LoaderFor(kind);
    fs::path file;
    Lookup found = Lookup::Missing;
    // The file search also runs when there is no loader and no default is allowed, so that the log
    // can tell a missing file from a missing loader. When a default is allowed but nothing could
    // load a file, only the path itself is checked.
    if (loader.load || !make_when_missing) {
        found = FindFile(path, loader.extensions, file);
    } else if (!ResolveAssetPath(path)) {
        found = Lookup::Refused;
    }
    if (found == Lookup::Refused) return nullptr;

    if (found == Lookup::Missing || !loader.load) {
        if (make_when_missing && kind.make) {
            // Normalising lets different spellings share one instance: "ui/./theme" and "ui/theme"
            // both give "ui/theme".
            std::string key = fs::path(path).lexically_normal().generic_string();
            return GetOrAdd(kind, path, key, kind.make, true);
        }
        if (found == Lookup::Missing) {
            Log::Warning("Resources : no resource at '" + std::string(path) + "'");
        } else {
            Log::Error("Resources : no loader for " + TypeName(kind.type) + " ('" +
                       std::string(path) + "')");
        }
        return nullptr;
    }
    // The key comes from the file found, not from the request, so "Levels/a" and "Levels/a.json"
    // both end at the entry "Levels/a.json".
    return GetOrAdd(
        kind, path, KeyOf(file), [&] { return loader.load(file); }, true);
}

std::vector<std::shared_ptr<void>> Resources::AcquireAll(const Kind& kind,
                                                         std::string_view folder) {
    std::vector<std::shared_ptr<void>> out;
    Loader loader = LoaderFor(kind);
    if (!loader.load) {
        Log::Error("Resources : no loader for " + TypeName(kind.type) + " ('" +
                   std::string(folder) + "')");
        return out;
    }
    std::optional<fs::path> dir = ResolveAssetPath(folder);
    if (!dir) return out;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(*dir, ec))) {
        Log::Warning("Resources : no folder at '" + std::string(folder) + "'");
        return out;
    }

    std::vector<std::pair<std::string, fs::path>> files;
    // The error_code forms report failures through `ec` instead of throwing. An error ends the
    // walk, and the files gathered so far are still loaded.
    for (auto it = fs::recursive_directory_iterator(
             *dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (ec) break;
        if (st.type() == fs::file_type::symlink) {
            ResolveAssetPath(KeyOf(it->path()));  // logs the refusal
            continue;
        }
        if (!fs::is_regular_file(st) ||
            !Accepts(loader.extensions, it->path().extension().string()))
            continue;
        files.emplace_back(KeyOf(it->path()), it->path());
    }
    if (ec) Log::Warning("Resources : cannot list '" + std::string(folder) + "': " + ec.message());
    // Directory iteration has no defined order; sorting by key makes the result repeatable.
    std::ranges::sort(files);

    for (auto& [key, file] : files) {
        const fs::path& f = file;
        // Files cached as another type are skipped without an error, as a folder may mix types.
        // Files that fail to load are left out too.
        if (auto value = GetOrAdd(
                kind, key, key, [&] { return loader.load(f); }, false))
            out.push_back(value);
    }
    return out;
}

std::shared_ptr<void> Resources::LoadUncached(const Kind& kind, std::string_view path,
                                              bool* found) {
    if (found) *found = false;
    Loader loader = LoaderFor(kind);
    if (!loader.load) {
        Log::Error("Resources : no loader for " + TypeName(kind.type) + " ('" + std::string(path) +
                   "')");
        return nullptr;
    }
    fs::path file;
    if (FindFile(path, loader.extensions, file) != Lookup::Found) return nullptr;
    // Set before loading, so a null result with `found` true means that the file exists but its
    // loader failed. A missing file is not logged here.
    if (found) *found = true;
    return loader.load(file);
}

Template Resources::LoadTemplate(std::string_view path) {
    if (Templates::Exists(path)) return Template{std::string(path)};
    Log::Error("Resources : no template at '" + std::string(path) + "'");
    return {};
}

// Registered loaders stay. Holders keep their old instances, so loading the same path afterwards
// creates a second, separate one.
void Resources::ClearCache() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
    cache.aliases.clear();
}

// A use count of 1 means that only the cache holds the value. Values are destroyed with the mutex
// held, so an asset's destructor must not call back into the cache.
void Resources::UnloadUnusedAssets() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // Repeated, as dropping one asset can leave another (a sprite's picture) held by nobody.
    while (std::erase_if(cache.entries, [](const auto& e) { return e.second.value.use_count() == 1; }) > 0) {
    }
    // Removes the aliases whose entry is gone, so the map does not keep growing with dead paths.
    std::erase_if(cache.aliases, [&](const auto& a) { return !cache.entries.contains(a.second); });
}

}  // namespace engine
