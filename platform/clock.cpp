/*
 * Gives the time documents print: the system clock, unless setNow fixed one.
 */
#include "platform/clock.h"

namespace platform {

namespace {
// Default-constructed and invalid, so the system clock serves until a test sets it.
QDateTime fixedNow;
}

QDateTime now() {
    return fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime();
}

void setNow(const QDateTime& fixed) {
    fixedNow = fixed;
}

} // namespace platform
