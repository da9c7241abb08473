// The case record by name, shared with the engine's tests, for the snapshots of the closing tests.
#include "tests/engine/case_record.cpp"
