/*
 * Lets code read and write typed settings without knowing which store holds them. Callers work
 * through the abstract interface, and the preference-backed class supplies the behaviour. Values
 * are addressed by key alone, and each getter takes the default to return when there is nothing to
 * read.
 */
#pragma once
// Typed values in a key-value store, behind an interface so a service can be given its store.

#include <string>
#include <string_view>

#include "core/utils/date_time.h"

namespace Kestrova::Runtime::Services {

// Keys carry no type of their own, so a key should be read with the getter that matches its
// setter; in the preference-backed class a bool shares its form with an integer.
class ISaveService {
public:
    virtual ~ISaveService() = default;
    // Flushes what the setters changed; call it after a group of changes that must last.
    virtual void Save() = 0;
    virtual void SetBool(std::string_view key, bool value) = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) = 0;
    virtual void SetDateTime(std::string_view key, const DateTime& value) = 0;
    virtual DateTime GetDateTime(std::string_view key, const DateTime& defaultValue) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual int GetInt(std::string_view key, int defaultValue) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
};

// Over the engine's preference store, with the encodings of PlayerPrefsHelper.
class PlayerPrefsSaveService : public ISaveService {
public:
    // The overrides add no caching, so a value set through one instance is what another one reads.
    void Save() override;
    void SetBool(std::string_view key, bool value) override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    void SetDateTime(std::string_view key, const DateTime& value) override;
    DateTime GetDateTime(std::string_view key, const DateTime& defaultValue) override;
    void SetString(std::string_view key, std::string_view value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    void SetInt(std::string_view key, int value) override;
    int GetInt(std::string_view key, int defaultValue) override;
    void SetFloat(std::string_view key, float value) override;
    float GetFloat(std::string_view key, float defaultValue) override;
};

}  // namespace Kestrova::Runtime::Services
