// The tower's smaller pictures: counters, ovens, tables, the elevator, gold, stars, pizzas, toppings, icons.
#pragma once

#include <string_view>

#include "render/Bitmap.h"

namespace pt {

class GlyphAtlas;

class PropArt {
public:
    static constexpr float kScale = 500;  // pixels per scene unit of the world props

    static Bitmap Counter();
    static Bitmap Stove();
    static Bitmap Table();
    static Bitmap Arrow();
    // One floor's height of shaft; it repeats up the tower.
    static Bitmap ShaftTile();
    static Bitmap Cabin();
    static Bitmap Coin(int size);
    static Bitmap GoldPile();
    static Bitmap Star(bool lit, int size);
    static Bitmap Pizza(bool toppings, int size);
    static Bitmap PizzaBox();
    enum class Sauce { Tomato, Cheese, Pesto };
    static Bitmap SauceDisc(Sauce sauce, int size);
    enum class Topping { Pepperoni, Mushroom, Olive, Pepper, Onion, Basil, Ham, Pineapple, Cheese, Tomato };
    static Bitmap ToppingPiece(Topping topping, int size);
    // A few pieces scattered, as they lie on a pizza.
    static Bitmap ToppingScatter(Topping topping, int size);
    // A bowl full of the topping, on the maker's board.
    static Bitmap ToppingBowl(Topping topping, int size);
    // A pizza seen edge-on, for a carried stack.
    static Bitmap PizzaEdge();
    // The buttons that stand in the world beside a floor: upgrade, and buy the next floor.
    // A price pill beside a floor (upgrade, or the wider purchase pill): green, grey while too dear.
    static Bitmap WorldButton(bool upgrade, bool grey = false);
    // The loading screen's backdrop, and the logo (pizza, title, tagline) laid over it.
    static Bitmap Splash();
    static Bitmap Logo(GlyphAtlas& glyphs);
    static Bitmap Heart(int size);
    static Bitmap Cloud();
    // The mini-games' backdrops: 576 pixels are a 9:16 view 10 world units high; below that
    // they go on for taller screens, down to 9:21.
    static constexpr int kBoardBackdropHeight = 760;
    static Bitmap CatcherBackground();
    static Bitmap CatcherFloor();
    static Bitmap CatcherLine();
    static Bitmap MakerBackground();
    enum class Icon { Chef, Elevator, Delivery, Speed, Capacity, Boost, Clock, Moon, Ad };
    static Bitmap IconPicture(Icon icon, int size);
    // A tile of the name's own colour with the name written on it.
    static Bitmap Unknown(std::string_view name, GlyphAtlas& glyphs);
};

}  // namespace pt
