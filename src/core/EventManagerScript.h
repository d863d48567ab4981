#pragma once
// The named-event bus: listeners take one payload (any value, or none) and
// are called in the order they were added, before TriggerEvent returns.
#include <any>
#include <functional>
#include <map>
#include <string>

#include "core/Singleton.h"
#include "platform/Signal.h"

using FloatEvent = eng::Signal<const std::any&>;

class EventManagerScript : public Singleton<EventManagerScript> {
    ENG_COMPONENT(EventManagerScript)
public:
    static inline const std::string EVENT__DATA_IS_LOADED = "event_dataIsLoaded";
    static inline const std::string EVENT__APP_IS_PAUSED = "event_appIsPaused";

    using Listener = FloatEvent::Listener;
    // Returns the listener's id, which StopListening takes.
    int StartListening(const std::string& eventName, Listener listener);
    void StopListening(const std::string& eventName, int listenerId);
    void TriggerEvent(const std::string& eventName, const std::any& obj = {});

private:
    std::map<std::string, FloatEvent> eventDictionary;
};
