#pragma once
// A popup button's caption, colour, advert mark and action, for popups built with configurable
// buttons.

#include <functional>
#include <string>

namespace Shell {

// What a popup button looks like and does.
class ButtonConfig {
public:
    enum class ButtonColor { Orange = 0, Brown = 1 };

    ButtonConfig(std::string title, ButtonColor color, std::function<void()> callback)
        : ButtonConfig(std::move(title), color, false, std::move(callback)) {}
    ButtonConfig(std::string title, ButtonColor color, bool adImgIsActive, std::function<void()> callback)
        : _title(std::move(title)), _callback(std::move(callback)), _color(color), _adImgIsActive(adImgIsActive) {}

    const std::string& Title() const { return _title; }
    const std::function<void()>& Callback() const { return _callback; }
    ButtonColor Color() const { return _color; }
    bool AdImgIsActive() const { return _adImgIsActive; }

private:
    std::string _title;
    std::function<void()> _callback;
    ButtonColor _color;
    bool _adImgIsActive;
};

}  // namespace Shell
