/*
 * Copies values from one JSON object into typed variables and turns each problem into a logged
 * line that the reader also keeps. A Require returns false after a failure instead of stopping the
 * load, so a caller can read on and gather several problems in one pass. The string-list, row and
 * matrix readers fill a local first, which leaves the caller's variable untouched on failure. A
 * nested object gets its own reader through Child, and its errors reach the parent only through
 * Merge.
 */
#include "quendle/framework/level_json.h"

#include <cstdint>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace GameScripts {

namespace {

// Static, so the returned reference stays valid after the call.
const nlohmann::json& EmptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

bool ToInt(const nlohmann::json& value, int& out) {
    // Unsigned values come first because nlohmann counts them as integers too:
    // 18446744073709551615 read as a signed 64-bit value would turn into -1 and pass the range
    // check.
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (!std::in_range<int>(u)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (value.is_number_integer()) {
        auto i = value.get<std::int64_t>();
        if (!std::in_range<int>(i)) return false;
        out = static_cast<int>(i);
        return true;
    }
    // Fractions end here, 3.0 included, as do strings and booleans.
    return false;
}

bool ReadIntegerArray(const nlohmann::json& value, std::vector<int>& out) {
    if (!value.is_array()) return false;
    std::vector<int> result;
    result.reserve(value.size());
    for (const auto& element : value) {
        int v = 0;
        // One bad element rejects the whole array, and out keeps its old value; an empty array is
        // accepted.
        if (!ToInt(element, v)) return false;
        result.push_back(v);
    }
    out = std::move(result);
    return true;
}

}  // namespace

LevelJsonReader::LevelJsonReader(const nlohmann::json& json, std::string context)
    : _json(json.is_object() ? json : EmptyObject()), _context(std::move(context)) {
    // The members are set before the body runs, so Fail can already use the context.
    if (!json.is_object()) Fail("", "is not a JSON object");
}

const nlohmann::json* LevelJsonReader::Find(std::string_view key) const { return engine::json::Find(_json, key); }

void LevelJsonReader::Fail(std::string_view key, std::string_view problem) {
    std::string line = key.empty() ? engine::Format("[Quendle] LevelJsonReader : {0} {1}", _context, problem)
                                   : engine::Format("[Quendle] LevelJsonReader : {0} key \"{1}\" {2}", _context, key,
                                                    problem);
    engine::Log::Error(line);
    // The line is moved from here, so it has to be logged first.
    _errors.push_back(std::move(line));
}

template <class T>
bool LevelJsonReader::RequireScalar(std::string_view key, T& out, const char* kind) {
    const nlohmann::json* value = Find(key);
    if (!value) {
        Fail(key, "is missing");
        return false;
    }
    // The key is known to exist by now, so a failed read is reported as the wrong kind, not as
    // missing.
    if (!engine::json::Read(_json, key, out)) {
        Fail(key, engine::Format("is not {0}", kind));
        return false;
    }
    return true;
}

bool LevelJsonReader::Require(std::string_view key, int& out) { return RequireScalar(key, out, "a 32-bit integer"); }
bool LevelJsonReader::Require(std::string_view key, float& out) { return RequireScalar(key, out, "a number"); }
bool LevelJsonReader::Require(std::string_view key, bool& out) { return RequireScalar(key, out, "true or false"); }

bool LevelJsonReader::Require(std::string_view key, std::string& out) {
    const nlohmann::json* value = Find(key);
    if (!value) {
        Fail(key, "is missing");
        return false;
    }
    if (!value->is_string()) {
        Fail(key, "is not a string");
        return false;
    }
    out = value->get<std::string>();
    return true;
}

bool LevelJsonReader::Require(std::string_view key, std::vector<int>& out) {
    return RequireScalar(key, out, "an array of 32-bit integers");
}

bool LevelJsonReader::Require(std::string_view key, std::vector<float>& out) {
    return RequireScalar(key, out, "an array of numbers");
}

bool LevelJsonReader::Require(std::string_view key, std::vector<std::string>& out) {
    const nlohmann::json* value = Find(key);
    if (!value) {
        Fail(key, "is missing");
        return false;
    }
    std::vector<std::string> result;
    bool good = value->is_array();
    if (good) {
        for (const auto& element : *value) {
            if (!element.is_string()) {
                good = false;
                break;
            }
            result.push_back(element.get<std::string>());
        }
    }
    if (!good) {
        Fail(key, "is not an array of strings");
        return false;
    }
    out = std::move(result);
    return true;
}

bool LevelJsonReader::Require(std::string_view key, std::vector<std::vector<int>>& out) {
    const nlohmann::json* value = Find(key);
    if (!value) {
        Fail(key, "is missing");
        return false;
    }
    std::vector<std::vector<int>> rows;
    bool good = value->is_array();
    if (good) {
        // A single bad row drops them all, as in [[1, 2], [3, 4.5]]. Row lengths are not compared
        // here; the matrix version does that.
        for (const auto& row : *value) {
            std::vector<int> cells;
            if (!ReadIntegerArray(row, cells)) {
                good = false;
                break;
            }
            rows.push_back(std::move(cells));
        }
    }
    if (!good) {
        Fail(key, "is not an array of rows of 32-bit integers");
        return false;
    }
    out = std::move(rows);
    return true;
}

bool LevelJsonReader::Require(std::string_view key, IntMatrix& out) {
    std::vector<std::vector<int>> rows;
    // The inner call has already reported the problem, so no second error is added.
    if (!Require(key, rows)) return false;
    if (rows.empty()) {
        out = IntMatrix();
        return true;
    }
    const size_t width = rows.front().size();
    for (const auto& row : rows) {
        // [[1, 0], [1]] fails on its second row, and [[]] fails through the zero width with the
        // same message; only a list without rows gives an empty matrix.
        if (row.size() != width || width == 0) {
            Fail(key, "has rows of different lengths");
            return false;
        }
    }
    IntMatrix m(static_cast<int>(rows.size()), static_cast<int>(width));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < width; ++c) m.Set(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
    out = std::move(m);
    return true;
}

// The child has logged these errors already, so they are only copied. Merging the same child twice
// lists them twice.
void LevelJsonReader::Merge(const LevelJsonReader& child) {
    _errors.insert(_errors.end(), child._errors.begin(), child._errors.end());
}

// The key is added to the context, so errors under "grid" of "Level" name "Level.grid". A value
// that is not an object gives a reader that already holds an error.
LevelJsonReader LevelJsonReader::Child(std::string_view key, const nlohmann::json& value) const {
    return LevelJsonReader(value, _context + "." + std::string(key));
}

}  // namespace GameScripts
