// SignalShutdown: Firebird's client library answers SIGINT and SIGTERM by shutting every attachment of
// the process down and leaves the process running without its database (the windows stay, every later
// statement fails). A program that ends by itself on these signals, closing its sessions on the way,
// tells the library to leave them alone.
#pragma once

#include "db/LibraryExport.h"

// From now on the client library refuses its own shutdown on a signal; the program's attachments stay
// until the program closes them. Calling it again changes nothing. False when the library refused the
// request (then the library still shuts down on a signal, as before).
QRVN_DB_EXPORT bool LeaveSignalsToTheProgram();
