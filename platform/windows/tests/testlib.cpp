// A library with one export, loaded by the platform layer's tests.
extern "C" int velnor_test_answer() { return 42; }
