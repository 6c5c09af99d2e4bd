/*
 * Reads the older save, a .NET binary serialization stream, into a SaveData, and can write the
 * same layout. TryGetOldSavedData is the way in for an import: it checks that the file exists,
 * LoadGame fetches the bytes, and ParseSaveData walks them through a bounds-checked reader. The
 * parser accepts one exact shape, a single four-member record with an optional array of level ids,
 * and refuses everything else. A refused file is handed to SafeFile, while one with no positive
 * level number is deleted.
 */
#include "shell/core/legacy_save.h"

#include <string_view>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "shell/core/safe_file.h"

namespace Shell::UtilityScripts::SaveSystem {

namespace {

using engine::Format;
using engine::Log;

// Record tags come first, then the two member kinds and the one primitive type the parser accepts.
constexpr uint8_t kHeader = 0;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kMemberReference = 9;
constexpr uint8_t kObjectNull = 10;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;
constexpr uint8_t kArraySinglePrimitive = 15;
constexpr uint8_t kBinaryTypePrimitive = 0;
constexpr uint8_t kBinaryTypePrimitiveArray = 7;
constexpr uint8_t kPrimitiveInt32 = 8;
constexpr std::string_view kClassName = "UtilityScripts.SaveSystem.SaveData";
constexpr int kMembersCount = 4;
constexpr size_t kMaxString = 1024;

// Bounds-checked little-endian reader; the first failure sticks.
class Reader {
public:
    // Keeps only a view, so the bytes must outlive the reader. After a failure the numeric reads
    // return 0 and String returns empty text, which lets callers read several fields and test ok()
    // once.
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }
    size_t Left() const { return bytes_.size() - pos_; }

    uint8_t Byte() {
        if (!Need(1)) return 0;
        return bytes_[pos_++];
    }
    int32_t Int32() {
        if (!Need(4)) return 0;
        uint32_t v = 0;
        // Assembled unsigned, because shifting a high byte into the sign bit is best kept out of
        // signed arithmetic.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return static_cast<int32_t>(v);
    }
    // Length-prefixed text: 7-bit groups of at most five bytes, then UTF-8.
    std::string String() {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            // Shifts 0, 7, 14, 21 and 28 are the five permitted bytes; a sixth is refused. The
            // bytes 0xAC 0x02 decode as 44 + 2 * 128 = 300.
            if (shift > 28) return Fail();
            uint8_t b = Byte();
            if (!ok_) return {};
            length |= static_cast<uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        // The length is tested against the cap and the remaining bytes before any text is built
        // from it.
        if (length > kMaxString || !Need(length)) return Fail();
        std::string out(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return out;
    }
    std::string Fail() {
        ok_ = false;
        return {};
    }

private:
    bool Need(size_t n) {
        // Compares with what is left instead of adding to pos_, so a large n cannot wrap around;
        // pos_ never passes the end.
        if (!ok_ || Left() < n) ok_ = false;
        return ok_;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

std::optional<SaveData> Refuse(const std::string& why) {
    Log::Error("SaveSystem : saveddata refused: " + why);
    return std::nullopt;
}

}  // namespace

// Walks the stream strictly in order, since each field's place depends on the ones before it.
// Returns nullopt, logged, at the first departure from the expected shape.
std::optional<SaveData> ParseSaveData(std::span<const uint8_t> bytes) {
    Reader in(bytes);
    // Empty input also yields 0 here and passes this test; the ok() check after the version
    // numbers catches it.
    if (in.Byte() != kHeader) return Refuse("no stream header");
    const int32_t rootId = in.Int32();
    in.Int32();  // header id
    const int32_t major = in.Int32();
    const int32_t minor = in.Int32();
    if (!in.ok() || major != 1 || minor != 0) return Refuse("unsupported stream header");

    uint8_t record = in.Byte();
    // Library records carry nothing that is needed, so any number of them is skipped. A failed
    // read ends the loop through ok().
    while (in.ok() && record == kBinaryLibrary) {
        in.Int32();
        in.String();
        record = in.Byte();
    }
    if (!in.ok() || record != kClassWithMembersAndTypes) return Refuse("the root is not a class record");
    const int32_t objectId = in.Int32();
    const std::string className = in.String();
    const int32_t count = in.Int32();
    if (!in.ok() || className != kClassName || count != kMembersCount || objectId != rootId)
        return Refuse("the root is not a SaveData record");

    std::string names[kMembersCount];
    for (auto& name : names) name = in.String();
    uint8_t kinds[kMembersCount];
    for (auto& kind : kinds) kind = in.Byte();
    for (int i = 0; i < kMembersCount; ++i) {
        // Both accepted kinds are followed by exactly one type byte, so one read per member keeps
        // the position right; any other kind is refused at once.
        const uint8_t primitive = in.Byte();
        const bool isArray = names[i] == "completedLevelIds";
        const uint8_t wanted = isArray ? kBinaryTypePrimitiveArray : kBinaryTypePrimitive;
        if (kinds[i] != wanted || primitive != kPrimitiveInt32) return Refuse("unexpected member type of " + names[i]);
    }
    in.Int32();  // library id
    if (!in.ok()) return Refuse("truncated class record");

    SaveData data;
    bool seen[kMembersCount] = {};
    int32_t arrayRef = 0;
    bool arrayNull = true;
    for (const auto& name : names) {
        int slot = name == "currentLevelNumber" ? 0 : name == "completedLevelIds" ? 1 : name == "rankLevel" ? 2
                   : name == "rankDoubles"       ? 3
                                                 : -1;
        // Members may come in any order. Four names, none unknown and none repeated, mean that all
        // four fields get a value.
        if (slot < 0 || seen[slot]) return Refuse("unexpected member " + name);
        seen[slot] = true;
        if (slot == 1) {
            const uint8_t kind = in.Byte();
            // The class record holds only the id of the array, whose contents follow as a separate
            // record. A null member leaves completedLevelIds unset, which is distinct from an
            // empty list.
            if (kind == kMemberReference) {
                arrayRef = in.Int32();
                arrayNull = false;
            } else if (kind != kObjectNull) {
                return Refuse("unexpected value of completedLevelIds");
            }
            continue;
        }
        const int32_t value = in.Int32();
        (slot == 0 ? data.currentLevelNumber : slot == 2 ? data.rankLevel : data.rankDoubles) = value;
    }
    if (!in.ok()) return Refuse("truncated member values");

    if (!arrayNull) {
        if (in.Byte() != kArraySinglePrimitive || in.Int32() != arrayRef) return Refuse("missing level ids array");
        const int32_t length = in.Int32();
        // The type byte is read before Left() is taken, so only the elements are counted. A length
        // of 3 needs 12 more bytes, and an oversized length is refused before the vector is
        // allocated.
        if (!in.ok() || length < 0 || in.Byte() != kPrimitiveInt32 || static_cast<size_t>(length) > in.Left() / 4)
            return Refuse("bad level ids array");
        std::vector<int32_t> ids(static_cast<size_t>(length));
        for (auto& id : ids) id = in.Int32();
        data.completedLevelIds = std::move(ids);
    }
    // The end mark must be the very last byte; trailing data makes the whole save refused.
    if (in.Byte() != kMessageEnd || !in.ok() || !in.AtEnd()) return Refuse("unexpected records after SaveData");
    return data;
}

std::filesystem::path SaveSystem::PATH() {
    return engine::Application::PersistentDataPath().string() + "/" + c_fileName;
}

std::optional<SaveData> SaveSystem::LoadGame() {
    const std::filesystem::path path = PATH();
    const std::optional<std::string> text = engine::Files::ReadStored(path);
    // Absent or empty content gives a default SaveData, while nullopt is kept for bytes the parser
    // refuses.
    if (!text || text->empty()) return SaveData{};
    return ParseSaveData(std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()));
}

// Writes the fields in the order ParseSaveData reads them. Object 1 is the root, 2 the library and
// 3 the array, so the ids in the references and records must stay matched. Another class name
// gives a stream the parser refuses.
std::vector<uint8_t> EncodeSaveData(const SaveData& data, const std::string& className,
                                    const std::string& libraryName) {
    std::vector<uint8_t> out;
    auto byte = [&out](uint8_t b) { out.push_back(b); };
    auto int32 = [&out](int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    };
    auto text = [&out, &byte](const std::string& s) {
        size_t n = s.size();
        // Low seven bits go first, with the high bit set while more follow: 300 becomes 0xAC 0x02.
        // The do loop still writes one zero byte for empty text.
        do {
            const uint8_t b = n & 0x7F;
            n >>= 7;
            byte(n ? b | 0x80 : b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    };
    byte(0);  // header
    int32(1);
    int32(-1);
    int32(1);
    int32(0);
    byte(12);  // library
    int32(2);
    text(libraryName);
    byte(5);  // class with members and types
    int32(1);
    text(className);
    int32(4);
    for (const char* name : {"currentLevelNumber", "completedLevelIds", "rankLevel", "rankDoubles"}) text(name);
    for (uint8_t kind : {0, 7, 0, 0}) byte(kind);
    for (int i = 0; i < 4; ++i) byte(8);  // Int32
    int32(2);
    int32(data.currentLevelNumber);
    if (data.completedLevelIds) {
        byte(9);  // member reference
        int32(3);
    } else {
        byte(10);  // null
    }
    int32(data.rankLevel);
    int32(data.rankDoubles);
    if (data.completedLevelIds) {
        byte(15);  // array of one primitive type
        int32(3);
        int32(static_cast<int32_t>(data.completedLevelIds->size()));
        byte(8);
        for (int32_t id : *data.completedLevelIds) int32(id);
    }
    byte(11);  // end
    return out;
}

bool SaveSystem::SaveGame() {
    // Writes a default record, so whatever save was at this path is replaced, not updated.
    const std::vector<uint8_t> bytes = EncodeSaveData(SaveData{});
    std::string error;
    if (!engine::Files::ReplaceAtomically(PATH(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
        Log::Error("SaveSystem : Cannot write " + PATH().string() + ": " + error);
        return false;
    }
    return true;
}

void SaveSystem::ClearData() {
    Log::Info("Deleting saveddata");
    std::error_code ec;
    // With an error code, remove does not throw, and a file that is already gone is no error.
    std::filesystem::remove(PATH(), ec);
}

bool OldSavedDataGetterHelper::TryGetOldSavedData(SaveData& oldSavedData) {
    // Reset before any check, so every false result leaves the caller with defaults.
    oldSavedData = SaveData{};
    std::error_code ec;
    const std::filesystem::path path = SaveSystem::PATH();
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as
    // present.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return false;
    std::optional<SaveData> loaded = SaveSystem::LoadGame();
    if (!loaded) {
        SafeFile::KeepAside(path);
        return false;
    }
    // Without a positive level number there is nothing to import; deleting the file lets the next
    // call stop at the existence test.
    if (loaded->currentLevelNumber <= 0) {
        DeleteOldSavedData();
        return false;
    }
    if (loaded->rankLevel < 0) {
        Log::Error(Format("OldSavedDataGetterHelper : rankLevel {0} is below 0; read as 0",
                          loaded->rankLevel));
        // Corrected only in memory; the file keeps its value and stays on disk after a successful
        // read.
        loaded->rankLevel = 0;
    }
    oldSavedData = std::move(*loaded);
    return true;
}

void OldSavedDataGetterHelper::DeleteOldSavedData() {
    std::error_code ec;
    std::filesystem::remove(SaveSystem::PATH(), ec);
}

}  // namespace Shell::UtilityScripts::SaveSystem
