#pragma once
// Appends one JSON object a line to a file in the persistent data directory, so a person can read
// what a stand-in back end was given. Main thread only.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace Rezuvoro::Analytics {

class JsonLinesFile {
  public:
    explicit JsonLinesFile(std::string fileName) : fileName_(std::move(fileName)) {}

    // In the persistent data directory of the moment.
    std::filesystem::path path() const;
    // Text that is no valid UTF-8 is written with replacement characters. A file that cannot be
    // written is logged once and the line is dropped.
    void Append(const nlohmann::ordered_json& line);

  private:
    std::string fileName_;
    bool warned_ = false;
};

}  // namespace Rezuvoro::Analytics
