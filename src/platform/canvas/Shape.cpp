#include "platform/canvas/Shape.h"
