/*
 * Holds no state between calls; results come from the arguments, plus the screen size in the
 * visibility tests. Colours pass through 8-bit channels before they are compared, printed as
 * hexadecimal or put into text markup. The visibility tests all reduce to one count of projected
 * corners, from 0 to 4. Text search and marker colouring work on bytes, while the edit distance
 * first decodes UTF-8 into code points. Bad input gives an empty, zero, false or fallback result,
 * in some cases with a logged error.
 */
#include "shell/core/shell_extensions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "core/utils/platform_semantics.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Shell {

// ---- colours ----

engine::Color32 ColorExtensions::ToColor32(engine::Color color) {
    // NaN is replaced by 0 first, since clamp would let it through and converting NaN to an
    // integer is undefined. With the default rounding mode 0.5 gives 127.5 and becomes 128.
    auto byte = [](float v) {
        return static_cast<unsigned char>(std::nearbyint(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

std::string ColorExtensions::ToHexString(engine::Color32 c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Each byte gives its high then its low four bits, so 200 (0xC8) becomes "C8" and small values
    // keep their leading zero.
    for (unsigned char v : {c.r, c.g, c.b, c.a}) {
        out += kDigits[v >> 4];
        out += kDigits[v & 15];
    }
    return out;
}

int32_t ColorExtensions::ToHex(engine::Color32 c) {
    // The channels are widened to unsigned before shifting, because a red of 128 or more would
    // reach the sign bit of an int. Opaque red is 0xFF0000FF, which returns as -16776961.
    uint32_t v = (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | uint32_t{c.a};
    return static_cast<int32_t>(v);
}

// Equality is judged after rounding to bytes, so 0.5 and 0.501 match (both 128), as do two values
// above 1.
bool ColorExtensions::CompareColor(engine::Color colorA, engine::Color colorB) {
    return ToColor32(colorA) == ToColor32(colorB);
}

// ---- time spans ----

std::string DateTimeExtension::ConvertToStringHoursMinSec(std::chrono::milliseconds timeSpan,
                                                          engine::SystemLanguage language) {
    int64_t ms = timeSpan.count();
    // Each unit is the total cut down by the next larger one: 3909000 ms gives 1, 5 and 9. The
    // remainder by 24 drops whole days, so exactly one day reads "0 sec".
    int64_t hours = (ms / 3600000) % 24;
    int64_t minutes = (ms / 60000) % 60;
    int64_t seconds = (ms / 1000) % 60;
    bool russian = language == engine::SystemLanguage::Russian;
    std::string h = russian ? " час" : " h";
    std::string m = russian ? " мин" : " min";
    std::string s = russian ? " сек" : " sec";
    std::string secondsText = std::to_string(seconds) + s;
    // Only leading zero units are left out; once hours appear, zero minutes stay, as in "1 h 0 min
    // 5 sec".
    if (hours != 0) return std::to_string(hours) + h + " " + std::to_string(minutes) + m + " " + secondsText;
    if (minutes != 0) return std::to_string(minutes) + m + " " + secondsText;
    return secondsText;
}

// ---- images ----

void ImageExtensions::ResizeRectTransformWithTextureProportions(engine::Image* image, engine::SpritePtr sprite,
                                                                float toSize) {
    if (!image || !sprite) {
        engine::Log::Error("ImageExtensions : an image and a sprite are needed");
        return;
    }
    float w = sprite->rect.width, h = sprite->rect.height;
    engine::Vector2 size{toSize, toSize};
    // With toSize 50, a 100 by 200 sprite gives 25 by 50 and a 200 by 100 one gives 50 by 25. A
    // sprite with an empty side keeps the square size, which avoids dividing by zero.
    if (w > 0 && h > 0) size = w < h ? engine::Vector2{w / h * toSize, toSize} : engine::Vector2{toSize, h / w * toSize};
    if (auto* rect = image->rectTransform()) rect->SetSizeDelta(size);
    image->SetSprite(std::move(sprite));
}

int ImageExtensions::NotTransparentPixelsCount(const engine::Texture& texture) {
    int count = 0;
    // Pixels are four bytes with alpha last, so the walk starts at 3 and touches only alpha
    // values.
    for (size_t i = 3; i < texture.rgba.size(); i += 4)
        if (texture.rgba[i] > 0) ++count;
    return count;
}

int ImageExtensions::GetColorCountWithoutTransparent(const engine::Texture& texture) {
    std::set<std::string> hexColors;
    for (size_t i = 0; i + 3 < texture.rgba.size(); i += 4) {
        // Every key kept ends in "FF", so two keys differ only by red, green or blue. Partly
        // transparent pixels are skipped, not blended.
        if (texture.rgba[i + 3] != 255) continue;
        hexColors.insert(ColorExtensions::ToHexString(
            engine::Color32{texture.rgba[i], texture.rgba[i + 1], texture.rgba[i + 2], texture.rgba[i + 3]}));
    }
    int count = static_cast<int>(hexColors.size());
    engine::Log::Info(engine::Format("hexColors.Count = {0}", count));
    return count;
}

// ---- visibility ----

int RendererExtension::CountCornersVisibleFrom(const engine::Vector3 corners[4], const engine::Camera* camera) {
    if (!camera) return 0;
    float width = static_cast<float>(engine::Screen::width());
    float height = static_cast<float>(engine::Screen::height());
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        engine::Vector3 p = camera->WorldToScreenPoint(corners[i]);
        // The range is half open: on a 1920 wide screen x = 0 counts and x = 1920 does not.
        if (p.x >= 0 && p.x < width && p.y >= 0 && p.y < height) ++count;
    }
    return count;
}

int RendererExtension::CountCornersVisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera) {
    if (!rect) return 0;
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    return CountCornersVisibleFrom(corners, camera);
}

int RendererExtension::CountCornersVisibleFrom(const engine::Transform* transform, engine::Vector2 size,
                                               const engine::Camera* camera) {
    if (!transform) return 0;
    engine::Vector3 p = transform->position();
    // Half the size goes to each side of the position: at (10, 5) a size of 4 by 2 spans x 8 to 12
    // and y 4 to 6. Rotation and scale play no part, and the corners are placed at z = 0.
    float hx = size.x / 2, hy = size.y / 2;
    engine::Vector3 corners[4] = {
        {p.x - hx, p.y - hy, 0}, {p.x - hx, p.y + hy, 0}, {p.x + hx, p.y + hy, 0}, {p.x + hx, p.y - hy, 0}};
    return CountCornersVisibleFrom(corners, camera);
}

bool RendererExtension::IsFullyVisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera) {
    return CountCornersVisibleFrom(rect, camera) == 4;
}
// A null rect or camera counts no corners, so it reports fully invisible here and false from the
// two other tests.
bool RendererExtension::IsFullyInvisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera) {
    return CountCornersVisibleFrom(rect, camera) == 0;
}
bool RendererExtension::IsVisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera) {
    return CountCornersVisibleFrom(rect, camera) > 0;
}
bool RendererExtension::IsFullyVisibleFrom(const engine::Transform* transform, engine::Vector2 size,
                                           const engine::Camera* camera) {
    return CountCornersVisibleFrom(transform, size, camera) == 4;
}
bool RendererExtension::IsFullyInvisibleFrom(const engine::Transform* transform, engine::Vector2 size,
                                             const engine::Camera* camera) {
    return CountCornersVisibleFrom(transform, size, camera) == 0;
}
bool RendererExtension::IsVisibleFrom(const engine::Transform* transform, engine::Vector2 size,
                                      const engine::Camera* camera) {
    return CountCornersVisibleFrom(transform, size, camera) > 0;
}

// ---- strings ----

bool StringExtension::TryToColor(std::string_view color, engine::Color& out) {
    if (!color.empty() && color.front() == '#') color.remove_prefix(1);
    std::string text(color);
    // Six digits get an opaque alpha, so "FF8000" is parsed as FF8000FF.
    if (text.size() == 6) text += "FF";
    uint32_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v, 16);
    // Parsing must use up the whole text: "12G456" stops at the G and fails, and more than eight
    // significant digits overflow and fail. `out` is written only past this check, which ToColor
    // relies on to keep its fallback.
    if (text.empty() || ec != std::errc() || ptr != end) return false;
    out = {static_cast<float>(v >> 24) / 255.0f, static_cast<float>((v >> 16) & 255) / 255.0f,
           static_cast<float>((v >> 8) & 255) / 255.0f, static_cast<float>(v & 255) / 255.0f};
    return true;
}

engine::Color StringExtension::ToColor(std::string_view color, engine::Color fallback) {
    engine::Color out = fallback;
    if (!TryToColor(color, out))
        engine::Log::Error(engine::Format("StringExtension : '{0}' is not a hexadecimal colour", color));
    return out;
}

std::string StringExtension::ApplyColorToString(std::string_view sourceString, engine::Color color) {
    return "<color=#" + ColorExtensions::ToHexString(color) + ">" + std::string(sourceString) + "</color>";
}

std::string StringExtension::ApplyBoldToString(std::string_view sourceString) {
    return "<b>" + std::string(sourceString) + "</b>";
}

namespace {
std::u32string CodePoints(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        size_t n = Kestrova::Utf8SequenceLength(text, i);
        auto b0 = static_cast<unsigned char>(text[i]);
        char32_t c = b0;
        if (n > 1) {
            // The mask strips the length bits of the lead byte, and each following byte adds six
            // bits. For C3 A9, n is 2: C3 & 1F is 3, and 3 << 6 | 29 gives E9.
            c = b0 & (0x7F >> n);
            for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(c);
        // Advancing by at least one byte keeps the loop finite even if the length comes back as 0.
        i += std::max<size_t>(n, 1);
    }
    return out;
}
}  // namespace

int StringExtension::DamerauLevenshteinDistance(std::string_view string1, std::string_view string2) {
    std::u32string a = CodePoints(string1), b = CodePoints(string2);
    if (a.empty()) return static_cast<int>(b.size());
    if (b.empty()) return static_cast<int>(a.size());
    size_t n = a.size(), m = b.size();
    std::vector<int> d((n + 1) * (m + 1));
    // Cell (i, j) holds the distance between the first i code points of a and the first j of b, in
    // one flat array with rows of m + 1. Row and column 0 are pure insertions or deletions.
    auto at = [&](size_t i, size_t j) -> int& { return d[i * (m + 1) + j]; };
    for (size_t i = 0; i <= n; ++i) at(i, 0) = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j) at(0, j) = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // Swapped neighbours count as one edit: "ab" to "ba" costs 2 by substitution, but
            // at(0, 0) + 1 gives 1. A swapped pair is not edited again, so "CA" to "ABC" stays 3.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + cost);
        }
    }
    return at(n, m);
}

std::string StringExtension::GetStringBetweenCharacters(std::string_view input, char charFrom, char charTo) {
    size_t a = input.find(charFrom);
    if (a == input.npos) return {};
    // Searching from a + 1 lets both characters be the same: "*x*" gives "x".
    size_t b = input.find(charTo, a + 1);
    if (b == input.npos) return {};
    return std::string(input.substr(a + 1, b - a - 1));
}

std::vector<int> StringExtension::AllIndexesOf(std::string_view str, std::string_view value) {
    std::vector<int> hits;
    // An empty value would match at the same position forever, as the search below advances by its
    // length.
    if (value.empty()) {
        engine::Log::Error("StringExtension : the string to find may not be empty (value)");
        return hits;
    }
    // Skipping the whole match finds "aa" in "aaaa" at 0 and 2, not at 1.
    for (size_t k = str.find(value); k != str.npos; k = str.find(value, k + value.size()))
        hits.push_back(static_cast<int>(k));
    return hits;
}

std::string StringExtension::ApplyColorToTextBetweenTwoCharacters(std::string_view source, char charFrom,
                                                                  char charTo, engine::Color color) {
    size_t from = AllIndexesOf(source, std::string_view(&charFrom, 1)).size();
    size_t to = AllIndexesOf(source, std::string_view(&charTo, 1)).size();
    if (from != to || from == 0) return std::string(source);
    std::string out;
    size_t start = 0;
    // The source is cut at each charTo, and the part of a segment after its first charFrom is
    // coloured. "a [b] c" yields "a [b", which becomes "a " plus a coloured "b", then " c", copied
    // as it is. A closing marker at the very end leaves one empty last segment, which is harmless.
    while (true) {
        size_t end = source.find(charTo, start);
        std::string_view segment = source.substr(start, end == source.npos ? source.npos : end - start);
        size_t marker = segment.find(charFrom);
        if (marker == segment.npos) {
            out += segment;
        } else {
            out += segment.substr(0, marker);
            out += ApplyColorToString(segment.substr(marker + 1), color);
        }
        if (end == source.npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace Shell
