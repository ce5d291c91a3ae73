#pragma once
// The dome page's viewer: viewer.js bundled with three.js, compiled into tavix-host at build time
// (Host/tavix-host/view/embed.mjs), so every page carries it and nothing is fetched when it opens.
#include <cstddef>

extern const char kViewerScript[];
extern const size_t kViewerScriptSize;
