#include "forms/testing.h"

int main(int argc, char** argv) { return forms::test::runTests(argc, argv); }
