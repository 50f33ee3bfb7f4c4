#pragma once

class QNetworkAccessManager;

// Ends a network manager while the application still exists. The manager is taken out of
// `nam` first, so requests started from here on end at once; every open reply is aborted, which
// lets the coroutines awaiting them finish; only then is the manager deleted (a reply deleted
// under an awaiting coroutine would leave that coroutine suspended for good).
void endNetworkManager(QNetworkAccessManager *&nam);

// Ends a manager that is no longer used for new requests once none of its replies is
// unfinished (as endNetworkManager does); its requests still under way go on until then. An
// answer abandoned half-way (endless headers, a body that never ends) can keep the manager's
// network thread reading, and with it every request of that manager: only ending the manager
// stops that thread and closes the connection. It is deleted on a thread of its own, as that
// can wait for its network thread. Whatever is still retired when the application ends is
// ended with it.
void retireNetworkManager(QNetworkAccessManager *nam);
