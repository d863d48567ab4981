/*
 * Keeps the object tree: ownership, effective activity and transforms. A parent owns its children
 * and the World owns the roots, so changing parents moves a unique_ptr between those lists, each
 * of which has a parallel list of plain pointers. World position, scale, rotation and activity are
 * not stored but worked out by walking up the parents at each call. Changes of activity and
 * attached or detached components are reported to the World if there is one.
 */
#include "platform/SceneObject.h"

#include <cmath>
#include <numbers>

#include "platform/Component.h"
#include "platform/World.h"

namespace eng {

namespace {
// Turns about z only, leaving v.z alone: (1, 0) by 90 degrees becomes (0, 1).
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
} // namespace

SceneObject::SceneObject(std::string name) : mName(std::move(name)) {}

// Sets the order: the whole subtree goes first, while this object's own components still exist.
SceneObject::~SceneObject() {
    mChildren.clear();
    mComponents.clear();
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->mParent)
        if (!o->mActiveSelf) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (mActiveSelf == active) return;
    bool was = ActiveInHierarchy();
    mActiveSelf = active;
    // Under an inactive ancestor the own flag changes but the effective one stays false, so nobody
    // is told.
    if (ActiveInHierarchy() != was) PropagateActive(was);
}

void SceneObject::PropagateActive(bool wasActive) {
    // Only the part of the subtree whose effective flag changed is told.
    if (World::Exists()) World::Current().OnActiveChanged(*this, !wasActive);
    // A child that is switched off itself was inactive before and still is, so its whole subtree
    // is passed over.
    for (auto* child : mChildView)
        if (child->mActiveSelf) child->PropagateActive(wasActive);
}

SceneObject* SceneObject::AddChild(std::string name) {
    auto child = std::make_unique<SceneObject>(std::move(name));
    child->mParent = this;
    child->mSceneId = mSceneId;
    auto* raw = child.get();
    mChildren.push_back(std::move(child));
    RefreshChildView();
    return raw;
}

// Null makes the object a root. Moving it under itself or one of its descendants is refused, as
// that would close a loop and the walks up the parents would never end.
void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
    if (parent == mParent || parent == this || (parent && parent->IsDescendantOf(this))) return;
    // Both values must be taken before the move, as they depend on the old ancestors.
    Vec3 world = Position();
    bool was = ActiveInHierarchy();
    std::unique_ptr<SceneObject> self;
    if (mParent) {
        auto& siblings = mParent->mChildren;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                siblings.erase(it);
                break;
            }
        mParent->RefreshChildView();
    } else if (World::Exists()) {
        auto& w = World::Current();
        for (auto it = w.mRoots.begin(); it != w.mRoots.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                w.mRoots.erase(it);
                break;
            }
        std::erase(w.mRootView, this);
    }
    // Neither list held the object, so there is no ownership to hand over.
    if (!self) return;
    mParent = parent;
    if (parent) {
        parent->mChildren.push_back(std::move(self));
        parent->RefreshChildView();
        // Only roots can be kept; from here on the new root decides. The flag does not return if
        // the object becomes a root again.
        mKept = false;
    } else if (World::Exists()) {
        auto& w = World::Current();
        w.mRootView.push_back(this);
        w.mRoots.push_back(std::move(self));
    }
    // Only the position is preserved. Local scale and rotation stay as they are, so their world
    // values follow the new parent.
    if (keepWorldPosition) SetPosition(world);
    if (ActiveInHierarchy() != was) PropagateActive(was);
}

// Must follow every change to mChildren, since the lookups and walks down the tree read the view.
void SceneObject::RefreshChildView() {
    mChildView.clear();
    for (auto& c : mChildren) mChildView.push_back(c.get());
}

// Takes the first child with a matching name at each step and does not go back: with two children
// "A", "A/B" looks only in the first. Inactive objects are found too.
SceneObject* SceneObject::Find(const std::string& path) const {
    const SceneObject* current = this;
    size_t start = 0;
    // The <= lets an empty last part be looked up as well, so "A/" finds nothing unless A has a
    // child with an empty name.
    while (current && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneObject* next = nullptr;
        for (auto* child : current->mChildView)
            if (child->mName == part) {
                next = child;
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(current);
}

SceneObject* SceneObject::FindDescendant(const std::string& name) {
    if (mName == name) return this;
    for (auto* child : mChildView)
        if (auto* found = child->FindDescendant(name)) return found;
    return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = mParent; o; o = o->mParent)
        if (o == ancestor) return true;
    return false;
}

std::string SceneObject::Path() const {
    return mParent ? mParent->Path() + "/" + mName : mName;
}

// Scale first, then rotation, then the parent's position. With local (2, 0) under a parent at (10,
// 0), scaled by 3 and turned 90 degrees: (6, 0), then (0, 6), then (10, 6).
Vec3 SceneObject::Position() const {
    if (!mParent) return mLocalPosition;
    Vec3 s = mParent->WorldScale();
    Vec3 scaled{mLocalPosition.x * s.x, mLocalPosition.y * s.y, mLocalPosition.z * s.z};
    return mParent->Position() + Rotate(scaled, mParent->WorldRotationZ());
}

void SceneObject::SetPosition(Vec3 world) {
    if (!mParent) {
        mLocalPosition = world;
        return;
    }
    // Undoes Position in reverse order: (10, 6) less (10, 0) is (0, 6), turned by -90 gives (6,
    // 0), divided by 3 gives (2, 0).
    Vec3 rel = Rotate(world - mParent->Position(), -mParent->WorldRotationZ());
    Vec3 s = mParent->WorldScale();
    // On an axis with zero scale no local value can reach the wanted place, so it becomes 0
    // instead of a division by zero.
    mLocalPosition = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
}

// Multiplied axis by axis, without regard to rotations in between.
Vec3 SceneObject::WorldScale() const {
    Vec3 s = mLocalScale;
    for (const SceneObject* o = mParent; o; o = o->mParent)
        s = {s.x * o->mLocalScale.x, s.y * o->mLocalScale.y, s.z * o->mLocalScale.z};
    return s;
}

// A plain sum, not wrapped: 270 under 180 gives 450.
float SceneObject::WorldRotationZ() const {
    float r = 0;
    for (const SceneObject* o = this; o; o = o->mParent) r += o->mLocalRotation.z;
    return r;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    // The owner is set before the World hears of the component, so OnAttached can rely on it.
    component->mOwner = this;
    Component* raw = component.get();
    mComponents.push_back(std::move(component));
    if (World::Exists()) World::Current().OnAttached(*raw);
}

// Does nothing on a child, whose fate hangs on its root.
void SceneObject::KeepAcrossLoads() {
    if (mParent) return;
    mKept = true;
}

bool SceneObject::IsKeptAcrossLoads() const {
    const SceneObject* root = this;
    while (root->mParent) root = root->mParent;
    return root->mKept;
}

void SceneObject::SetSceneId(int id) {
    mSceneId = id;
    for (auto* child : mChildView) child->SetSceneId(id);
}

void SceneObject::Destroy(SceneObject* object) {
    if (object && World::Exists()) World::Current().Destroy(object);
}

// Children are told before their parent. OnDestroy goes only to components that were created, but
// OnDetached goes to the rest as well, matching the OnAttached each one got from AttachComponent.
void SceneObject::NotifyDestroy() {
    for (auto* child : mChildView) child->NotifyDestroy();
    for (auto& c : mComponents) {
        if (c->mCreated) c->OnDestroy();
        if (World::Exists()) World::Current().OnDetached(*c);
    }
}

} // namespace eng
