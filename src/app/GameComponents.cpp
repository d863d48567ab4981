#include "app/GameComponents.h"

#include "platform/World.h"

void RegisterGameComponents(eng::ComponentRegistry& registry) {
    (void)registry;
}
