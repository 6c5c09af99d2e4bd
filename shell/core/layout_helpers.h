#pragma once
// Layout tools of the shell: a camera-fit calculator over editor-set toolbars, the safe-area
// fitter, a dp-to-canvas-pixel converter, quad mesh arrays and texture rescaling.

#include <vector>

#include "core/ui/safe_area.h"
#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Shell {

// Fits a field whose lower-left corner lies at the world origin between the toolbars. It moves
// no camera: readers take Position() and OrthographicSize().
class GameObjectCentralizer : public engine::Component {
public:
    // Editor-set.
    engine::Ref<engine::CanvasScaler> canvasScaler;
    engine::Ref<engine::RectTransform> upToolbar, downToolbar, leftToolbar, rightToolbar;
    engine::Vector2 size;
    float upOffset = 0, downOffset = 0, leftOffset = 0, rightOffset = 0;
    bool refresh = false;  // recompute once on the next frame, in the editor only

    engine::Vector2 Position() const { return position; }
    float OrthographicSize() const { return camOrthoSize; }
    engine::RectTransform* UpToolbar() const { return upToolbar.get(); }
    engine::RectTransform* DownToolbar() const { return downToolbar.get(); }
    engine::Vector2 FreeSpaceForGameObjectPix() const { return freeSpaceForGameObject; }

    void Refresh(engine::Vector2 fieldSize, float up, float down, float left, float right);
    void Refresh();
    void Update() override;

private:
    engine::Vector2 ReferenceResolution() const;
    void GetToolbarsSize();
    void CorrectPosByVerticalToolbar(const engine::RectTransform* toolbar, float height, float rh);
    void CorrectPosByHorizontalToolbar(const engine::RectTransform* toolbar, float width, float rh);

    engine::Vector2 upToolbarSize, downToolbarSize, leftToolbarSize, rightToolbarSize;
    float heightUpTbU = 0, heightDownTbU = 0, widthLeftTbU = 0, widthRightTbU = 0;
    engine::Vector2 freeSpaceForGameObject;
    engine::Vector2 position;
    float camOrthoSize = 0;
};

// The shell fits its safe-area rectangle with the core library's component.
using SafeAreaHelper = Kestrova::Runtime::Utils::SafeAreaHelper;

class DpToPixConverter {
public:
    // dpi x dp / 160 x canvas height / screen height. A dpi of zero or less counts as 160; with
    // no screen height the canvas scale is taken as 1.
    static float ConvertDpToPixels(float canvasScalerHeight, float dpValue);
};

class MeshHelper {
public:
    static void CacheQuaternionEuler();
    // The cached rotation about z for the angle rounded (half to even) to whole degrees.
    static engine::Quaternion GetQuaternionEuler(float rotFloat);
    static void CreateEmptyMeshArrays(int quadCount, std::vector<engine::Vector3>& vertices,
                                      std::vector<engine::Vector2>& uvs, std::vector<int>& triangles);
    // Writes quad number `index`; an index outside the arrays is logged and skipped.
    static void AddToMeshArrays(std::vector<engine::Vector3>& vertices, std::vector<engine::Vector2>& uvs,
                                std::vector<int>& triangles, int index, engine::Vector3 pos, float rot,
                                engine::Vector3 baseSize, engine::Vector2 uv00, engine::Vector2 uv11);

private:
    static std::vector<engine::Quaternion>& Table();
};

enum class FilterMode { Point, Bilinear, Trilinear };

// Rescales pictures on the CPU, sampling the source over the whole target.
class TextureScaler {
public:
    // Null (logged) for an empty source or a size of zero or less.
    static engine::TexturePtr ScaleAndReturnNewTextureObject(const engine::Texture& src, int width, int height,
                                                             FilterMode mode = FilterMode::Trilinear);
    // In place; a size of zero or less is logged and leaves the texture as it is.
    static void Scale(engine::Texture& tex, int width, int height, FilterMode mode = FilterMode::Trilinear);
};

}  // namespace Shell
