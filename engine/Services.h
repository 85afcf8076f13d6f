// Platform services: key-value store, files and property lists, clock, chance, device, audio,
// HTTP, message box. Each has its header; this one gathers them.
#pragma once

#include "Base.h"
#include "Store.h"
#include "Value.h"
#include "Files.h"
#include "Clock.h"
#include "Random.h"
#include "Device.h"
#include "Audio.h"
#include "Http.h"
#include "MessageBox.h"
