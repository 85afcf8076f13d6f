// The hub fixture lives in tests/support so that every folder's tests can open the hub.
#pragma once
#include "support/HomeFixture.h"
