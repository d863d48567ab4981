#pragma once
// The managers' base: one instance per manager type, found in the loaded
// scenes or made on first use on a holder object kept across scene loads.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

// Each new run of the game (a fresh world) starts with empty instance slots,
// as a new process of the app would.
namespace SingletonRegistry {
void Add(std::function<void()> reset);
void ResetAll();
} // namespace SingletonRegistry

template <class T>
class Singleton : public eng::Behaviour {
public:
    static T* Instance() {
        Register();
        if (applicationIsQuitting) {
            eng::Log::Warning(std::string("[Singleton] Instance '") + T::TYPE_NAME +
                              "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (_instance) return _instance;
        auto& world = eng::World::Current();
        auto found = world.FindComponents<T>();
        _instance = found.empty() ? nullptr : found.front();
        if (found.size() > 1) {
            eng::Log::Error("[Singleton] Something went really wrong  - there should never be more than 1 "
                            "singleton! Reopening the scene might fix it.");
            return _instance;
        }
        if (!_instance) {
            eng::SceneObject* holder = world.CreateObject(std::string("(singleton) ") + T::TYPE_NAME);
            holder->KeepAcrossLoads();
            _instance = holder->AddComponent<T>();
            eng::Log::Message(std::string("[Singleton] An instance of ") + T::TYPE_NAME +
                              " is needed in the scene, so '" + holder->Name() +
                              "' was created with DontDestroyOnLoad.");
        } else {
            eng::Log::Message("[Singleton] Using instance already created: " + _instance->Owner()->Name());
        }
        return _instance;
    }

    // Has no effect of its own: calling it makes sure the manager exists.
    static void JustInitialize() {}

    void OnDestroy() override {
        // The manager never comes back in this run.
        applicationIsQuitting = true;
        _instance = nullptr;
    }

private:
    static void Register() {
        if (_registered) return;
        _registered = true;
        SingletonRegistry::Add([] {
            _instance = nullptr;
            applicationIsQuitting = false;
        });
    }

    static inline T* _instance = nullptr;
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;
    static inline bool _registered = false;
};
