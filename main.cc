// The process entry: start-up, the dialogue once, shutdown. A condition
// that leaves start-up, the dialogue or the finalisation ends the process
// through the unhandled-error report with status 1.
#include "dialogue/ostrand.h"
#include "frame/startup.h"

int main() { return ostrand::rt::run_main(ostrand::dialogue::ostrand); }
