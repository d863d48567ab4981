#pragma once
// An object of the scene hierarchy: name, active flag, transform, children
// and the components it owns.
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace eng {

class Component;
class World;

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }

    // Active flags: the object's own, and the effective one (all ancestors active).
    bool ActiveSelf() const { return mActiveSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // Drawn, with its children, only in the developer view (labels, sequence
    // names, the page picker): a player never reads it, and it takes taps
    // only in the developer view too.
    bool DeveloperOnly() const { return mDeveloperOnly; }
    void SetDeveloperOnly(bool only) { mDeveloperOnly = only; }

    // Hierarchy. Children are owned; SetParent moves ownership.
    SceneObject* Parent() const { return mParent; }
    const std::vector<SceneObject*>& Children() const { return mChildView; }
    SceneObject* AddChild(std::string name);
    void SetParent(SceneObject* parent, bool keepWorldPosition = true);
    // A direct child by name, or a descendant by path ("Canvas/UICatA").
    SceneObject* Find(const std::string& path) const;
    // The first descendant (depth first, this object included) with that name.
    SceneObject* FindDescendant(const std::string& name);
    bool IsDescendantOf(const SceneObject* ancestor) const;
    std::string Path() const;

    // Transform: local values against the parent; rotation in degrees.
    Vec3 LocalPosition() const { return mLocalPosition; }
    void SetLocalPosition(Vec3 p) { mLocalPosition = p; }
    Vec3 LocalScale() const { return mLocalScale; }
    void SetLocalScale(Vec3 s) { mLocalScale = s; }
    Vec3 LocalRotation() const { return mLocalRotation; }
    void SetLocalRotation(Vec3 r) { mLocalRotation = r; }
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Vec3 WorldScale() const;
    float WorldRotationZ() const;

    // Components. Owned by the object, in the order they were added.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    void AttachComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return mComponents; }
    template <class T>
    T* GetComponent() const {
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : mChildView)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : mChildView) child->GetComponentsInChildren(out, includeInactive);
    }

    // Kept across scene loads (only root objects can be kept).
    void KeepAcrossLoads();
    bool IsKeptAcrossLoads() const;

    // The scene the object was loaded with; 0 for objects made at run time.
    int SceneId() const { return mSceneId; }
    void SetSceneId(int id);

    // Destroys the object and its subtree at the end of the frame.
    static void Destroy(SceneObject* object);
    bool IsDestroyRequested() const { return mDestroyRequested; }

private:
    friend class World;
    friend class SceneBuilder;
    void RefreshChildView();
    void PropagateActive(bool wasActive);
    void NotifyDestroy();

    std::string mName;
    bool mActiveSelf = true;
    bool mDeveloperOnly = false;
    bool mKept = false;
    bool mDestroyRequested = false;
    int mSceneId = 0;
    SceneObject* mParent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> mChildren;
    std::vector<SceneObject*> mChildView;
    std::vector<std::unique_ptr<Component>> mComponents;
    Vec3 mLocalPosition{};
    Vec3 mLocalScale{1, 1, 1};
    Vec3 mLocalRotation{};
};

} // namespace eng
