#include "app/App.h"

#include <cstdio>

int App::Main(int, char**) {
    std::fprintf(stderr, "pizza-tower: not ready\n");
    return 2;
}
