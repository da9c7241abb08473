/*
 * Counts calls in showonce and shows the notice only on the first; on Yes it opens the support
 * topics index in the help browser.
 */
#include "settings/form3.h"

#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "settings/form18.h"

void Form3::helpviewing() {
    // The count rises on every call, so from the second call on, the notice returns before any
    // message.
    ++showonce;
    if (showonce > 1) return;
    const QString crlf = QStringLiteral("\r\n");
    const int answer = vb::MsgBox(
        QStringLiteral("You did not have sufficient permission on your computer to completely install the Vendrel.") +
            crlf + crlf +
            QStringLiteral("The Vendrel will continue to perform adequately however you will not have some "
                           "advanced features that are not required.") +
            crlf + crlf + QStringLiteral("Would you like to visit our web page for more information and solutions?") +
            crlf + crlf + crlf,
        vb::vbYesNo | vb::vbCritical | vb::vbDefaultButton2,
        QStringLiteral("2016 Vendrel - Incomplete Installation - Tx4ole.ocx not found"));
    if (answer != vb::vbYes) return;
    try {
        // Passing false keeps the window where its load puts it. If the window cannot be made,
        // nothing more is said.
        Form18::showPage(forms, Form18::pageAddress(QStringLiteral("/supporttopics/")), 12000, 1500, false);
    } catch (const vb::Error&) {
    }
}
