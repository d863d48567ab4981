/*
 * Picks the screen side that drives the canvas scale at each enable, so a shape that changes later
 * is taken up only at the next OnEnable.
 */
#include "presentation/MatchCanvasResulotionScript.h"

#include "core/Constants.h"
#include "platform/Fields.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/World.h"

void MatchCanvasResulotionScript::Bind(eng::Fields& f) { f.Bool("matchReverse", matchReverse); }

void MatchCanvasResulotionScript::OnEnable() {
    auto* scaler = Owner()->GetComponent<eng::CanvasScaler>();
    if (!scaler) return;
    eng::Vec2 screen = eng::World::Current().ScreenSize();
    // A screen of exactly the reference shape counts as not wider and takes the second branch.
    bool wider = screen.x / screen.y > Constants::SCREEN_WIDTH / Constants::SCREEN_HEIGHT;
    // 1 scales by the screen's height, 0 by its width.
    if (wider) scaler->SetMatchWidthOrHeight(matchReverse ? 0.0f : 1.0f);
    else scaler->SetMatchWidthOrHeight(matchReverse ? 1.0f : 0.0f);
}
