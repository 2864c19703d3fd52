// The tower scene's main objects, handed to the parts of the scene built in other files.
#pragma once

namespace pt {
class GameObject;
}
class Shaft;

struct TowerObjects {
    pt::GameObject* managers;  // GoldManager, ShaftManager (the flow layout adds the offline earnings)
    pt::GameObject* world;     // the layout root (Responsive); floors live under it
    Shaft* firstFloor;
    Shaft* floorTemplate;       // copied for every bought floor
    pt::GameObject* elevator;   // the cabin: Elevetor, ElevatorUpgrade
    pt::GameObject* delivery;   // the delivery area
    pt::GameObject* canvas;     // full-screen interface root
    pt::GameObject* mainPanel;  // fitted to the safe area
};
