#pragma once

// Static helpers gathered by CommonUtils (see CommonUtils.h).
class CommonAmount {
public:
};
