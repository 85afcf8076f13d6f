// Sound calls that honour the player's switches, the push-button factories that give every button
// of the game the same pressed look, the small framed icon with rank stars, a label shrink and the
// picture name of a piece of equipment.
// Gathered by CommonUtils (see CommonUtils.h): call as CommonUtils::name.
#pragma once

#include <string>

#include "engine/Engine.h"

class CommonWidget {
public:
    // Starts background music name + ".mp3" when the music switch is on and no music plays, and
    // records the name under "key_last_play_bgm". A call while music plays changes nothing.
    static void cmPlayBkMusic(const std::string& name, bool loop);
    // Stops the background music and forgets its id.
    static void cmStomBkMusic();
    // Plays name + ".mp3" once; the audio id, or -1 when effects are off.
    static int cmPlayEffect(const std::string& name);

    // The pressed sprite of a standard button: scaled to 0.95, tinted grey and kept centred on the
    // normal image.
    static eng::Sprite* createPushBtnSp(const std::string& normal, const std::string& selected);
    static eng::Node* createPushBtnSp(eng::Node* normal, eng::Node* selected);
    // A standard button.
    static eng::MenuItemSprite* createPushBtn(const std::string& normal, const std::string& selected,
                                              const eng::MenuItem::Callback& callback);
    static eng::MenuItemSprite* createPushBtn(eng::Node* normal, eng::Node* selected,
                                              const eng::MenuItem::Callback& callback);
    // A button whose pressed sprite is only tinted grey.
    static eng::MenuItemSprite* createPushBtnChangeColor(const std::string& normal,
                                                         const std::string& selected,
                                                         const eng::MenuItem::Callback& callback);
    static eng::MenuItemSprite* createPushBtnChangeColor(eng::Node* normal, eng::Node* selected,
                                                         const eng::MenuItem::Callback& callback);
    // A button of the bottom bar: the pressed sprite sits 20 points higher.
    static eng::MenuItemSprite* createUnderBtn(const std::string& normal, const std::string& selected,
                                               const eng::MenuItem::Callback& callback);

    // The small frame "cmSFrame.png" holding the picture, the rank stars and the rank number.
    static eng::Sprite* getCmSFrameAddStar(const std::string& file, int rank);
    // Shrinks a label wider than 100 points to 100 points.
    static void ajastMaterialLabel(eng::Node* label);
    // "armor_<no>.png" when isArmor is non-zero, else "weapon_<no>.png".
    static std::string getBuguName(int isArmor, int no);
};
