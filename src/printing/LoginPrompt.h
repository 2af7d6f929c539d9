#pragma once
// A scheduler that asks for a login gets it from the window's thread, where Qt's print
// support shows its login dialog. libcups asks through a callback of the thread that
// talks to the scheduler; a thread without one would read the password from a
// terminal. libcups also keeps the user name, the server and the encryption for each
// thread: a login on the window's thread (Qt's dialog sets the typed name there) does
// not reach another thread by itself.
#include <string>

class WorkRunner;

// How a thread talks to the scheduler, as libcups keeps it for that thread.
struct CupsClientSettings {
    std::string user;
    std::string server;  // a host without its port, or a socket's path
    int port = 0;
    int encryption = 0;  // libcups' http_encryption_t
};

// The calling thread's settings; read on the window's thread before work goes off it.
CupsClientSettings ThisThreadsCupsSettings();

// Makes the calling thread talk to the scheduler with settings (the window thread's)
// and, on a thread other than the application's main thread, answer a login libcups
// needs only with one kept from earlier in this session (as AskLoginsThrough keeps
// them), never asking the user nor reading a terminal: for questions asked over and
// over in the background, which must not open a dialog each time.
void AnswerLoginsKeptOnly(const CupsClientSettings& settings);

// Makes the calling thread, one of runner's work threads, talk to the scheduler with
// settings (the window thread's), and answer every login libcups needs on it:
// - with the login given before in this session for that server and user name, kept
//   in the process's memory only, unless the server has just refused it;
// - otherwise on the window's thread through runner.AfterHeldInput: Qt's dialog asks
//   there once no stretch of work begun meanwhile holds the user's input; the answer is
//   kept for later, and the retry goes with the user name logged in there.
// A question the window's thread never answers (dropped, or failed there) counts as a
// cancelled login. Does nothing on the application's main thread.
void AskLoginsThrough(WorkRunner& runner, const CupsClientSettings& settings);
