#pragma once
// Today's date and the time of day as documents print them. Tests fix them so that a document is the same
// bytes on every run.

#include <QDateTime>

namespace platform {

QDateTime now();
inline QDate today() {
    return now().date();
}
// An invalid value restores the system clock.
void setNow(const QDateTime& fixed);

} // namespace platform
