#pragma once
// Stateless helpers of the shell on colours, time spans, images, visibility, strings,
// transforms and lists.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/view_extensions.h"
#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/render/texture.h"

namespace engine {
class Camera;
class Image;
class RectTransform;
}  // namespace engine

namespace Shell {

class ColorExtensions {
public:
    // Clamped to 0..1, times 255, rounded half to even.
    static engine::Color32 ToColor32(engine::Color color);
    // "RRGGBBAA", upper-case.
    static std::string ToHexString(engine::Color32 c);
    static std::string ToHexString(engine::Color color) { return ToHexString(ToColor32(color)); }
    // r << 24 | g << 16 | b << 8 | a, as a signed 32-bit integer.
    static int32_t ToHex(engine::Color32 c);
    static int32_t ToHex(engine::Color color) { return ToHex(ToColor32(color)); }
    static bool CompareColor(engine::Color colorA, engine::Color colorB);
};

class DateTimeExtension {
public:
    // "1 h 5 min 9 sec", "5 min 0 sec" or "42 sec" (Russian units for Russian); whole days
    // are not shown.
    static std::string ConvertToStringHoursMinSec(std::chrono::milliseconds timeSpan,
                                                  engine::SystemLanguage language);
};

class ImageExtensions {
public:
    // Gives the image the sprite, its longer side `toSize` and the sprite's proportions.
    static void ResizeRectTransformWithTextureProportions(engine::Image* image, engine::SpritePtr sprite,
                                                          float toSize);
    // Pixels with alpha above 0.
    static int NotTransparentPixelsCount(const engine::Texture& texture);
    // Distinct colours among the fully opaque pixels (logged).
    static int GetColorCountWithoutTransparent(const engine::Texture& texture);
};

// Corners counted inside the screen as the camera projects them; depth is not examined.
class RendererExtension {
public:
    static bool IsFullyVisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera);
    static bool IsFullyInvisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera);
    static bool IsVisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera);
    // A rectangle of `size` around the transform's position.
    static bool IsFullyVisibleFrom(const engine::Transform* transform, engine::Vector2 size,
                                   const engine::Camera* camera);
    static bool IsFullyInvisibleFrom(const engine::Transform* transform, engine::Vector2 size,
                                     const engine::Camera* camera);
    static bool IsVisibleFrom(const engine::Transform* transform, engine::Vector2 size, const engine::Camera* camera);

private:
    static int CountCornersVisibleFrom(const engine::Vector3 corners[4], const engine::Camera* camera);
    static int CountCornersVisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera);
    static int CountCornersVisibleFrom(const engine::Transform* transform, engine::Vector2 size,
                                       const engine::Camera* camera);
};

class StringExtension {
public:
    // "#RRGGBB", "RRGGBB" (opaque) or "RRGGBBAA"; false, leaving `out` unchanged, for text that
    // is not hexadecimal.
    static bool TryToColor(std::string_view color, engine::Color& out);
    // The same; text that is not hexadecimal is logged and gives `fallback`.
    static engine::Color ToColor(std::string_view color, engine::Color fallback = engine::Color::White());
    static std::string ApplyColorToString(std::string_view sourceString, engine::Color color);
    static std::string ApplyBoldToString(std::string_view sourceString);
    // Optimal-string-alignment distance over code points (UTF-8 text).
    static int DamerauLevenshteinDistance(std::string_view string1, std::string_view string2);
    static int DamerauLevenshteinDistanceTo(std::string_view string, std::string_view targetString) {
        return DamerauLevenshteinDistance(string, targetString);
    }
    // The text between the first charFrom and the next charTo after it; empty when either is
    // missing.
    static std::string GetStringBetweenCharacters(std::string_view input, char charFrom, char charTo);
    // Starts of non-overlapping occurrences; an empty `value` is logged and gives none.
    static std::vector<int> AllIndexesOf(std::string_view str, std::string_view value);
    // Colours every charFrom..charTo section and drops the markers; unchanged when the markers
    // do not pair up in number or are absent.
    static std::string ApplyColorToTextBetweenTwoCharacters(std::string_view source, char charFrom, char charTo,
                                                            engine::Color color);
};

using TransformExtensions = Kestrova::Runtime::Extensions::UiTransformExtensions;

class ListExtensions {
public:
    template <class List, class T>
    static void AddIfNotNull(List& list, T&& value) {
        if (value != nullptr) list.push_back(std::forward<T>(value));
    }
};

}  // namespace Shell
