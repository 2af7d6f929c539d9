#pragma once
// A scheduler that asks for a login gets it from the window's thread, where Qt's print
// support shows its login dialog. libcups asks through a callback of the thread that
// talks to the scheduler; a thread without one would read the password from a
// terminal. libcups also keeps the user name, the server and the encryption for each
// thread: a login on the window's thread (Qt's dialog sets the typed name there) does
// not reach another thread by itself.

// Makes the calling thread talk to the scheduler as the application's main thread
// does: it takes on the main thread's user name, server and encryption, and every
// login libcups needs on it is asked for on the main thread, the retry going with the
// user name logged in there. Does nothing on the main thread itself. The main thread
// must handle its events meanwhile (it is asked through its event loop).
void AskForLoginsOnMainThread();
