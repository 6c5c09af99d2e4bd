#pragma once
// Key-value preferences: typed values (int, float, string) under UTF-8 keys.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Reading a key stored with another type returns the default.
class PrefStore {
public:
    virtual ~PrefStore() = default;

    virtual std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual float GetFloat(std::string_view key, float def = 0.f) const = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view def = "") const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Writes the values to disk: inside a frame at the frame's end, once for all the calls of
    // that frame; outside a frame at once.
    virtual void Save() = 0;
    // Called by the engine after each frame: carries out the saves asked for during it.
    virtual void EndFrame() {}
    // Writes every change not yet on disk at once (the engine calls it at pause and quit).
    virtual void SaveNow() { Save(); }
};

// Keeps values in memory only; Save does nothing.
class MemoryPrefStore : public PrefStore {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    float GetFloat(std::string_view key, float def = 0.f) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view def = "") const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override {}

protected:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    const Values& Entries() const { return values_; }
    void Set(std::string_view key, Value value);
    // Grows on every change; lets a saving store skip writes when nothing changed.
    std::uint64_t Revision() const { return revision_; }

private:
    template <class T>
    T Get(std::string_view key, T def) const;

    Values values_;
    std::uint64_t revision_ = 0;
};

// Persists to a JSON file, one member per key with its type and value:
//   {"volume": {"t": "float", "v": 0.5}, "level": {"t": "int", "v": 3},
//    "name": {"t": "string", "v": "Аня"}}
// Non-finite floats are written as the strings "nan", "inf" and "-inf".
// The file is read through Files::ReadStored, entry by entry: an entry that does not decode (a
// wrong value, an unknown type tag, a name or text that is not UTF-8) is dropped with a log line
// and the others kept. A file that is not one whole JSON object (cut, or no object at all) is
// set aside (Files::SetAside) and the whole entries before the fault are kept.
class FilePrefStore : public MemoryPrefStore {
public:
    explicit FilePrefStore(std::filesystem::path file);

    // Replaces the file through engine::Files (temp file, flush, rename, folder flush); creates
    // its directory if needed. Nothing is written when no value changed since the last write.
    void Save() override;
    void EndFrame() override;
    void SaveNow() override;

    const std::filesystem::path& File() const { return file_; }

private:
    void Load();
    void Write();

    std::filesystem::path file_;
    std::uint64_t saved_revision_ = 0;
    bool save_requested_ = false;
    bool unsaved_logged_ = false;
};

// Static access to the game's current preference store.
class PlayerPrefs {
public:
    // nullptr restores a fresh MemoryPrefStore.
    static void SetStore(std::shared_ptr<PrefStore> store);
    // The current store; a MemoryPrefStore until one is set.
    static PrefStore& Store();

    static std::int32_t GetInt(std::string_view key, std::int32_t def = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static float GetFloat(std::string_view key, float def = 0.f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
    // The engine's hooks: after each frame, and at pause and quit.
    static void EndFrame();
    static void SaveNow();

    // While one lives, Save() only marks the store: the saves asked for meanwhile become one
    // write when the last batch ends (at the end of its frame when inside one). Pause and quit
    // still write at once. For sequences that span frames, such as the app's start-up.
    class SaveBatch {
    public:
        SaveBatch();
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;
    };
    static bool SavesHeld();
};

// Stored files written with the preference store's rhythm: asked for inside a frame or while a
// PlayerPrefs::SaveBatch lives, a file's last content waits for the frame's end (or the batch's)
// and is written once; otherwise, and at pause and quit, it is written at once. Writes go through
// Files::ReplaceAtomically; a failed write is logged.
class GatheredWrites {
public:
    // False (logged) only when an immediate write failed.
    static bool Replace(const std::filesystem::path& file, std::string content);
    // Files waiting for the end of the frame or of the batch.
    static std::size_t Pending();
    // The engine's hooks, called by PlayerPrefs::EndFrame and PlayerPrefs::SaveNow.
    static void EndFrame();
    static void WriteNow();
};

}  // namespace engine
