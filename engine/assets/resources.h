#pragma once
// Loading packaged files by resource path, and the one shared instance per path of every
// loaded asset.
//
// A resource path is relative to Application::AssetsPath() and usually has no extension
// ("Levels/Pipes/levels"); lookup tries the exact file first, then .json, .txt, .bytes, .png,
// .jpg, .jpeg, .svg, .wav and .ogg in that order. Configuration types are plain structs with an
// ADL `from_json(const nlohmann::json&, T&)`; other kinds register a loader. Loaded assets are
// cached, one instance per file, whichever path named it, until UnloadUnusedAssets (which each
// single scene load runs) finds nobody else holding them. Safe to call from any thread.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

// A text file; `name` is its file name without the extension.
struct TextAsset {
    std::string text;
    std::string name;
};

template <class T>
concept JsonConfig = std::default_initializable<T> && requires(const nlohmann::json& j, T& value) {
    from_json(j, value);
};

class Resources {
  public:
    // Uncached reads; missing files log a warning, JSON parse errors an error.
    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path);
    static std::optional<nlohmann::json> LoadJson(std::string_view path);
    static bool Exists(std::string_view path);

    // The shared instance read from the JSON file at `path`; null (logged) when the file is
    // missing, does not convert, or is already loaded as another type.
    template <JsonConfig T>
    static std::shared_ptr<T> LoadConfig(std::string_view path) {
        return Load<T>(path);
    }

    // The same cache; without a file a default-constructed instance is shared under `key`.
    template <std::default_initializable T>
    static std::shared_ptr<T> Shared(std::string_view key) {
        return std::static_pointer_cast<T>(Acquire(KindOf<T>(), key, true));
    }

    // Loader for files of kind T. When `extensions` (".png", ...) are given, lookup and LoadAll
    // only consider files ending in one of them (the exact file named is always accepted).
    template <class T>
    static void RegisterLoader(
        std::function<std::shared_ptr<T>(const std::filesystem::path& file)> loader,
        std::vector<std::string> extensions = {}) {
        ErasedLoad erased;
        if (loader) {
            erased = [loader = std::move(loader)](
                         const std::filesystem::path& file) -> std::shared_ptr<void> {
                return loader(file);
            };
        }
        RegisterErased(typeid(T), std::move(erased), std::move(extensions));
    }

    // The shared instance of kind T at `path`: by its registered loader, else from JSON.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(Acquire(KindOf<T>(), path, false));
    }

    // Every resource of kind T in `folder` and its subfolders, sorted by path. Files already
    // loaded as another type are left out.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : AcquireAll(KindOf<T>(), folder))
            out.push_back(std::static_pointer_cast<T>(p));
        return out;
    }

    // Template{path} when a template of that name is registered, else an empty one (logged).
    static Template LoadTemplate(std::string_view path);

    static void ClearCache();
    // Drops cached assets nobody else holds.
    static void UnloadUnusedAssets();

    // ---- type-erased core, shared with Addressables ----
    using ErasedLoad = std::function<std::shared_ptr<void>(const std::filesystem::path& file)>;
    struct Kind {
        std::type_index type;
        ErasedLoad load;                              // from JSON, or empty
        std::vector<std::string> extensions;          // of `load`
        std::function<std::shared_ptr<void>()> make;  // a default instance, or empty
    };
    template <class T>
    static const Kind& KindOf() {
        static const Kind kind = [] {
            Kind k{typeid(T), {}, {}, {}};
            if constexpr (JsonConfig<T>) {
                k.load = &ReadConfig<T>;
                k.extensions = {".json"};
            }
            if constexpr (std::default_initializable<T>)
                k.make = [] { return std::make_shared<T>(); };
            return k;
        }();
        return kind;
    }
    static std::shared_ptr<void> Acquire(const Kind& kind, std::string_view path,
                                         bool make_when_missing);
    static std::vector<std::shared_ptr<void>> AcquireAll(const Kind& kind, std::string_view folder);
    // Loads without the cache; `found` tells whether a file was there.
    static std::shared_ptr<void> LoadUncached(const Kind& kind, std::string_view path, bool* found);
    // Readable type name for log lines.
    static std::string TypeName(std::type_index type);

  private:
    static void RegisterErased(std::type_index type, ErasedLoad load,
                               std::vector<std::string> extensions);
    static std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file);
    static void ReportConversion(const std::filesystem::path& file, std::type_index type,
                                 const char* reason);

    template <class T>
    static std::shared_ptr<void> ReadConfig(const std::filesystem::path& file) {
        std::optional<nlohmann::json> j = ReadJsonFile(file);
        if (!j) return nullptr;
        auto value = std::make_shared<T>();
        try {
            from_json(*j, *value);
        } catch (const std::exception& e) {
            ReportConversion(file, typeid(T), e.what());
            return nullptr;
        }
        return value;
    }
};

}  // namespace engine
