#pragma once
#include "uCheck.h"
