#include "uCheck.h"
#include "uPlayer.h"
#include <QWidget>
