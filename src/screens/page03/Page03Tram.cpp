// The tram on its route in panel 1, from station A to Adrian's stop E: its
// timetable, the tram he misses while the puzzle is unsolved, and the wait
// for it with his ticket before he boards.
#include "platform/Log.h"
#include "platform/Tween.h"
#include "screens/page03/Page03Script.h"
#include "screens/page03/Page03Sounds.h"

using S = Page03Script::SCREEN_STATE;
using eng::WrapMode;

void Page03Script::PlayRouteLeg(char from, char to) {
    ActivateAnimation(mPanel1GAF, "Train_" + PairName(from, to), WrapMode::Once);
}

// One step of the tram: the station the last leg ended at (its name's ninth
// letter) is where it stands now.
eng::Routine Page03Script::ActivateTrainNextStep(bool isFirstTime) {
    if (mTrainStepsEnded) co_return;
    const std::string leg = mPanel1GAF->SequenceName();
    if (!isFirstTime && leg.size() <= 8) co_return;
    const char current = isFirstTime ? 'A' : leg[8];
    const char next = char(current + 1);
    if (isFirstTime) {
        PlayRouteLeg(current, next);
        co_return;
    }
    if (current != 'E') {
        co_await eng::Wait(mAdrianAlreadyMissedTrainOnce ? TRAIN_SHORT_STOP_SECONDS : TRAIN_STOP_SECONDS);
        if (mTrainStepsEnded) co_return;
        PlayRouteLeg(current, next);
        co_return;
    }
    // At E with the puzzle won the tram waits there for him.
    if (mMachineGameResult != MachineGameResult::Won) OnRouteEndedAtE();
}

// The tram stands at the stop in panel 4 and leaves without him; taps are
// held off while it stands there.
void Page03Script::OnRouteEndedAtE() {
    eng::Log::Message("The train reached the station");
    mAdrianMissedTrain = true;
    mAdrianAlreadyMissedTrainOnce = true;
    mBlackOverlayBK->mReceivesTaps = true;
    Show(mBlackOverlayBK);
    ActivateAnimation(mPanel4TrainGAF, "Default", WrapMode::Once);
    PlayPageSound(Page03Sounds::Sound_page03_Tram_In_Out);
}

void Page03Script::OnMissedTrainLeft() {
    // Gone from the stop: panel 4 shows the empty rails while panel 1 shows it on its way.
    mPanel4TrainGAF->LetFigureGo();
    mBlackOverlayBK->mReceivesTaps = false;
    SayOnBox1("page_03_A_03", 0, 5);
    ActivateAnimation(mPanel1GAF, "Train_E_F", WrapMode::Once);
}

eng::Routine Page03Script::ShowBlackOverlayWaitingForTramCO() {
    mBlackOverlayText->SetTerm("page_03_A_04");
    mBlackOverlayBK->mReceivesTaps = true;
    Show(mBlackOverlayBK);
    eng::Tween::Alpha(*mBlackOverlayBK, 0.8f, 0.8f);
    eng::Tween::Alpha(*mBlackOverlayText, 1.0f, 0.8f);
    co_await eng::Wait(3.0f);

    ActivateAnimation(mPanel1GAF, "Train_E", WrapMode::Once, false);
    eng::Tween::Alpha(*mBlackOverlayBK, 0.0f, 0.8f);
    eng::Tween::Alpha(*mBlackOverlayText, 0.0f, 0.8f);
    co_await eng::Wait(0.8f);

    mBlackOverlayBK->mReceivesTaps = false;
    ActivateAnimation(mPanel2GAF, "A_Idle", WrapMode::Once, false);
    ActivateAnimation(mPanel4TrainGAF, "Default", WrapMode::Once);
    PlayPageSound(Page03Sounds::Sound_page03_Tram_In_Out);
    ActivateAnimation(mPanel4AdrianGAF, "D_Tram", WrapMode::Once);
    // He leaves the machine for the tram: its close-ups show it without him.
    mPanel2GAF->LetFigureGo();
    mPanel3GAF->LetFigureGo();
}
