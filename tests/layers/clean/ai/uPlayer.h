#pragma once
#include "uRules.h"
