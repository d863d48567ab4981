// The sign at E, the three animals in Adrian's way, the banana and the
// paper: three kicks make the bear drop the banana, the banana buys the
// gorilla's back, the paper buys the pig's.
#include "presentation/AudioManager.h"
#include "screens/page03/Page03Script.h"
#include "screens/page03/Page03Sounds.h"

using S = Page03Script::SCREEN_STATE;
using eng::WrapMode;

// ---- The sign ----

bool Page03Script::EnterHandleSign() {
    const SignKick* kick = PageRow(*this, "SignKicks", "the sign after " + std::to_string(int(mSignState)) + " kicks",
                                   SignKicks(), [this](const SignKick& row) { return row.before == mSignState; });
    if (!kick) return false;
    ShowONGoingAnimation();
    mSignState = kick->after;
    if (kick->line) SayOnBox1(kick->line, 2, 4);
    PlayPageSound(*kick->sound1);
    AudioManager::Instance()->PlaySound2(*kick->sound2, false, 0, 1.0f, 1.0f);
    SendGameFlowEventWithCheck(kick->milestone);
    ActivateAnimation(mPanel4AdrianGAF, "E_Kick", WrapMode::Once);
    ActivateAnimation(mPanel4BearGAF, kick->bear, WrapMode::Once);
    ActivateAnimation(mPanel4SignGAF, kick->sign, WrapMode::Once);
    if (kick->dropsBanana) ActivateAnimation(mPanel4BananaGAF, "Bear_Drop", WrapMode::Once);
    return true;
}

void Page03Script::OnBananaDropped() {
    mAdrianState = AdrianStateEnum::BananaOnFloor;
    SayOnBox1("page_03_D_03", 0, 4, true);
    SetState(S::AdrianIdle);
}

// ---- The animals' anger ----

const Page03Script::AnimalAnger* Page03Script::AnimalInTheWay() const {
    return FindRow(Animals(),
                   [this](const AnimalAnger& row) { return row.place == mAdrianPosition && row.inWay(*this); });
}

// The walk state stays, hot spots off, until the animal has had its say.
void Page03Script::StartAnimalAnger(const AnimalAnger& animal) {
    ActivateAnimation(this->*animal.clip, animal.mad, WrapMode::Once);
    PlayPageSound(*animal.sound);
    SayOnBox1(animal.line, 2, 3);
}

void Page03Script::OnAnimalCalmed(ClipField clip) {
    const AnimalAnger* animal = PageRow(*this, "Animals", (this->*clip)->Owner()->Name(), Animals(),
                                        [clip](const AnimalAnger& row) { return row.clip == clip; });
    if (!animal) return;
    ActivateAnimation(this->*clip, animal->idle, WrapMode::Loop);
    SetState(animal->sendBack);
}

// ---- The banana and the gorilla's meal ----

void Page03Script::EnterTakeBanana() {
    ShowONGoingAnimation();
    PlayOnClips({mPanel4AdrianGAF, mPanel4BananaGAF}, "B_Take_Bannana", WrapMode::Once);
    ActivateAnimation(mPanel4GorillaGAF, "Gorilla_Take_Bananna", WrapMode::Once);
    PlayPageSound(Page03Sounds::Sound_page03_B_Take_Bannana);
    SayOnBox1("page_03_E_01", 1.5f, 4);
}

// Three helpings, then the gorilla turns its back.
void Page03Script::OnGorillaAte() {
    --mMonkeyBananaEatCounter;
    if (mMonkeyBananaEatCounter == 0) {
        ActivateAnimation(mPanel4GorillaGAF, "Gorilla_Back", WrapMode::Once);
        PlayPageSound(Page03Sounds::Sound_page03_Gorilla_Back);
    } else {
        ActivateAnimation(mPanel4GorillaGAF, "Gorilla_Eat_Loop", WrapMode::Once);
        PlayPageSound(Page03Sounds::Sound_page03_Gorilla_Eat_Loop);
    }
}

// ---- The paper and the pig ----

void Page03Script::EnterTakePaper() {
    ShowONGoingAnimation();
    if (mAdrianPosition == P::B) {
        PlayOnClips({mPanel4AdrianGAF, mPanel4PaperGAF}, "B_Take_Paper", WrapMode::Once);
        ActivateAnimation(mPanel4PigGAF, "Pig_Idle_Back", WrapMode::Once);
        PlayPageSound(Page03Sounds::Sound_page03_B_Take_Paper);
    } else {
        PlayOnClips({mPanel4AdrianGAF, mPanel4PaperGAF, mPanel4PigGAF}, "C_Take_Paper", WrapMode::Once);
        PlayPageSound(Page03Sounds::Sound_page03_B_Take_Paper_Long);
    }
}

// Both drawings end with Adrian back at B.
void Page03Script::OnPaperGiven() {
    mAdrianState = AdrianStateEnum::GavePaperToPig;
    mAdrianPosition = P::B;
    SetState(S::AdrianIdle);
    SayOnBox1("page_03_E_02", 0, 4);
}
