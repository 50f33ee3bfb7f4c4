#pragma once

#include <QString>

// The per-user data folder the local containers and the private temporary folder live in;
// tests and development runs may point it elsewhere (also through the environment variable
// MORVELTA_DATA_DIR).
namespace DataDir {
QString path();
// "" goes back to the environment variable or the system's folder.
void set(const QString &dir);
} // namespace DataDir
