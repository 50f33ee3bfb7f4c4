#pragma once

#include <QSslConfiguration>

// A TLS context that trusts the platform's roots plus eleven public roots that some trust
// stores lack. Built once on first use. The desktop build installs it nowhere: every
// connection uses the operating system's trust store.
class TrustedRoots
{
public:
    static QSslConfiguration context();
    // How many extra roots the program carries.
    static int extraCount();
};
