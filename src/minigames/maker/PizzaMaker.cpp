#include "minigames/maker/PizzaMaker.h"

#include <cmath>
#include <string>

#include "ads/AdsManager.h"
#include "core/Currency.h"
#include "core/GoldManager.h"
#include "flow/Sounds.h"
#include "minigames/MiniGameFlow.h"
#include "minigames/MiniGameReward.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace {

// A fill of 0 rather than NaN when a length is 0 (a scene value written by hand).
float Fraction(float part, float whole) { return whole != 0.0f ? part / whole : 0.0f; }

}  // namespace

void PizzaMaker::Reflect(pt::Fields& f) {
    f.Scene("PizzaGB", PizzaGB)
        .Scene("PizzaSprites", PizzaSprites)
        .Scene("TopSprites", TopSprites)
        .Scene("ResoursesPizzaSpricons", ResoursesPizzaSpricons)
        .Scene("RandomNums", RandomNums)
        .Scene("MoveTopos", MoveTopos)
        .Scene("MoveFrompos", MoveFrompos)
        .Scene("pizzaIndex", pizzaIndex)
        .Scene("click", click)
        .Scene("GameOver", GameOver)
        .Scene("GameOverMUSIC", GameOverMUSIC)
        .Scene("CurrentLevelTXT", CurrentLevelTXT)
        .Scene("LevelImage", LevelImage)
        .Scene("HiScoreLevelTxt", HiScoreLevelTxt)
        .Scene("TimeImage", TimeImage)
        .Scene("CoinsTxt", CoinsTxt)
        .Scene("GameOverPanel", GameOverPanel)
        .Scene("GameOverPanel2", GameOverPanel2)
        .Scene("HiScoreLevel", HiScoreLevel)
        .Scene("CurrentLevel", CurrentLevel)
        .Scene("levelValue", levelValue)
        .Scene("levels", levels)
        .Scene("iniTime", iniTime)
        .Scene("CurrentTime", CurrentTime)
        .Scene("Coins", Coins)
        .Code("offlineRevenu", offlineRevenu)
        .Scene("sauce", sauce)
        .Scene("sauces", sauces)
        .Scene("flow", flow)
        .Scene("pizzaBase", pizzaBase)
        .Code("wrongFlash", wrongFlash)
        .Method("setPizzaSprites", this, &PizzaMaker::setPizzaSprites)
        .Method("RestPizza", this, &PizzaMaker::RestPizza)
        .Method("ResetPizzaSprites", this, &PizzaMaker::ResetPizzaSprites)
        .Method("ResetPizzaNums", this, &PizzaMaker::ResetPizzaNums)
        .Method("SetUI", this, &PizzaMaker::SetUI)
        .Method("Riviving", this, &PizzaMaker::Riviving)
        .Method("Rivive", this, &PizzaMaker::Rivive)
        .Method("ResetScene", this, &PizzaMaker::ResetScene)
        .Method("HomeScene", this, &PizzaMaker::HomeScene);
}

void PizzaMaker::FirstFrame() {
    pt::SettingsStore& store = GetEngine().Store();
    HiScoreLevel = store.GetInt(HI_LEVEL_KEY, 0);
    CurrentTime = iniTime;
    RestPizza();
    offlineRevenu = MiniGameReward::Rate(store);
    started_ = true;
}

void PizzaMaker::Update() {
    // Also after a loss, so a flash under way fades instead of staying red under the panel.
    ShowWrongFlash();
    if (GameOver) return;
    SetUI();
    // The order is on the board during the count, but its clock waits for play.
    if (flow && !flow->Started()) return;
    if (CurrentTime > 0) {
        CurrentTime -= GetEngine().DeltaTime().count();
    } else {
        GameOver = true;
        GameOverMUSIC = true;
        GameOverPanel->SetActive(true);
    }
    if (GameOverMUSIC) {
        Sounds::Instance().PlayLoseMini();
        GameOverMUSIC = false;
    }
    if (CurrentLevel >= levelValue) {
        // The excess progress is dropped: a level up starts the next one from nothing.
        CurrentLevel = 0;
        ++levels;
        levelValue *= 1.2f;
        KeepBestLevel();
    }
    MovePizza();
}

void PizzaMaker::MovePizza() {
    pt::GameObject& pizza = *PizzaGB;
    const pt::Vec3 from = pizza.Position();
    const pt::Vec3 away = MoveTopos->Position();
    // A finished pizza leaves for the far marker; any other one comes to rest in the middle.
    const float tx = click ? away.x : 0.0f;
    const float ty = away.y;
    const float step = 15.0f * GetEngine().DeltaTime().count();
    const float dx = tx - from.x;
    const float dy = ty - from.y;
    const float d2 = dx * dx + dy * dy;
    pt::Vec3 next{tx, ty, 0};
    if (d2 != 0.0f && d2 > step * step) {
        const float d = std::sqrt(d2);
        next = {from.x + dx / d * step, from.y + dy / d * step, 0};
    }
    pizza.SetPosition(next);
    if (!click) return;
    if ((pizza.Position() - MoveTopos->Position()).SquaredLength() < 1e-10f) {
        pizza.SetPosition(MoveFrompos->Position());
        RestPizza();
        click = false;
    }
}

void PizzaMaker::KeepBestLevel() {
    if (HiScoreLevel >= levels) return;
    pt::SettingsStore& store = GetEngine().Store();
    store.SetInt(HI_LEVEL_KEY, levels);
    store.Save();
}

void PizzaMaker::ShowWrongFlash() {
    if (!pizzaBase) return;
    const float dt = GetEngine().DeltaTime().count();
    wrongFlash = wrongFlash > dt ? wrongFlash - dt : 0;
    // From red back to the plain picture over the flash's length.
    const float red = wrongFlash / kWrongFlashSeconds;
    pizzaBase->color = {1, 1 - 0.6f * red, 1 - 0.6f * red, 1};
}

void PizzaMaker::RestPizza() {
    ResetPizzaSprites();
    ResetPizzaNums();
    for (size_t i = 0; i < TopSprites.size() && i < RandomNums.size(); ++i) {
        const int32_t kind = RandomNums[i];
        if (kind >= 0 && static_cast<size_t>(kind) < ResoursesPizzaSpricons.size())
            TopSprites[i]->sprite = ResoursesPizzaSpricons[static_cast<size_t>(kind)];
    }
}

void PizzaMaker::ResetPizzaSprites() {
    for (auto& slot : PizzaSprites) slot->sprite.clear();
    if (sauces.empty()) return;
    const int32_t last = static_cast<int32_t>(sauces.size()) - 1;
    sauce->sprite = sauces[static_cast<size_t>(GetEngine().Rand().Range(0, last))];
}

void PizzaMaker::ResetPizzaNums() {
    if (ResoursesPizzaSpricons.empty()) return;
    const int32_t last = static_cast<int32_t>(ResoursesPizzaSpricons.size()) - 1;
    // Independent draws: the same topping may be asked for twice or three times.
    for (int32_t& kind : RandomNums) kind = GetEngine().Rand().Range(0, last);
}

void PizzaMaker::SetUI() {
    CurrentLevelTXT->text = "LV. " + std::to_string(int64_t{levels} + 1);
    HiScoreLevelTxt->text = "Best: LV." + std::to_string(int64_t{HiScoreLevel} + 1);
    TimeImage->fillAmount = Fraction(CurrentTime, iniTime);
    LevelImage->fillAmount = Fraction(CurrentLevel, levelValue);
    CoinsTxt->text = Currency::ToFCurrency(Coins);
    if (HiScoreLevel < levels) {
        // Saved at the level-up already (KeepBestLevel); a level set from outside is saved
        // with the next gold payment or when the scene is left.
        pt::SettingsStore& store = GetEngine().Store();
        store.SetInt(HI_LEVEL_KEY, levels);
        HiScoreLevel = store.GetInt(HI_LEVEL_KEY, 0);
    }
}

void PizzaMaker::setPizzaSprites(const std::string& sprite, int32_t id) {
    // A tap that lands between the scene switch and the first frame finds no order on the
    // board yet, and no rate to pay by.
    if (!started_ || GameOver || (flow && !flow->Playing())) return;
    // A finished pizza sliding out is done: no tap touches it, and the next one is not on the
    // board yet.
    if (click) return;
    if (pizzaIndex < 0 || static_cast<size_t>(pizzaIndex) >= RandomNums.size() ||
        static_cast<size_t>(pizzaIndex) >= PizzaSprites.size()) {
        pt::Log::Error("maker", "topping slot " + std::to_string(pizzaIndex) + " does not exist; tap ignored");
        return;
    }
    const size_t slot = static_cast<size_t>(pizzaIndex);
    if (id != RandomNums[slot]) {
        // Scraped clean: the order stays, and neither time nor gold is lost. The pizza flashes
        // red and buzzes, so the player sees what went wrong.
        ResetPizzaSprites();
        pizzaIndex = 0;
        wrongFlash = kWrongFlashSeconds;
        Sounds::Instance().PlayWrong();
        return;
    }
    pt::Engine& engine = GetEngine();
    PizzaSprites[slot]->sprite = sprite;
    PizzaSprites[slot]->Object().SetRotationZ(static_cast<float>(engine.Rand().Range(0, 89)));
    ++pizzaIndex;
    if (pizzaIndex < 3) return;

    pizzaIndex = 0;
    CurrentLevel += CurrentTime;
    const int32_t R = engine.Rand().Range(2, 4);
    const GoldAmount g =
        MiniGameReward::Gold(int64_t{R} + MiniGameReward::Whole(CurrentTime), MiniGameReward::Whole(offlineRevenu));
    GoldManager::Instance().AddGold(g);
    Coins += g;
    click = true;
    // The next pizza's clock starts at once, while the finished one is still sliding out.
    CurrentTime = iniTime;
    Sounds::Instance().PlayCorrect();
}

void PizzaMaker::Riviving() {
    // The advertising manager lives on the object kept from the tower; found, never made here.
    if (auto* ads = GetEngine().FindObjectOfType<AdsManager>()) ads->ShowRivive();
}

void PizzaMaker::Rivive() {
    // A reward that arrives while the game runs (twice for one showing, or after a new game)
    // would throw away the pizza on the board and refill the clock for nothing.
    if (!GameOver) {
        pt::Log::Info("maker", "revive dropped: the game is not lost");
        return;
    }
    pizzaIndex = 0;
    click = true;
    GameOver = false;
    CurrentTime = iniTime;
    GameOverPanel->SetActive(false);
    GameOverPanel = GameOverPanel2;
}

void PizzaMaker::ResetScene() { GetEngine().LoadScene(GetEngine().ActiveScene()); }

void PizzaMaker::HomeScene() { GetEngine().LoadScene(0); }
