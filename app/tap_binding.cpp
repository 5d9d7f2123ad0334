#include "app/tap_binding.hpp"

#include "engine/core/log.hpp"

namespace tapwise {

void TapBinding::onPointerDown() {
    click();
}

void TapBinding::click() {
    if (method.empty()) return;
    if (gameObject().callMethod(method, {{"arg", argument}}) == 0)
        tw::log("TapBinding: nothing on " + gameObject().name + " offers " + method);
}

}  // namespace tapwise
