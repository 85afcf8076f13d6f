// Platform services: key-value store, files and property lists, clock, chance, device, audio,
// HTTP, message box. Each has its header; this one gathers them.
#pragma once

#include "Audio.h"
#include "Base.h"
#include "Clock.h"
#include "Device.h"
#include "Files.h"
#include "Http.h"
#include "MessageBox.h"
#include "Random.h"
#include "Store.h"
#include "Value.h"
