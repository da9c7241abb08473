#pragma once
// A case as a client file: the lines the open case writes, and the parsed lines it is restored from.

#include "clientfile/format.h"

class Forms;

namespace clientfile {

// The lines of the open case, "QUSK16" through "end stream". `sources` receives, line by line, the name of
// the control or variable each line comes from. False when the affidavit lists cannot be written.
bool caseLines(Forms& forms, QStringList& lines, QStringList* sources = nullptr);

// Restores a parsed file into the case, fixed part and stream part, without the closing steps. Every control
// is set without its reactions. `otherLawyer` receives the file's lawyer when it differs from the current
// one (blanks and letter case aside).
void restore(Forms& forms, const Content& content, QString* otherLawyer = nullptr);

// The password a parsed file asks for, or the empty text when it has none (an empty line or one blank).
QString passwordOf(const Content& content);

} // namespace clientfile
