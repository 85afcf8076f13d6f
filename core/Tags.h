// Fixed tags by which the main layer and the popups are found.
#pragma once

// The screen's main layer in its scene.
constexpr int mainLayerTag = 1;
// The modal popup of a screen.
constexpr int popupTag = 10001;
// A popup opened from a popup (and the first-level popups of the ranking, guild and treasure screens).
constexpr int innerPopupTag = 100001;
// The battle-item popup in battle.
constexpr int battleItemLayerTag = 10002;
// Alert popups in battle.
constexpr int battleAlertTag = 10000;
// The item detail popup that shows a won skill or treasure in battle.
constexpr int battleGetItemTag = 9501;
// The exchange hub layer on the home hub.
constexpr int koryujoLayerTag = 6001;
// The tutorial pointer sprite.
constexpr int tutorialHandTag = 20001;
