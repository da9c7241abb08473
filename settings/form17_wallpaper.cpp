// Hiding the wallpaper pictures of every window.

#include "caseinfo/form10.h"
#include "caseinfo/form21.h"
#include "documents/affidavit/form2.h"
#include "engine/form7.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "settings/form12.h"
#include "settings/form17.h"
#include "settings/form24.h"
#include "tools/form20.h"
#include "tools/form22.h"
#include "tools/form25.h"

// Hides the same ten pictures that wallpaperImages lists, naming them directly and using this
// window's own Image1, then stores "0" in vdl-pic.txt.
void Form17::hidewallpaperimages() {
    for (vb::Image* image : {forms.Form1().Image4, forms.Form2().Image1, forms.Form7().Image1,
                             forms.Form12().Image2, forms.Form20().Image1, forms.Form21().Image2, Image1,
                             forms.Form10().Image1, forms.Form22().Image1, forms.Form25().Image1})
        image->setVisible(false);
    Form1& f1 = forms.Form1();
    try {
        textfile::writeLines(f1.userp + QStringLiteral("vdl-pic.txt"), {QStringLiteral("0")});
    } catch (const vb::Error& e) {
        // Errors other than access and path-not-found are passed over with no message.
        if (!textfile::isAccessError(e.number()) && e.number() != vb::ErrPathNotFound) return;
        const QString& crlf = vb::CrLf;
        vb::MsgBox(QStringLiteral("Unable to access the file ") + crlf + crlf + f1.userp +
                   QStringLiteral("vdl-pic.txt") + crlf + crlf +
                   QStringLiteral("Make sure this file is not marked 'Read Only'.  if this error continues, "
                                  "please delete the file manually and restart.") +
                   crlf + crlf +
                   QStringLiteral("Make sure you have read/write access to all the files in that folder."));
        // After the message the main window is shown and Form24 is hidden.
        f1.Show();
        forms.Form24().Hide();
    }
}
