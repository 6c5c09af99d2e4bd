/*
 * Keeps the list of enabled cameras and converts points between world, viewport (0..1) and screen
 * pixels for an orthographic view. Conversions between world and screen go through the viewport,
 * and the pixel rectangle is worked out afresh from the current screen size on each call, so
 * nothing goes stale on a resize. Cameras join the shared list in OnEnable and leave it in
 * OnDisable or on destruction; allCameras and main read it.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
// The pointers do not own their cameras, so a camera has to take itself out before it dies.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera::Camera() : sequence_(NextDrawSequence()) {}

// Erasing is harmless when OnDisable has already removed the camera.
Camera::~Camera() { std::erase(Enabled(), this); }

void Camera::OnEnable() {
    auto& list = Enabled();
    // Without this test a repeated OnEnable would list the camera twice, and allCameras would
    // return it twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    RenderSystem::Ensure();
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

void Camera::SetOrthographicSize(float s) {
    // Written as a negation so that NaN is refused too; the projections divide by this size.
    if (!(s > 0)) {
        Log::Warning(Format("Camera : orthographic size {0} must be positive; kept {1}", s, orthographic_size_));
        return;
    }
    orthographic_size_ = s;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    // Edges are clamped one by one, so a viewport hanging off the screen is cut rather than
    // shifted: x from -0.25 to 0.5 on an 800 pixel screen gives 0 to 400.
    float x0 = Mathf::Clamp01(viewport_.xMin()), x1 = Mathf::Clamp01(viewport_.xMax());
    float y0 = Mathf::Clamp01(viewport_.yMin()), y1 = Mathf::Clamp01(viewport_.yMax());
    return Rect::MinMax(x0 * w, y0 * h, std::max(x0, x1) * w, std::max(y0, y1) * h);
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty rectangle answers 1, which keeps the half width non-zero for the divisions in the
    // projections.
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

// With size 5 and aspect 2 the view is 20 by 10 units, so a point 5 units right of the camera
// lands at x = 5 / 20 + 0.5 = 0.75.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Transform* t = transform();
    Vector3 local = t->rotation().Inverse() * (world - t->position());
    float half_h = orthographic_size_, half_w = orthographic_size_ * aspect();
    return {local.x / (2 * half_w) + 0.5f, local.y / (2 * half_h) + 0.5f, local.z};
}

// Undoes WorldToViewportPoint step by step: scale back to units, rotate, then add the position.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    Transform* t = transform();
    float half_h = orthographic_size_, half_w = orthographic_size_ * aspect();
    Vector3 local{(viewport.x - 0.5f) * 2 * half_w, (viewport.y - 0.5f) * 2 * half_h, viewport.z};
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    Rect r = pixelRect();
    // A rectangle without width or height has no inverse, so that coordinate becomes 0.
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// Gives the same mapping as WorldToScreenPoint, folded into one matrix for transforming many
// points.
Matrix4x4 Camera::worldToScreenMatrix() const {
    Transform* t = transform();
    Rect r = pixelRect();
    float half_h = orthographic_size_, half_w = orthographic_size_ * aspect();
    // screen = offset + scale * R^-1 * (world - position)
    Matrix4x4 inv_rot = Matrix4x4::TRS({}, t->rotation().Inverse(), Vector3::One());
    Matrix4x4 to_cam = inv_rot * Matrix4x4::TRS(-t->position(), Quaternion::Identity(), Vector3::One());
    // An 800 by 400 rectangle with size 5 scales by 800 / 20 = 40 pixels per unit on both axes,
    // and the camera's own position lands in the middle of the rectangle.
    Matrix4x4 to_screen =
        Matrix4x4::TRS({r.x + r.width / 2, r.y + r.height / 2, 0}, Quaternion::Identity(),
                       {r.width / (2 * half_w), r.height / (2 * half_h), 1});
    return to_screen * to_cam;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // The sequence is unique per constructed camera, so equal depths still give a fixed order
    // although std::sort is not stable.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
        return a->sequence_ < b->sequence_;
    });
    return out;
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Enabled()) {
        if (!c->isActiveAndEnabled()) continue;
        // The flag is negated because false sorts before true: a main camera with sequence 9 beats
        // an ordinary one with sequence 2. Ties go to the camera created first, whatever order
        // they were enabled in.
        if (!best || std::pair(!c->is_main_, c->sequence_) < std::pair(!best->is_main_, best->sequence_)) best = c;
    }
    return best;
}

}  // namespace engine
