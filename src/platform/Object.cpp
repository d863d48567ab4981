#include "platform/Object.h"

#include <vector>

namespace eng {

namespace {
// One flag per id ever given out: ids count up from 1 and are never reused,
// so a look-up is one bit, read many times a frame by every Ref.
std::vector<bool>& Alive() {
    static std::vector<bool> alive(1, false);
    return alive;
}
uint64_t gNextId = 1;
} // namespace

Object::Object() : mInstanceId(gNextId++) { Alive().push_back(true); }
Object::~Object() { Alive()[mInstanceId] = false; }
bool Object::IsAlive(uint64_t id) {
    const auto& alive = Alive();
    return id < alive.size() && alive[id];
}

} // namespace eng
