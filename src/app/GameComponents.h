#pragma once
// Every behaviour that the game's scenes and templates may name.

namespace eng {
class ComponentRegistry;
}

void RegisterGameComponents(eng::ComponentRegistry& registry);
