#include "platform/Object.h"

#include <unordered_set>

namespace eng {

namespace {
std::unordered_set<uint64_t>& Alive() {
    static std::unordered_set<uint64_t> alive;
    return alive;
}
uint64_t gNextId = 1;
} // namespace

Object::Object() : mInstanceId(gNextId++) { Alive().insert(mInstanceId); }
Object::~Object() { Alive().erase(mInstanceId); }
bool Object::IsAlive(uint64_t id) { return Alive().contains(id); }

} // namespace eng
