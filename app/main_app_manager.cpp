#include "app/main_app_manager.hpp"

namespace tapwise {

tw::Handle<MainAppManager> MainAppManager::instance_;

MainAppManager* MainAppManager::Instance() {
    return instance_.get();
}

void MainAppManager::awake() {
    levelNumber = 0;
    if (!instance_) {
        instance_ = this;
        engine().dontDestroyOnLoad(&gameObject());
    } else if (instance_.get() != this) {
        engine().destroy(&gameObject());
    }
}

}  // namespace tapwise
