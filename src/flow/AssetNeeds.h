#pragma once
// What a screen's code asks of the assets: the clip sequences it plays, the
// localisation terms it shows and the sounds it plays. `adrian
// --check-assets` compares these lists with the asset pack; each screen
// keeps its list beside its code (a static Needs()).
#include <string>
#include <vector>

struct ClipSequenceNeed {
    std::string clipObject;  // name of the object that carries the MovieClip
    std::string sequence;
};

struct AssetNeeds {
    std::string owner;   // scene or template name, for the report
    bool isTemplate = false;
    std::vector<ClipSequenceNeed> sequences;
    std::vector<std::string> terms;
    std::vector<std::string> sounds;  // asset names, as the audio manager finds them
};
