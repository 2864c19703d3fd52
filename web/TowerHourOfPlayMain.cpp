// The hour of play as a program of its own, for the browser build (scripts/build-web.sh): it
// prints the store's hash, which scripts/test-web.sh compares with the golden value.
#include <cstdio>

#include "production/TowerHourOfPlay.h"

int main() {
    std::printf("0x%016llx\n", static_cast<unsigned long long>(TowerHourOfPlay::Play()));
    return 0;
}
