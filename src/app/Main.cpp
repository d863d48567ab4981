#ifdef __EMSCRIPTEN__
#include "app/WebHost.h"

// The page has no command line: its address carries the few options it takes.
int main() { return RunWeb(); }
#else
#include "app/App.h"

int main(int argc, char** argv) { return RunApp(argc, argv); }
#endif
