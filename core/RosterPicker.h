// The roster list in its member-choice mode, for a screen of another subsystem (the expedition
// start). The party's scene list installs the maker; until then create() gives null.
//
//   ExLayer* list = RosterPicker::create({alreadyChosen, [](int chara) { ... }});
//   if (list) dialog->addChild(list, 6, popupTag);
//
// The list greys out locked characters, the party rows, characters away on an expedition and the
// ones given as already chosen; a tap on any other character hands its number to onChoose, then
// the list removes itself.
#pragma once

#include <functional>
#include <vector>

class ExLayer;

namespace RosterPicker {

struct Request {
    std::vector<int> alreadyChosen;   // character numbers
    std::function<void(int)> onChoose;
};
using Maker = ExLayer* (*)(const Request&);

void install(Maker maker);
// A new list for the request, or null when no maker is installed (logged).
ExLayer* create(const Request& request);

}  // namespace RosterPicker
