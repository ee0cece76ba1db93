#include "viewer/core/opening/ModelOpening.h"
#include "viewer/core/profile/ProfileValues.h"
