// The whole engine.
#pragma once

#include "Action.h"
#include "Base.h"
#include "Director.h"
#include "Label.h"
#include "Menu.h"
#include "Node.h"
#include "Services.h"
#include "Sprite.h"
#include "Widgets.h"
