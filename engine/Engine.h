// The whole engine.
#pragma once

#include "Base.h"
#include "Node.h"
#include "Sprite.h"
#include "Label.h"
#include "Menu.h"
#include "Action.h"
#include "Director.h"
#include "Services.h"
#include "Widgets.h"
