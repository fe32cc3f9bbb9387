// SPDX-License-Identifier: MIT
// The programs' entry, compiled under another name so that a fuzz target's child can call it
// (the fuzzer has the process's main).
#define main frame_entry
#include "../../frame/main.cpp"
