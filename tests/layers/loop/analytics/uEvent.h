#pragma once
#include "uStore.h"
