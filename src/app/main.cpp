// pizza-tower: the game's entry point.
#include "app/App.h"

int main(int argc, char** argv) { return App::Main(argc, argv); }
