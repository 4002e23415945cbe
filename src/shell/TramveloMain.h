#pragma once
// The program's main block: start-up, single instance, message loop.
int RunTramvelo(int argc, char **argv);
