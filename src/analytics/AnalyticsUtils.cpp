/*
 * Forwards the game's play events to the analytics service as a named event with a small list of
 * parameters. The methods keep no state and do no counting or timing themselves: the numbers
 * arrive ready from the caller. Screen starts and section timings are also written to the log.
 */
#include "analytics/AnalyticsUtils.h"

#include <cstdint>

#include "platform/Analytics.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"

void AnalyticsUtils::Initialize() { eng::Analytics::SetUserId(eng::DataFolder::DeviceId()); }

void AnalyticsUtils::SendScreenEvent(const std::string& screenName) {
    eng::Log::Message("Screen event for : " + screenName);
    eng::Analytics::LogEvent("ScreenStart", {{"name", screenName}});
}

// The interval is sent as it comes; the log line calls it seconds, so callers must pass whole
// seconds.
void AnalyticsUtils::SendScreenTiming(const std::string& screenName, int sectionIndex, long interval) {
    eng::Log::Message("Section " + std::to_string(sectionIndex) + " for screen " + screenName + " took " +
                      std::to_string(interval) + " sec");
    // The casts fix the widths of the values sent: long is 32 bits on some platforms and 64 on
    // others, but the time goes out as 64 bits on both.
    eng::Analytics::LogEvent("ScreenTime", {{"name", screenName},
                                            {"section", int32_t(sectionIndex)},
                                            {"time", int64_t(interval)}});
}

void AnalyticsUtils::SendGameFlow(const std::string& screenName, int eventId, long param) {
    eng::Analytics::LogEvent("GameFlow", {{"name", screenName},
                                          {"eventId", int32_t(eventId)},
                                          {"param", int64_t(param)}});
}

void AnalyticsUtils::SendScreenClicks(const std::string& screenName, int clicks) {
    eng::Analytics::LogEvent("ScreenClicks", {{"name", screenName}, {"clicks", int32_t(clicks)}});
}

void AnalyticsUtils::SendButtonClicked(const std::string& screenName, const std::string& buttonname) {
    eng::Analytics::LogEvent("ButtonClick", {{"name", screenName}, {"button", buttonname}});
}

void AnalyticsUtils::SendRiddleSuccessStatus(const std::string& riddleName, bool success) {
    eng::Analytics::LogEvent("ButtonClick", {{"riddleName", riddleName}, {"success", success}});
}
