// Must not compile: the configuration layer sits below the link.
#include "link/Link.h"
