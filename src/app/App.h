// The program: reads the command line, starts the game as the player's app starts it, and runs the driver.
#pragma once

class App {
public:
    // 0 after the script ran to its end or `quit`; 2 for a bad command line or a command
    // error (after a normal shutdown, so the store is saved either way).
    static int Main(int argc, char** argv);
};
