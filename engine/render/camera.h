#pragma once
// Orthographic cameras: what part of the world lands where on the screen.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float orthographicSize() const { return orthographic_size_; }
    void SetOrthographicSize(float s);
    bool orthographic() const { return true; }
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    CameraClearFlags clearFlags() const { return clear_flags_; }
    void SetClearFlags(CameraClearFlags f) { clear_flags_ = f; }
    int cullingMask() const { return culling_mask_; }
    void SetCullingMask(int mask) { culling_mask_ = mask; }
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    // Normalised viewport (0..1), origin bottom-left.
    Rect rect() const { return viewport_; }
    void SetRect(Rect r) { viewport_ = r; }
    float nearClipPlane() const { return near_; }
    float farClipPlane() const { return far_; }

    // Pixel rectangle on the screen, origin bottom-left.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Screen points are in pixels with the origin at the bottom-left; z is the depth from the camera
    // along its forward axis. The camera's scale is ignored.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // World to screen pixels (origin bottom-left) as one matrix; z of the result is the depth.
    Matrix4x4 worldToScreenMatrix() const;

    // The camera tagged main (first enabled with the main flag), else the first enabled one.
    static Camera* main();
    void SetMain(bool is_main) { is_main_ = is_main; }
    bool isMain() const { return is_main_; }
    // Enabled cameras, in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();

    // Subclasses overriding these call the base.
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t sequence_;
    float orthographic_size_ = 5.0f;
    Color background_{0.19f, 0.3f, 0.47f, 1};
    CameraClearFlags clear_flags_ = CameraClearFlags::SolidColor;
    int culling_mask_ = -1;
    float depth_ = 0;
    Rect viewport_{0, 0, 1, 1};
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool is_main_ = false;
};

}  // namespace engine
