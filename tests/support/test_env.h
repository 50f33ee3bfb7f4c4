#pragma once

#include <QString>

// Per-process test set-up: a private data folder for the store and cache, the fatal-error
// log inside it, an empty channel registry, the real clock and the demo data on a fixed day.
namespace TestEnv {
void init();
// The private folder of this test process.
QString dir();
// Folder for screenshots and generated files a person may look at.
QString outputDir();
// The build's top folder (for programs and modules built beside the tests).
QString buildDir();
// The checkout's top folder (for files of the repository the tests read).
QString sourceDir();
}
