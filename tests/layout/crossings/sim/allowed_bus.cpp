// The simulator uses the link and the facts about the controllers.
#include "device/model_code.h"
#include "link/frame_codec.h"
