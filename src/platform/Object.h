#pragma once
// Identity of engine objects. A Ref is a weak pointer that turns empty once
// its object is destroyed, so callbacks and tweens never touch a dead object.
#include <cstdint>

namespace eng {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return mInstanceId; }
    static bool IsAlive(uint64_t id);

private:
    uint64_t mInstanceId;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : mObject(object), mId(object ? object->InstanceId() : 0) {}

    T* Get() const { return mObject && Object::IsAlive(mId) ? mObject : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    uint64_t Id() const { return mId; }

private:
    T* mObject = nullptr;
    uint64_t mId = 0;
};

} // namespace eng
