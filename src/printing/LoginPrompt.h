#pragma once
// A scheduler that asks for a login gets it from the window's thread, where Qt's print
// support shows its login dialog. libcups asks through a callback of the thread that
// talks to the scheduler; a thread without one would read the password from a
// terminal.

// Makes every login libcups needs on the calling thread be asked for on the
// application's main thread. Does nothing on the main thread itself.
void AskForLoginsOnMainThread();
