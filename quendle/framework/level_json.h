#pragma once
// The one reader of the family's JSON: level files and configuration assets.
//
// A key binds to the member of exactly that name first, then to one that differs only in letter
// case ("LevelType" reads "levelType"). Values are read strictly: an integer key takes only a
// JSON integer in range (no 2.5, no "2", no true), a matrix only equal-length rows of integers.
// Every shape error (a required key missing, a wrong kind, ragged rows) is logged once with the
// context and the key, and the reader remembers it so the caller can fall back.
//
//   LevelJsonReader reader(json, "Levels/Weights/3/levelJSON");
//   reader.Require("amountOfPlaces", level.amountOfPlaces);
//   reader.Optional("levelType", level.levelType);
//   reader.Require("matrix", level.matrix);
//   if (!reader.ok()) level = Fallback();

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "quendle/framework/matrix.h"

namespace GameScripts {

class LevelJsonReader {
public:
    // `json` must outlive the reader. A value that is not an object is itself a shape error.
    LevelJsonReader(const nlohmann::json& json, std::string context);

    // A member that must be there; absent or of the wrong kind is an error and `out` is kept.
    bool Require(std::string_view key, int& out);
    bool Require(std::string_view key, float& out);
    bool Require(std::string_view key, bool& out);
    bool Require(std::string_view key, std::string& out);
    bool Require(std::string_view key, std::vector<int>& out);
    bool Require(std::string_view key, std::vector<float>& out);
    bool Require(std::string_view key, std::vector<std::string>& out);
    // Rows of integers of one length; an empty array gives an empty matrix.
    bool Require(std::string_view key, IntMatrix& out);
    // Rows of integers of any length.
    bool Require(std::string_view key, std::vector<std::vector<int>>& out);

    // A member that may be absent (false, `out` kept); present with the wrong kind is an error.
    template <class T>
    bool Optional(std::string_view key, T& out) {
        if (!Has(key)) return false;
        return Require(key, out);
    }

    // The member as found by the binding rule; null when absent.
    const nlohmann::json* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // A reader of a nested object (found by the caller), with the same rules; Merge its errors
    // back when done.
    LevelJsonReader Child(std::string_view key, const nlohmann::json& value) const;
    void Merge(const LevelJsonReader& child);

    // Records a shape error of the caller's own (a value out of its allowed range).
    void Fail(std::string_view key, std::string_view problem);

    bool ok() const { return _errors.empty(); }
    const std::vector<std::string>& errors() const { return _errors; }
    const std::string& context() const { return _context; }

private:
    template <class T>
    bool RequireScalar(std::string_view key, T& out, const char* kind);

    const nlohmann::json& _json;
    std::string _context;
    std::vector<std::string> _errors;
};

}  // namespace GameScripts
