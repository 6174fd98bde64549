// main.cpp - hvldb's entry point. The command line is parsed in the cli
// library, whose sources are the one place the argument parser is compiled.
#include "hvldb_main.h"

int main(int argc, char** argv) { return hvldb::HvldbMain(argc, argv); }
