#pragma once
// Switches the C library to a locale whose decimal separator is a comma for the life of the
// object, and back at its end. tools/install-deps.sh generates ru_RU.UTF-8 and de_DE.UTF-8, so a
// test asserts Active() and fails, not skips, on a machine without them.
//
//   DecimalCommaLocale comma;
//   ASSERT_TRUE(comma.Active());

#include <gtest/gtest.h>

#include <clocale>
#include <string>

class DecimalCommaLocale {
public:
    explicit DecimalCommaLocale(int category = LC_ALL) : _category(category) {
        const char* current = std::setlocale(category, nullptr);
        _saved = current ? current : "C";
        for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8"}) {
            if (std::setlocale(category, name)) {
                _name = name;
                break;
            }
        }
    }
    ~DecimalCommaLocale() { std::setlocale(_category, _saved.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    ::testing::AssertionResult Active() const {
        if (_name.empty())
            return ::testing::AssertionFailure()
                   << "neither ru_RU.UTF-8 nor de_DE.UTF-8 is installed; tools/install-deps.sh generates them";
        if (std::string(std::localeconv()->decimal_point) != ",")
            return ::testing::AssertionFailure() << _name << " does not write numbers with a decimal comma";
        return ::testing::AssertionSuccess() << _name;
    }

private:
    int _category;
    std::string _saved;
    std::string _name;
};
