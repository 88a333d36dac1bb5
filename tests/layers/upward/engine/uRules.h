#pragma once
#include "uPlayer.h"
