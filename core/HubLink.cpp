/*
 * Finds the hub by a runtime cast of the main layer and keeps the exchange hub's factory in a
 * function-local static, constructed on first use.
 */
#include "core/HubLink.h"

#include <utility>

#include "core/ExLayer.h"

HubLink* HubLink::running() {
    return dynamic_cast<HubLink*>(ExLayer::getMainLayer());
}

namespace HubPanels {

namespace {
std::function<ExLayer*()>& koryujo() {
    static std::function<ExLayer*()> f;
    return f;
}
}  // namespace

void provideKoryujo(std::function<ExLayer*()> factory) {
    koryujo() = std::move(factory);
}

ExLayer* createKoryujo() {
    return koryujo() ? koryujo()() : nullptr;
}

}  // namespace HubPanels
