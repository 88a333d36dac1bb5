#include "uEvent.h"
#include "uRules.h"
