#include "engine/platform/prefs.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/json.h"

namespace engine {

namespace fs = std::filesystem;

// ---- MemoryPrefStore

template <class T>
T MemoryPrefStore::Get(std::string_view key, T def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const T* value = std::get_if<T>(&it->second);
    return value != nullptr ? *value : def;
}

void MemoryPrefStore::Set(std::string_view key, Value value) {
    values_.insert_or_assign(std::string(key), std::move(value));
    ++revision_;
}

std::int32_t MemoryPrefStore::GetInt(std::string_view key, std::int32_t def) const {
    return Get<std::int32_t>(key, def);
}
void MemoryPrefStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
float MemoryPrefStore::GetFloat(std::string_view key, float def) const {
    return Get<float>(key, def);
}
void MemoryPrefStore::SetFloat(std::string_view key, float value) { Set(key, value); }
std::string MemoryPrefStore::GetString(std::string_view key, std::string_view def) const {
    return Get<std::string>(key, std::string(def));
}
void MemoryPrefStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}
bool MemoryPrefStore::HasKey(std::string_view key) const { return values_.contains(key); }

void MemoryPrefStore::DeleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        ++revision_;
    }
}

void MemoryPrefStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    ++revision_;
}

// ---- FilePrefStore

namespace {

using PrefValue = std::variant<std::int32_t, float, std::string>;

nlohmann::json Encode(const PrefValue& value) {
    struct Visitor {
        nlohmann::json operator()(std::int32_t v) const { return {{"t", "int"}, {"v", v}}; }
        nlohmann::json operator()(float v) const {
            if (std::isnan(v)) return {{"t", "float"}, {"v", "nan"}};
            if (std::isinf(v)) return {{"t", "float"}, {"v", v > 0 ? "inf" : "-inf"}};
            return {{"t", "float"}, {"v", v}};
        }
        nlohmann::json operator()(const std::string& v) const {
            return {{"t", "string"}, {"v", v}};
        }
    };
    return std::visit(Visitor{}, value);
}

std::optional<PrefValue> Decode(const nlohmann::json& entry) {
    std::string type;
    if (!json::Read(entry, "t", type)) return std::nullopt;
    if (type == "int") {
        std::int32_t v = 0;
        if (json::Read(entry, "v", v)) return v;
    } else if (type == "float") {
        float v = 0.f;
        if (json::Read(entry, "v", v)) return v;
        std::string special;
        if (json::Read(entry, "v", special)) {
            if (special == "nan") return std::numeric_limits<float>::quiet_NaN();
            if (special == "inf") return std::numeric_limits<float>::infinity();
            if (special == "-inf") return -std::numeric_limits<float>::infinity();
        }
    } else if (type == "string") {
        std::string v;
        if (json::Read(entry, "v", v)) return v;
    }
    return std::nullopt;
}

// All entries of the file, or nullopt with `reason` set when it cannot be used as a whole.
std::optional<std::vector<std::pair<std::string, PrefValue>>> ReadPrefFile(const fs::path& file,
                                                                           std::string& reason) {
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.is_open() || in.bad()) {
        reason = "cannot read the file";
        return std::nullopt;
    }
    auto doc = json::Parse(text, &reason);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        reason = "not a JSON object";
        return std::nullopt;
    }
    std::vector<std::pair<std::string, PrefValue>> entries;
    for (const auto& [key, entry] : doc->items()) {
        auto value = Decode(entry);
        if (!value) {
            reason = "bad entry \"" + key + "\"";
            return std::nullopt;
        }
        entries.emplace_back(key, std::move(*value));
    }
    return entries;
}

}  // namespace

FilePrefStore::FilePrefStore(fs::path file) : file_(std::move(file)) { Load(); }

void FilePrefStore::Load() {
    std::error_code ec;
    if (!fs::exists(file_, ec) && !ec) return;

    std::string reason;
    if (auto entries = ReadPrefFile(file_, reason)) {
        for (auto& [key, value] : *entries) Set(key, std::move(value));
        saved_revision_ = Revision();
        return;
    }

    fs::path bad = file_;
    bad += ".bad";
    fs::rename(file_, bad, ec);
    if (ec) {
        Log::Error("PlayerPrefs : unreadable preference file " + file_.string() + " (" + reason +
                   ") could not be kept aside: " + ec.message());
    } else {
        Log::Error("PlayerPrefs : unreadable preference file kept aside as " + bad.string() +
                   " (" + reason + ")");
    }
}

namespace {

bool InFrame() { return Engine::HasCurrent() && Engine::Current().InFrame(); }

}  // namespace

void FilePrefStore::Save() {
    if (InFrame() || PlayerPrefs::SavesHeld()) {
        save_requested_ = true;
        return;
    }
    Write();
}

void FilePrefStore::EndFrame() {
    if (!save_requested_ || PlayerPrefs::SavesHeld()) return;
    Write();
}

void FilePrefStore::SaveNow() { Write(); }

void FilePrefStore::Write() {
    save_requested_ = false;
    if (Revision() == saved_revision_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : Entries()) doc[key] = Encode(value);
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!Files::ReplaceAtomically(file_, text, &error)) {
        Log::Error("PlayerPrefs : cannot save preferences: " + error);
        return;
    }
    saved_revision_ = Revision();
}

// ---- PlayerPrefs

namespace {

std::shared_ptr<PrefStore>& CurrentStore() {
    static std::shared_ptr<PrefStore> store = std::make_shared<MemoryPrefStore>();
    return store;
}

int g_save_batches = 0;

}  // namespace

void PlayerPrefs::SetStore(std::shared_ptr<PrefStore> store) {
    CurrentStore() = store ? std::move(store) : std::make_shared<MemoryPrefStore>();
}
PrefStore& PlayerPrefs::Store() { return *CurrentStore(); }

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t def) {
    return Store().GetInt(key, def);
}
void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float def) { return Store().GetFloat(key, def); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
    return Store().GetString(key, def);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void PlayerPrefs::Save() { Store().Save(); }
void PlayerPrefs::EndFrame() {
    Store().EndFrame();
    GatheredWrites::EndFrame();
}
void PlayerPrefs::SaveNow() {
    Store().SaveNow();
    GatheredWrites::WriteNow();
}

PlayerPrefs::SaveBatch::SaveBatch() { ++g_save_batches; }
PlayerPrefs::SaveBatch::~SaveBatch() {
    if (--g_save_batches == 0 && !InFrame()) EndFrame();
}
bool PlayerPrefs::SavesHeld() { return g_save_batches > 0; }

// ---- GatheredWrites

namespace {

std::map<std::filesystem::path, std::string>& PendingWrites() {
    static std::map<std::filesystem::path, std::string> pending;
    return pending;
}

bool WriteFile(const std::filesystem::path& file, std::string_view content) {
    std::string error;
    if (Files::ReplaceAtomically(file, content, &error)) return true;
    Log::Error("GatheredWrites : cannot write " + file.string() + ": " + error);
    return false;
}

}  // namespace

bool GatheredWrites::Replace(const std::filesystem::path& file, std::string content) {
    if (InFrame() || PlayerPrefs::SavesHeld()) {
        PendingWrites()[file] = std::move(content);
        return true;
    }
    PendingWrites().erase(file);
    return WriteFile(file, content);
}

std::size_t GatheredWrites::Pending() { return PendingWrites().size(); }

void GatheredWrites::EndFrame() {
    if (!PlayerPrefs::SavesHeld()) WriteNow();
}

void GatheredWrites::WriteNow() {
    auto pending = std::move(PendingWrites());
    PendingWrites().clear();
    for (const auto& [file, content] : pending) WriteFile(file, content);
}

}  // namespace engine
