// The program: reads the command line, picks a backend and runs the game.
#pragma once

class App {
public:
    static int Main(int argc, char** argv);
};
