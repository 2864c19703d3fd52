// A description the upgrade panel shows for one kind of target (floors or the elevator): title, pictures and row
// titles.
#pragma once

#include <string>
#include <vector>

#include "platform/Behaviour.h"

// Content data on an object of its own; it has no hooks and only the panel reads it.
class UpgradePanelInfo : public pt::Behaviour {
    PT_BEHAVIOUR(UpgradePanelInfo)
    std::string PanelTitle;
    std::string PanelImage;
    std::string Stat1Icon;
    std::string Stat2Icon;
    std::vector<std::string> State1Titles;
    std::vector<std::string> State2Titles;

    void Reflect(pt::Fields& f) override {
        f.Scene("PanelTitle", PanelTitle)
            .Scene("PanelImage", PanelImage)
            .Scene("Stat1Icon", Stat1Icon)
            .Scene("Stat2Icon", Stat2Icon)
            .Scene("State1Titles", State1Titles)
            .Scene("State2Titles", State2Titles);
    }
};
