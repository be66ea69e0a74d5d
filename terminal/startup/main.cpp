// QL6TERM: the order and inquiry terminal.
#include "startup/run.h"

int main(int argc, char** argv) { return term::runTerminal(argc, argv); }
