// CommonUtils: the static helpers every screen uses. Each group lives in its own header; this
// class gathers them so that every helper is reached as CommonUtils::name.
#pragma once

#include "core/CommonAmount.h"
#include "core/CommonData.h"
#include "core/CommonFormula.h"
#include "core/CommonWidget.h"
#include "core/OrderCodes.h"  // CommonOrder: the order texts and codes

class CommonUtils : public CommonData,
                    public CommonFormula,
                    public CommonAmount,
                    public CommonWidget,
                    public CommonOrder {
public:
    CommonUtils() = delete;
};
