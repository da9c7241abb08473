#pragma once
// The road every document takes to the user: the RTF text is written whole as "~name.rtf" into the
// configuration folder, handed to the preview window, and, when writing or the hand-over fails, given to the
// word-processor launcher instead. Generators build their text with rtfText() around anything a user typed.

#include <QByteArray>
#include <QString>

class Forms;

namespace road {

// A text typed by the user, made safe inside RTF: "\", "{" and "}" escaped, characters above 127 as \'hh
// when Windows-1252 holds them and as \uN? otherwise, control characters other than tab, CR and LF dropped,
// so that no name can break or change a document.
QString rtfText(const QString& text);

// The bytes of a document file: the RTF text and one CR LF, in Windows-1252. The text must already be
// escaped; a character Windows-1252 cannot hold is written as \uN? rather than as a control byte, and a
// control character other than tab, CR and LF is dropped as rtfText() drops it.
QByteArray fileBytes(const QString& rtf);

// The full path of a document file in the configuration folder.
QString documentPath(Forms& forms, const QString& fileName);

// Step 555: writes the document whole (never leaving a cut or older file in its place). Raises vb::Error
// with the error number and step 555.
void writeDocument(Forms& forms, const QString& fileName, const QString& rtf);

// Step 556: hands the written file to the preview window: clears it, loads the file, captions it
// "PREVIEW - " + fileName, shows it normal and modeless. Raises vb::Error with step 556 (the preview's own
// finer steps 5566 and 5567 when `fineSteps`).
void showDocument(Forms& forms, const QString& fileName, bool fineSteps = false);

// Step 557: starts the launcher vdl-wp on the document, with the path as one argument. Raises vb::Error
// (53, step 557) when it cannot be started.
void launchDocument(Forms& forms, const QString& fileName);

// How a generator runs the road and reports a failure.
struct Plan {
    QString fileName;         // "~Cover_Page.rtf"
    QString message;          // the generator's message, before the error number
    bool numbered = true;     // the message carries ", " and the step number
    bool fallback = true;     // a failure in 556 starts the launcher on the written file instead of a message
    bool fineSteps = false;   // the hand-over is numbered 556 / 5566 / 5567 (Worksheet Form #1)
    bool showNumbers = true;  // false: the message alone (the withholding order)
};

// Writes and shows the document with the failure handling every generator shares. Returns true when the
// document reached the preview or the launcher.
bool run(Forms& forms, const Plan& plan, const QString& rtf);

} // namespace road
