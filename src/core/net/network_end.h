#pragma once

class QNetworkAccessManager;

// Ends a network manager while the application still exists. The manager is taken out of
// `nam` first, so requests started from here on end at once; every open reply is aborted, which
// lets the coroutines awaiting them finish; only then is the manager deleted (a reply deleted
// under an awaiting coroutine would leave that coroutine suspended for good).
void endNetworkManager(QNetworkAccessManager *&nam);
