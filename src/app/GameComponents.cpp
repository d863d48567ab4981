/*
 * Fills a component registry with the behaviours that scenes and templates can refer to, the
 * shared managers and overlay scripts here and the screens through RegisterScreens. MakeGameWorld
 * calls it on a new world before loading the first scene.
 */
#include "app/GameComponents.h"

#include "analytics/AnalyticsUtils.h"
#include "core/EventManagerScript.h"
#include "core/GameManagerScript.h"
#include "flow/ScreensManager.h"
#include "overlay/GameMenuCanvasScript.h"
#include "overlay/LoadingIconKickoffScript.h"
#include "overlay/LoadingIconScript.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "presentation/MatchCanvasResulotionScript.h"
#include "presentation/MobileUtils.h"
#include "presentation/SetResolution.h"
#include "presentation/SpeechBoxManager.h"
#include "flow/ScreenTable.h"

// A behaviour used by a scene or template must be registered by the time that asset loads, so a
// new one needs a line here or in RegisterScreens.
void RegisterGameComponents(eng::ComponentRegistry& registry) {
    registry.Register<EventManagerScript>();
    registry.Register<GameManagerScript>();
    registry.Register<ScreensManager>();
    registry.Register<KickStartScript>();
    registry.Register<GameMenuCanvasScript>();
    registry.Register<LoadingIconKickoffScript>();
    registry.Register<LoadingIconScript>();
    registry.Register<AudioManager>();
    registry.Register<AnalyticsUtils>();
    registry.Register<SpeechBoxManager>();
    registry.Register<MobileUtils>();
    registry.Register<SetResolution>();
    registry.Register<MatchCanvasResulotionScript>();
    RegisterScreens(registry);
}
