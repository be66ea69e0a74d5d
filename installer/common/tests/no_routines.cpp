// A library with one export that is none of the set-up toolkit's.
extern "C" int velnor_test_unrelated() { return 7; }
