/*
 * Computes a camera position and half-height that show a whole field between toolbars, and adds
 * static helpers for dp conversion, quad meshes and picture rescaling. The camera fit runs in a
 * fixed order, toolbar sizes, view size, then position, because the toolbar shifts are scaled by
 * the finished view size. The mesh helpers share one rotation table, filled on first use, and
 * write into arrays already sized for their quads. Both rescaling entry points check their input
 * first and then use the same sampler.
 */
#include "shell/core/layout_helpers.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/application.h"

namespace Shell {

// ---- GameObjectCentralizer ----

void GameObjectCentralizer::Refresh(engine::Vector2 fieldSize, float up, float down, float left, float right) {
    size = fieldSize;
    upOffset = up;
    downOffset = down;
    leftOffset = left;
    rightOffset = right;
    Refresh();
}

engine::Vector2 GameObjectCentralizer::ReferenceResolution() const {
    if (canvasScaler) return canvasScaler->referenceResolution();
    engine::Log::Warning("GameObjectCentralizer : no canvas scaler set, using the screen size");
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

void GameObjectCentralizer::GetToolbarsSize() {
    auto sizeOf = [](const engine::Ref<engine::RectTransform>& t) {
        // A toolbar that is not set counts as zero size and so takes no room.
        return t ? t->sizeDelta() : engine::Vector2{};
    };
    upToolbarSize = sizeOf(upToolbar);
    downToolbarSize = sizeOf(downToolbar);
    leftToolbarSize = sizeOf(leftToolbar);
    rightToolbarSize = sizeOf(rightToolbar);
}

void GameObjectCentralizer::Refresh() {
    // Cleared first, so that the early return for a screen without size leaves zeros and not the
    // result of an earlier fit.
    position = {};
    camOrthoSize = 0;
    GetToolbarsSize();
    engine::Vector2 reference = ReferenceResolution();
    float rw = reference.x, rh = reference.y;
    freeSpaceForGameObject = {rw - leftToolbarSize.x - rightToolbarSize.x, rh - upToolbarSize.y - downToolbarSize.y};

    auto ratio = [](float part, float whole) { return whole != 0 ? part / whole : 0.0f; };
    // Toolbar sizes in field units, as if the field filled the free space exactly: a bar of 180
    // with 1800 free and a field 20 high gives 180 / 1800 * 20 = 2.
    heightUpTbU = ratio(upToolbarSize.y, freeSpaceForGameObject.y) * size.y;
    heightDownTbU = ratio(downToolbarSize.y, freeSpaceForGameObject.y) * size.y;
    widthLeftTbU = ratio(leftToolbarSize.x, freeSpaceForGameObject.x) * size.x;
    widthRightTbU = ratio(rightToolbarSize.x, freeSpaceForGameObject.x) * size.x;

    int sw = engine::Screen::width(), sh = engine::Screen::height();
    if (sw <= 0 || sh <= 0) {
        engine::Log::Warning("GameObjectCentralizer : the screen has no size");
        return;
    }
    float aspect = static_cast<float>(sw) / static_cast<float>(sh);
    // Half the view height at which the view is as wide as the field plus its side offsets. A
    // field 10 wide without offsets at aspect 0.5 gives 10 / 0.5 * 0.5 = 10, a view 20 high.
    camOrthoSize = (size.x + leftOffset + rightOffset) / aspect * 0.5f;
    float freeHeight = camOrthoSize * 2 - (heightUpTbU + heightDownTbU);
    // A field too tall for the space between the bars enlarges the view by the missing height,
    // halved because this is a half-height. With bars of 2 each and a field 20 high only 16 is
    // free, so 10 becomes 12 and the full 24 holds field and bars.
    if (size.y > freeHeight) camOrthoSize += (size.y - freeHeight) * 0.5f;

    position += size * 0.5f;
    if (rh != 0) {
        CorrectPosByVerticalToolbar(upToolbar.get(), upToolbarSize.y, rh);
        CorrectPosByVerticalToolbar(downToolbar.get(), downToolbarSize.y, rh);
        CorrectPosByHorizontalToolbar(leftToolbar.get(), leftToolbarSize.x, rh);
        CorrectPosByHorizontalToolbar(rightToolbar.get(), rightToolbarSize.x, rh);
    }
    position.y += (upOffset - downOffset) * 0.5f;
    // Centres the view on the field plus its side offsets: width 10 with left 1 and right 0 gives
    // x = 4.5, and a view 11 wide then spans -1 to 10.
    position.x += (rightOffset - leftOffset) * 0.5f;
}

// Moves the camera towards the bar, which slides the field away from it on screen; equal bars on
// opposite sides cancel out. The side is taken from the bar's position relative to this object,
// not from which field holds it.
void GameObjectCentralizer::CorrectPosByVerticalToolbar(const engine::RectTransform* toolbar, float height,
                                                        float rh) {
    if (!toolbar) return;
    float halfHeightInUnits = camOrthoSize * 2 / rh * height * 0.5f;
    position.y += toolbar->position().y < transform()->position().y ? -halfHeightInUnits : halfHeightInUnits;
}

void GameObjectCentralizer::CorrectPosByHorizontalToolbar(const engine::RectTransform* toolbar, float width,
                                                          float rh) {
    if (!toolbar) return;
    // camOrthoSize is a half-height, so the world size of a canvas unit comes from the reference
    // height here too, and is then applied to the width.
    float halfWidthInUnits = camOrthoSize * 2 / rh * width * 0.5f;
    position.x += toolbar->position().x < transform()->position().x ? -halfWidthInUnits : halfWidthInUnits;
}

void GameObjectCentralizer::Update() {
    if (!engine::Application::IsEditor() || !refresh) return;
    refresh = false;
    Refresh();
}

// ---- DpToPixConverter ----

float DpToPixConverter::ConvertDpToPixels(float canvasScalerHeight, float dpValue) {
    float dpi = engine::Screen::dpi();
    // The negated test also sends NaN to the fallback.
    if (!(dpi > 0)) dpi = 160.0f;
    int screenHeight = engine::Screen::height();
    float scale = screenHeight > 0 ? canvasScalerHeight / static_cast<float>(screenHeight) : 1.0f;
    return dpi * dpValue / 160.0f * scale;
}

// ---- MeshHelper ----

std::vector<engine::Quaternion>& MeshHelper::Table() {
    static std::vector<engine::Quaternion> table;
    return table;
}

void MeshHelper::CacheQuaternionEuler() {
    auto& table = Table();
    if (!table.empty()) return;
    table.reserve(360);
    for (int i = 0; i < 360; ++i) {
        // A quaternion takes half the angle, here in radians: entry 90 holds the sine and cosine
        // of 45 degrees, both about 0.7071.
        float half = static_cast<float>(i) * 0.017453292f * 0.5f;
        table.push_back({0, 0, std::sin(half), std::cos(half)});
    }
}

engine::Quaternion MeshHelper::GetQuaternionEuler(float rotFloat) {
    double whole = std::nearbyint(static_cast<double>(rotFloat));
    // An infinite or NaN angle is read as 0. fmod keeps the sign, so -450 leaves -90, which the
    // next step turns into 270.
    double rest = std::isfinite(whole) ? std::fmod(whole, 360.0) : 0.0;
    if (rest < 0) rest += 360.0;
    CacheQuaternionEuler();
    return Table()[static_cast<size_t>(rest) % 360];
}

void MeshHelper::CreateEmptyMeshArrays(int quadCount, std::vector<engine::Vector3>& vertices,
                                       std::vector<engine::Vector2>& uvs, std::vector<int>& triangles) {
    // A negative count gives empty arrays; whatever the arrays held before is replaced by zeros.
    size_t n = static_cast<size_t>(std::max(quadCount, 0));
    vertices.assign(4 * n, {});
    uvs.assign(4 * n, {});
    triangles.assign(6 * n, 0);
}

void MeshHelper::AddToMeshArrays(std::vector<engine::Vector3>& vertices, std::vector<engine::Vector2>& uvs,
                                 std::vector<int>& triangles, int index, engine::Vector3 pos, float rot,
                                 engine::Vector3 baseSize, engine::Vector2 uv00, engine::Vector2 uv11) {
    if (index < 0 || vertices.size() < 4 * (static_cast<size_t>(index) + 1) ||
        uvs.size() < 4 * (static_cast<size_t>(index) + 1) ||
        triangles.size() < 6 * (static_cast<size_t>(index) + 1)) {
        engine::Log::Error(engine::Format("MeshHelper : quad {0} lies outside the arrays", index));
        return;
    }
    size_t v = 4 * static_cast<size_t>(index);
    engine::Vector3 h = baseSize * 0.5f;
    // In a square the half-size vector points at one corner and quarter turns of it reach the
    // others: with h = (1, 1) and rot 0, rot - 270 is looked up as 90 and gives (-1, 1). Unequal
    // sides need each corner rotated separately. Both branches write top left, bottom left, bottom
    // right, top right, which the uvs and triangles below rely on.
    if (h.x == h.y) {
        vertices[v] = pos + GetQuaternionEuler(rot - 270) * h;
        vertices[v + 1] = pos + GetQuaternionEuler(rot - 180) * h;
        vertices[v + 2] = pos + GetQuaternionEuler(rot - 90) * h;
        vertices[v + 3] = pos + GetQuaternionEuler(rot) * h;
    } else {
        engine::Quaternion r = GetQuaternionEuler(rot);
        vertices[v] = pos + r * engine::Vector3{-h.x, h.y, 0};
        vertices[v + 1] = pos + r * engine::Vector3{-h.x, -h.y, 0};
        vertices[v + 2] = pos + r * engine::Vector3{h.x, -h.y, 0};
        vertices[v + 3] = pos + r * engine::Vector3{h.x, h.y, h.z};
    }
    uvs[v] = {uv00.x, uv11.y};
    uvs[v + 1] = {uv00.x, uv00.y};
    uvs[v + 2] = {uv11.x, uv00.y};
    uvs[v + 3] = {uv11.x, uv11.y};
    size_t t = 6 * static_cast<size_t>(index);
    int vi = static_cast<int>(v);
    // Two triangles sharing the diagonal from bottom left to top right, both clockwise with y up.
    // Quad 2 starts at vertex 8 and index 12.
    const int order[6] = {vi, vi + 3, vi + 1, vi + 1, vi + 3, vi + 2};
    std::copy(std::begin(order), std::end(order), triangles.begin() + static_cast<std::ptrdiff_t>(t));
}

// ---- TextureScaler ----

namespace {
// Maps the centre of each target pixel into the source. Every mode but Point blends four
// neighbouring texels, so Bilinear and Trilinear give the same picture. Sizes must have passed
// CanScale, since an empty source would give the clamps an inverted range.
std::vector<uint8_t> Resample(const engine::Texture& src, int width, int height, FilterMode mode) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    auto texel = [&](int x, int y, int c) {
        x = std::clamp(x, 0, src.width - 1);
        y = std::clamp(y, 0, src.height - 1);
        return static_cast<float>(src.rgba[(static_cast<size_t>(y) * static_cast<size_t>(src.width) +
                                             static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)]);
    };
    for (int y = 0; y < height; ++y) {
        float sy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * static_cast<float>(src.height);
        for (int x = 0; x < width; ++x) {
            float sx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * static_cast<float>(src.width);
            uint8_t* dst = &out[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            if (mode == FilterMode::Point) {
                int px = static_cast<int>(sx), py = static_cast<int>(sy);
                for (int c = 0; c < 4; ++c) dst[c] = static_cast<uint8_t>(texel(px, py, c));
                continue;
            }
            float fx = sx - 0.5f, fy = sy - 0.5f;
            // floor matters left of the first texel centre: stretching 2 texels to 4 gives fx =
            // -0.25 at x = 0, so x0 is -1 with weight 0.75 and both reads clamp to texel 0. A
            // plain cast would give 0 and a negative weight.
            int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
            float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
            for (int c = 0; c < 4; ++c) {
                float top = texel(x0, y0, c) * (1 - tx) + texel(x0 + 1, y0, c) * tx;
                float bottom = texel(x0, y0 + 1, c) * (1 - tx) + texel(x0 + 1, y0 + 1, c) * tx;
                dst[c] = static_cast<uint8_t>(std::clamp(std::nearbyint(top * (1 - ty) + bottom * ty), 0.0f, 255.0f));
            }
        }
    }
    return out;
}

bool CanScale(const engine::Texture& src, int width, int height) {
    if (width <= 0 || height <= 0 || src.width <= 0 || src.height <= 0 ||
        src.rgba.size() < static_cast<size_t>(src.width) * static_cast<size_t>(src.height) * 4) {
        engine::Log::Error(engine::Format("TextureScaler : cannot scale {0}x{1} to {2}x{3}", src.width, src.height,
                                          width, height));
        return false;
    }
    return true;
}
}  // namespace

engine::TexturePtr TextureScaler::ScaleAndReturnNewTextureObject(const engine::Texture& src, int width, int height,
                                                                 FilterMode mode) {
    if (!CanScale(src, width, height)) return nullptr;
    engine::TexturePtr result = engine::Texture::Create(width, height);
    result->rgba = Resample(src, width, height, mode);
    return result;
}

void TextureScaler::Scale(engine::Texture& tex, int width, int height, FilterMode mode) {
    if (!CanScale(tex, width, height)) return;
    // Sampling reads the old width and height, so these may change only after the new pixels are
    // complete.
    tex.rgba = Resample(tex, width, height, mode);
    tex.width = width;
    tex.height = height;
    ++tex.version;
}

}  // namespace Shell
