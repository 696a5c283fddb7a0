// Must not compile: the base layer sits below the configuration.
#include "config/Settings.h"
