// The rules of the tactics editor and the order editor, apart from drawing: editing one set
// (register, delete, the first empty place), what a pick in the element lists does to the order
// being edited, which rows each list offers, and the checks of a register.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/OrderSet.h"

namespace TacticsRules {

// The three rows of the order editor (the tags of their buttons).
enum ElementRow { kRowTarget = 101, kRowCondition = 102, kRowAction = 103 };
// The lists of the element picker.
enum ElementsKbn { kListTargets = 0, kListConditions = 1, kListActions = 2 };
// Condition rows the picker always shows.
constexpr int kCondRows = 22;

using ActionSides = std::array<int, kOrderActionKinds>;       // side of each action (orderActionData.csv)
using CondList = std::array<std::pair<int, int>, kCondRows>;  // (kind, detail) of each condition row

// True when the place holds an order (its target is set).
bool isFilled(const orderInfo& o);
// Every part of the order unset (enable untouched).
void clearOrder(orderInfo& o);
// The first place whose target is unset; -1 when all 14 are filled.
int firstEmptyPlace(const OrderSet& set);
// Number of filled places.
int filledCount(const OrderSet& set);
// Stores the order at the place; a place of -1 means the first empty place. False (and nothing
// changed) when the set is full or the place lies outside 0-13.
bool registerOrder(OrderSet& set, const orderInfo& order, int place);
// Deletes the order at the place: every later place moves up one and place 13 is cleared (only the
// four parts move; enable flags stay where they are). A place outside 0-13 changes nothing.
void deleteOrder(OrderSet& set, int place);

// What a pick in the element picker does to the order being edited. row is the editor row whose
// list was open (101 target, 102 condition, 103 action), code the picked row's code.
// Target: a change of target clears the action. Condition: code = kind x 100,000 + detail.
// Action: the target is brought onto the action's side (self: 0; own side: 1 unless it is 1, 3-5;
// other side: 2 unless it is 2, 6, 7).
orderInfo applyPick(orderInfo order, int row, int code, const ActionSides& sides);

// The message the register button shows for the first missing part, or "" when the order is
// complete.
std::string registerCheck(const orderInfo& order);

// The side whose actions the action list offers: the side of the order's target, or -1 (every
// action) when no target is chosen or the list is not the action list.
int listSide(int row, const orderInfo& order);
// The row numbers a list shows, top first: targets 0-7, the 22 condition rows, or the actions
// whose side is `side` (all 14 when side is -1). Any other list: none.
std::vector<int> listRows(int kind, int side, const ActionSides& sides);
// The code a picked row hands back: kind x 100,000 + detail for a condition row, else the row.
int pickCode(int kind, int row, const CondList& conds);

// Reads "orderCondition.csv" text: up to 22 (kind, detail) rows in file order; rows not given
// stay (0, 0), and so does a row whose kind or detail is out of range (logged); rows past the
// 22nd are ignored (logged).
CondList parseCondList(const std::string& csvText, const std::string& fileName);

// The text cut to at most n code points (never inside a character).
std::string cutToCodePoints(const std::string& text, int n);

// Where a held frame may go while dragged: no higher than place 0, no lower than the lowest
// filled place.
float clampDragY(float y, float topY, float lowestFilledY);

}  // namespace TacticsRules
