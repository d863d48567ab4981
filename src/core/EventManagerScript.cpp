/*
 * Keeps one signal per event name, created by the first StartListening; stopping or triggering a
 * name that was never listened to does nothing and adds no entry.
 */
#include "core/EventManagerScript.h"

int EventManagerScript::StartListening(const std::string& eventName, Listener listener) {
    return eventDictionary[eventName].Add(std::move(listener));
}

void EventManagerScript::StopListening(const std::string& eventName, int listenerId) {
    if (auto it = eventDictionary.find(eventName); it != eventDictionary.end()) it->second.Remove(listenerId);
}

void EventManagerScript::TriggerEvent(const std::string& eventName, const std::any& obj) {
    if (auto it = eventDictionary.find(eventName); it != eventDictionary.end()) it->second.Raise(obj);
}
