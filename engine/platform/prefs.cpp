/*
 * Keeps typed preferences in a map and a JSON file in step with it. PlayerPrefs forwards to one
 * current store; the file-backed store fills itself through the member scanner and Decode when
 * constructed, and writes through Encode. A revision counter compared with the one last saved
 * tells whether a write is needed. Saves and gathered file writes wait while a frame runs or a
 * save batch lives; the EndFrame calls then carry them out unless a batch still lives. SaveNow and
 * WriteNow pass over both holds.
 */
#include "engine/platform/prefs.h"

#include <cmath>
#include <limits>
#include <optional>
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
    // A missing key and a value of another type both give the default: with "level" stored as int
    // 3, GetFloat("level", 1.f) gives 1, not 3. Values are not converted between types.
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const T* value = std::get_if<T>(&it->second);
    return value != nullptr ? *value : def;
}

void MemoryPrefStore::Set(std::string_view key, Value value) {
    values_.insert_or_assign(std::string(key), std::move(value));
    // The old value is not compared, so setting 3 over 3 counts as a change too and makes the next
    // file save write.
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
    // Deleting an absent key leaves the revision alone, so it causes no file write.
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

// The tag is needed because a bare JSON number would not tell an int from a float: int 1 becomes
// {"t": "int", "v": 1}. Decode matches the same tags, so a type added here needs its branch there.
nlohmann::json Encode(const PrefValue& value) {
    struct Visitor {
        nlohmann::json operator()(std::int32_t v) const { return {{"t", "int"}, {"v", v}}; }
        nlohmann::json operator()(float v) const {
            // JSON has no spelling for non-finite numbers and nlohmann dumps them as null, which
            // would lose the value. These strings must stay the ones Decode compares with.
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

// The entry's value, or none with `why` set.
std::optional<PrefValue> Decode(const nlohmann::json& entry, std::string& why) {
    std::string type;
    if (!entry.is_object() || !json::Read(entry, "t", type)) {
        why = "no type tag";
        return std::nullopt;
    }
    if (type == "int") {
        std::int32_t v = 0;
        if (json::Read(entry, "v", v)) return v;
    } else if (type == "float") {
        float v = 0.f;
        // A number is tried first; a string counts only if it is one of the three markers. Other
        // strings fall through to the message at the end.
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
    } else {
        why = "unknown type tag " + TextPrefix(type);
        return std::nullopt;
    }
    // Reached when the tag is known but no read above gave a value, for example "its value is not
    // a float".
    why = "its value is not " + (type == "int" ? std::string("an int") : "a " + type);
    return std::nullopt;
}

// The members of the file's object as raw texts, found without decoding them, so that one bad
// member (invalid UTF-8, a lone surrogate, a wrong value) costs only itself. A member counts
// only once the comma or brace after it is read: a file cut inside or right after a value never
// gives a shortened number or text. `fault` tells where the text stops being one whole object;
// the members before that point are still given.
struct RawMembers {
    // Pairs of name and value as views into the scanned text, which must outlive them. Names keep
    // their quotes and escapes.
    std::vector<std::pair<std::string_view, std::string_view>> members;
    std::string fault;
};

// One forward pass with pos_ as its cursor, so a scanner serves for one Scan. Given {"a": 1, "b":
// 2 with no closing brace, it keeps "a" at its comma, gives up "b" because neither comma nor brace
// follows, and reports "cut at byte 15".
class MemberScanner {
public:
    explicit MemberScanner(std::string_view text) : text_(text) {}

    RawMembers Scan() {
        RawMembers out;
        SkipBlanks();
        if (!Take('{')) return Fault(out, "not a JSON object");
        SkipBlanks();
        if (Take('}')) return End(out);
        while (true) {
            SkipBlanks();
            const std::size_t keyBegin = pos_;
            // Also reached after a comma, so {"a": 1,} is a fault here, though "a" has already
            // been kept.
            if (!At('"') || !SkipString()) return Fault(out, "no member name");
            const std::string_view key = text_.substr(keyBegin, pos_ - keyBegin);
            SkipBlanks();
            if (!Take(':')) return Fault(out, "no colon");
            SkipBlanks();
            const std::size_t valueBegin = pos_;
            if (!SkipValue()) return Fault(out, "no value");
            const std::string_view value = text_.substr(valueBegin, pos_ - valueBegin);
            SkipBlanks();
            if (Take(',')) {
                out.members.emplace_back(key, value);
                continue;
            }
            if (!Take('}')) return Fault(out, "no comma or brace");
            out.members.emplace_back(key, value);
            return End(out);
        }
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    bool At(char c) const { return !AtEnd() && text_[pos_] == c; }
    bool Take(char c) {
        if (!At(c)) return false;
        ++pos_;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    // From an opening quote to past the closing one; false when the text ends first.
    bool SkipString() {
        for (++pos_; !AtEnd(); ++pos_) {
            // Steps over the escaped character as well, so an escaped quote does not end the
            // string. A backslash as the last byte leaves pos_ one past the size, which is why
            // AtEnd tests with >= and not ==.
            if (text_[pos_] == '\\') {
                ++pos_;
            } else if (text_[pos_] == '"') {
                ++pos_;
                return true;
            }
        }
        return false;
    }
    // One value: a string, a balanced object or list (checked in full only when decoded), or a
    // bare word or number.
    bool SkipValue() {
        if (At('"')) return SkipString();
        if (At('{') || At('[')) {
            // Braces and brackets share one count, and which closes which is left to the later
            // parse. The first character read is an opener and the loop returns at zero, so the
            // unsigned depth cannot wrap: {"a":[1]} goes 1, 2, 1, 0.
            std::size_t depth = 0;
            while (!AtEnd()) {
                const char c = text_[pos_];
                if (c == '"') {
                    // Strings are skipped whole so that a brace or bracket inside one does not
                    // change the depth.
                    if (!SkipString()) return false;
                    continue;
                }
                ++pos_;
                if (c == '{' || c == '[') ++depth;
                if ((c == '}' || c == ']') && --depth == 0) return true;
            }
            return false;
        }
        // A bare token runs to the next separator and its spelling is not checked here. An empty
        // one, as in {"a":,}, counts as no value.
        const std::size_t begin = pos_;
        while (!AtEnd() && std::string_view(",}] \t\n\r").find(text_[pos_]) == std::string_view::npos) ++pos_;
        return pos_ > begin;
    }
    RawMembers& Fault(RawMembers& out, const char* what) {
        if (text_.find_first_not_of(" \t\n\r") == std::string_view::npos) {
            out.fault = "no text";
            return out;
        }
        // At the end of the text the size is reported rather than pos_, which SkipString may have
        // moved beyond it.
        out.fault = AtEnd() ? "cut at byte " + std::to_string(text_.size())
                            : std::string(what) + " at byte " + std::to_string(pos_);
        return out;
    }
    RawMembers& End(RawMembers& out) {
        SkipBlanks();
        // Members found before the extra text are kept; the fault only marks the file as not being
        // one whole object.
        if (!AtEnd()) out.fault = "text after the object at byte " + std::to_string(pos_);
        return out;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

FilePrefStore::FilePrefStore(fs::path file) : file_(std::move(file)) { Load(); }

void FilePrefStore::Load() {
    std::optional<std::string> text = Files::ReadStored(file_);
    if (!text) return;  // missing, or passed over with a log line

    // The members are views into *text, so text has to stay alive and unchanged through the loop
    // below.
    RawMembers raw = MemberScanner(*text).Scan();
    std::size_t kept = 0;
    for (const auto& [rawKey, rawValue] : raw.members) {
        std::string why;
        // The raw name is itself a JSON string, so parsing it removes the quotes and decodes the
        // escapes.
        std::optional<nlohmann::json> key = json::Parse(rawKey, &why);
        if (!key || !key->is_string()) {
            Log::Error("PlayerPrefs : entry " + TextPrefix(rawKey) + " dropped (bad name: " + why + ")");
            continue;
        }
        const std::string name = key->get<std::string>();
        std::optional<PrefValue> value;
        if (std::optional<nlohmann::json> entry = json::Parse(rawValue, &why)) value = Decode(*entry, why);
        if (!value) {
            Log::Error("PlayerPrefs : entry " + TextPrefix(name) + " dropped (" + why + ")");
            continue;
        }
        // A name repeated in the file ends up with its later value, while each occurrence adds to
        // kept.
        Set(name, std::move(*value));
        ++kept;
    }
    if (raw.fault.empty()) {
        // Loading raised the revision once per kept entry. Taking 3 entries as already saved at
        // revision 3 keeps the next Save from rewriting an unchanged file. Entries dropped above
        // stay in the file until a change causes a write.
        saved_revision_ = Revision();
        return;
    }
    // Not one whole object: the file is kept aside and what was read is written anew.
    std::string error;
    // saved_revision_ is still 0 here, so any kept entry makes the revisions differ and the next
    // save writes. With none kept both are 0, and a save does nothing until a value changes.
    const std::string what = "PlayerPrefs : unreadable preference file " + file_.string() + " (" + raw.fault + "; " +
                             std::to_string(kept) + " entries before it kept)";
    if (std::optional<fs::path> copy = Files::SetAside(file_, &error)) {
        Log::Error(what + " kept aside as " + copy->string());
    } else {
        Log::Error(what + " cannot be kept aside (" + error + "); it stays in place and is not written over");
    }
}

namespace {

// HasCurrent is tested first so that preferences also work with no engine running, when saves go
// out at once.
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
    // The request stays set while a batch lives, so a later EndFrame still finds it.
    if (!save_requested_ || PlayerPrefs::SavesHeld()) return;
    Write();
}

void FilePrefStore::SaveNow() { Write(); }

void FilePrefStore::Write() {
    // Cleared before the outcome is known: after a failed write EndFrame does not retry each
    // frame, but waits for another Save or SaveNow.
    save_requested_ = false;
    if (Revision() == saved_revision_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : Entries()) doc[key] = Encode(value);
    // With the replace handler, invalid UTF-8 in a value becomes U+FFFD instead of making dump
    // throw. Passing false for ensure_ascii leaves other scripts readable in the file.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!Files::ReplaceAtomically(file_, text, &error)) {
        // Said once until a save works again; the values stay in memory and each later save
        // tries again.
        if (!unsaved_logged_)
            Log::Error("PlayerPrefs : cannot save preferences: " + (error.empty() ? "the write stopped" : error) +
                       "; they are kept for this run and saved at the next save that works");
        unsaved_logged_ = true;
        return;
    }
    if (unsaved_logged_) Log::Info("PlayerPrefs : preferences saved again");
    unsaved_logged_ = false;
    // Moved forward only after a successful write. The failure path returns earlier, so the
    // revisions still differ and the next save tries again.
    saved_revision_ = Revision();
}

// ---- PlayerPrefs

namespace {

// A function-local static is built on first use, so preferences can be reached even during the
// static initialization of other files.
std::shared_ptr<PrefStore>& CurrentStore() {
    static std::shared_ptr<PrefStore> store = std::make_shared<MemoryPrefStore>();
    return store;
}

// A count rather than a flag, so that batches can nest or overlap.
int g_save_batches = 0;

}  // namespace

void PlayerPrefs::SetStore(std::shared_ptr<PrefStore> store) {
    // The previous store is not saved here; call SaveNow first if its changes must reach the disk.
    // References obtained from Store() should not be kept across this call.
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
    // The store goes first, then the gathered files; each checks for live batches itself.
    Store().EndFrame();
    GatheredWrites::EndFrame();
}
void PlayerPrefs::SaveNow() {
    Store().SaveNow();
    GatheredWrites::WriteNow();
}

PlayerPrefs::SaveBatch::SaveBatch() { ++g_save_batches; }
PlayerPrefs::SaveBatch::~SaveBatch() {
    // With two nested batches the count goes 2, 1, 0 and only the last step flushes. The decrement
    // comes first, since EndFrame would otherwise still see the saves as held. Inside a frame the
    // flush is left to the engine's own EndFrame call.
    if (--g_save_batches == 0 && !InFrame()) EndFrame();
}
bool PlayerPrefs::SavesHeld() { return g_save_batches > 0; }

// ---- GatheredWrites

namespace {

// Keyed by path, so a second request for a file replaces the first. Two different spellings of one
// path are separate entries.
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
        // True here means queued. A failure at the later write reaches the log, not this caller.
        return true;
    }
    // Drops any older content still waiting for this file; a later flush would otherwise put it
    // over the newer content written now.
    PendingWrites().erase(file);
    return WriteFile(file, content);
}

std::size_t GatheredWrites::Pending() { return PendingWrites().size(); }

void GatheredWrites::EndFrame() {
    if (!PlayerPrefs::SavesHeld()) WriteNow();
}

void GatheredWrites::WriteNow() {
    // The map is taken out before writing, so a request made meanwhile would not disturb the loop.
    // A moved-from map has no specified content, hence the clear that follows.
    auto pending = std::move(PendingWrites());
    PendingWrites().clear();
    // Files go out in path order, not in the order requested. A failed one is logged and not
    // queued again.
    for (const auto& [file, content] : pending) WriteFile(file, content);
}

}  // namespace engine
