// C64 Brightloom: the desktop program.
#include "shell/run.hpp"

int main(int argc, char** argv) { return bl::shell::run(argc, argv); }
