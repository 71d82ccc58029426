#include "platform/canvas/Sprite.h"
