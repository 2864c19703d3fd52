// The cards both mini-games share: the instruction and 3-2-1 count before play, the pause button and its card.
#pragma once

#include <string>

namespace pt {
class Engine;
class GameObject;
}  // namespace pt

class BoardFit;
class MiniGameFlow;

class MiniGameCards {
public:
    // Made last on the game's safe-area panel, so the pause card covers everything else.
    // The pause button keeps its place under the top line on every phone, through `board`.
    static MiniGameFlow* Build(pt::Engine& e, pt::GameObject* panel, BoardFit* board, const std::string& instruction);
};
