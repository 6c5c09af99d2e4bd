/*
 * Keeps a node's local pose and its links to parent and children, and offers world-space values on
 * top of them. Local position, rotation and scale are the stored truth; the world matrix is a
 * cache with a dirty flag. Point and vector conversions go through that matrix, while directions
 * and axes use the world rotation alone.
 */
#pragma once
// Position, rotation and scale in a parent-child hierarchy.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform : public Component {
public:
    // Null for a transform at the top of its hierarchy.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool world_position_stays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // This is the live list, not a copy, so a loop that reparents children should iterate over its
    // own copy.
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // The index 1 << 30 lies far beyond real child counts and stands for the last place.
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform* other) const;
    // Finds a descendant by name or by a slash-separated path of names ("a/b/c").
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    Vector3 localPosition() const { return local_position_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return local_rotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return local_scale_; }
    void SetLocalScale(Vector3 s);
    // The angles are computed from the quaternion, the only stored form, so they may differ from
    // the ones last set while meaning the same rotation.
    Vector3 localEulerAngles() const { return local_rotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    // The three axes are rotated afresh on each call and ignore scale; keep the result when using
    // it repeatedly.
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 forward() const { return rotation() * Vector3::Forward(); }

    void Translate(Vector3 delta, bool world_space = false);
    void Rotate(Vector3 euler, bool world_space = false);

    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
    // Scale and position play no part: under scale 2 without rotation, (1, 0, 0) stays (1, 0, 0),
    // unlike with TransformVector.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    // Inverse conversions; an axis scaled to zero maps to zero instead of breaking the result.
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
    Vector3 InverseTransformVector(Vector3 v) const;

    const Matrix4x4& localToWorldMatrix() const;

    // Bumped whenever this transform's world pose may have changed.
    uint64_t changeStamp() const { return change_stamp_; }

protected:
    // Hook for transform types that lay out their children (rect transforms).
    virtual void OnLocalChanged() {}
    void MarkChanged();

private:
    friend class GameObject;
    friend class Engine;
    void AttachChild(Transform* child, int index);
    void DetachChild(Transform* child);
    Vector3 InverseLocal(Vector3 p) const;

    Transform* parent_ = nullptr;
    // Plain pointers in sibling order; the list does not own the children.
    std::vector<Transform*> children_;
    Vector3 local_position_{};
    Quaternion local_rotation_{};
    // Starts at one, since a zero scale would collapse the object and its children to a point.
    Vector3 local_scale_{1, 1, 1};
    // Mutable so that the const matrix getter can refresh it; the flag starts true because nothing
    // has been computed yet.
    mutable Matrix4x4 world_;
    mutable bool world_dirty_ = true;
    uint64_t change_stamp_ = 0;
};

}  // namespace engine
