#pragma once

#include <QString>

#include "viewer/model/ModelLoader.h"
