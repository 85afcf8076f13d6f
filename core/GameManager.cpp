/*
 * Builds the shared state object on the first call and gives five hand-off fields their start
 * values; later calls leave them untouched.
 */
#include "core/GameManager.h"

GameManager* GameManager::m_mySingleton = nullptr;

GameManager* GameManager::sharedGameManager() {
    if (!m_mySingleton) {
        m_mySingleton = new GameManager();
        m_mySingleton->pvpBattleFlg = 0;
        m_mySingleton->koryujoOpenFlg = 0;
        m_mySingleton->openShopItemNo = -1;
        m_mySingleton->firstLoginBonusFlg = 0;
        m_mySingleton->autoSortieRestartFlg = 0;
    }
    return m_mySingleton;
}
