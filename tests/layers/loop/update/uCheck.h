#pragma once
#include "uEvent.h"
