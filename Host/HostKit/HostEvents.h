// The order in which a module called the host's functions, across the host's tables and functions:
// one line per call, for example "export" or "text".
#pragma once

#include <string>
#include <vector>

using HostEvents = std::vector<std::string>;
