/*
 * Puts a fresh holder on category 0 before the keep-first rule decides whether it stays.
 */
#include "app/main_app_manager.hpp"

namespace tapwise {

void MainAppManager::awake() {
    levelNumber = 0;
    keepFirst(this);
}

}  // namespace tapwise
