// Pizza Maker's controller: the order of toppings, the clock, levels, pay per pizza, the best level, revive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/GoldAmount.h"
#include "core/Singleton.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"

class MiniGameFlow;

class PizzaMaker : public Singleton<PizzaMaker> {
    PT_BEHAVIOUR(PizzaMaker)
    static constexpr const char* HI_LEVEL_KEY = "HiLevel";

    pt::Ref<pt::GameObject> PizzaGB;                        // the pizza being dressed
    std::vector<pt::Ref<pt::SpriteRenderer>> PizzaSprites;  // its topping slots, filled 0, 1, 2
    std::vector<pt::Ref<pt::Image>> TopSprites;             // the order shown to the player
    std::vector<std::string> ResoursesPizzaSpricons;        // one icon per topping kind
    std::vector<int32_t> RandomNums;                        // the kinds required, in order
    pt::Ref<pt::GameObject> MoveTopos;    // where a finished pizza slides to; its height is the resting height
    pt::Ref<pt::GameObject> MoveFrompos;  // where the next pizza comes in from
    int32_t pizzaIndex = 0;
    bool click = false;  // a finished pizza is sliding out
    bool GameOver = false;
    bool GameOverMUSIC = false;  // the loss sound is still to play
    pt::Ref<pt::Text> CurrentLevelTXT;
    pt::Ref<pt::Image> LevelImage;
    pt::Ref<pt::Text> HiScoreLevelTxt;
    pt::Ref<pt::Image> TimeImage;
    pt::Ref<pt::Text> CoinsTxt;
    pt::Ref<pt::GameObject> GameOverPanel;
    pt::Ref<pt::GameObject> GameOverPanel2;
    int32_t HiScoreLevel = 0;  // counted from 0, like levels
    float CurrentLevel = 0;    // seconds left summed over the finished pizzas
    float levelValue = 3;      // progress needed for the next level
    int32_t levels = 0;
    float iniTime = 10;  // seconds allowed for one pizza
    float CurrentTime = 0;
    GoldAmount Coins = 0;  // won in this game, for show: the wallet holds the real total
    float offlineRevenu = 0;
    pt::Ref<pt::SpriteRenderer> sauce;
    std::vector<std::string> sauces;
    pt::Ref<MiniGameFlow> flow;  // no clock and no taps before its count is over; none: at once
    // The pizza's base, tinted red for a moment when a wrong topping scrapes it.
    pt::Ref<pt::SpriteRenderer> pizzaBase;
    static constexpr float kWrongFlashSeconds = 0.3f;  // game time
    float wrongFlash = 0;                              // seconds of the red flash still to show

    void setPizzaSprites(const std::string& sprite, int32_t id);
    void RestPizza();
    void ResetPizzaSprites();
    void ResetPizzaNums();
    void SetUI();
    void Riviving();
    void Rivive();
    void ResetScene();
    void HomeScene();

    void FirstFrame() override;
    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    void MovePizza();
    void ShowWrongFlash();
    // A new best level is written and saved at once: a kill right after the level-up keeps it.
    void KeepBestLevel();
    bool started_ = false;
};
