/*
 * Opens, closes and reads the gate through one stored boolean; the object holds no state of its
 * own, hence the const methods.
 */
#include "services/TouchGate.h"

#include "base/StoredKeys.h"

namespace snugglevale {

void TouchGate::open() const {
    write(keys::touchState, true);
}

void TouchGate::close() const {
    write(keys::touchState, false);
}

bool TouchGate::isOpen() const {
    return read(keys::touchState);
}

} // namespace snugglevale
