// The dome's parameter dialog (pending).
#pragma once

#include "PluginSDK/MFCPluginDialog.h"
