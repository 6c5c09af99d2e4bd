#pragma once
// The screens the kinds are laid out on: the device profiles' phone, tablet and notch, and a tall
// phone; each with its safe area in pixels (origin bottom-left).

#include <ostream>

#include "engine/core/math.h"
#include "engine/testing/test_host.h"

namespace kind_test {

struct ScreenProfile {
    const char* name;
    int width, height;
    engine::Rect safeArea;  // zero size: the whole screen

    engine::Rect Safe() const {
        return safeArea.width > 0 ? safeArea : engine::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    }
    engine::testing::TestHostOptions Options() const {
        return {.screen_width = width, .screen_height = height, .safe_area = safeArea};
    }
    friend void PrintTo(const ScreenProfile& p, std::ostream* os) { *os << p.name; }
};

inline const ScreenProfile kScreenProfiles[] = {
    {"phone", 1080, 1920, {}},
    {"tablet", 1536, 2048, {}},
    {"notch", 1125, 2436, {0, 102, 1125, 2202}},
    {"tall", 1080, 2400, {}},
};

}  // namespace kind_test
