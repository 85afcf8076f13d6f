// How the home hub and the panels of other subsystems laid over it meet without knowing each
// other's classes: the hub implements HubLink, the exchange hub implements HubPanel, and the hub
// builds the exchange hub through the factory registered by the screen list.
#pragma once

#include <functional>

class ExLayer;

// What a panel on the hub asks of the hub.
class HubLink {
public:
    virtual ~HubLink() = default;
    // The hub's clock state (a good answer since it was built or came back to the foreground).
    virtual bool getTimeCheckResult() const = 0;
    // Writes the hub's state to the store (before the scene changes).
    virtual void saveData() = 0;
    // The way into the daily ranking, with the hub's own conditions.
    virtual void moveDailyRankingScene() = 0;

    // The running scene's main layer when it is the hub; null otherwise.
    static HubLink* running();
};

// What the hub asks of the exchange hub it holds.
class HubPanel {
public:
    virtual ~HubPanel() = default;
    // Re-reads and shows the red crystals.
    virtual void updateKoryujoDisp() = 0;
};

namespace HubPanels {
// The exchange hub's factory (the screen list registers it); null when none is registered.
void provideKoryujo(std::function<ExLayer*()> factory);
ExLayer* createKoryujo();
}  // namespace HubPanels
