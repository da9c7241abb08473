#include "documents/road.h"

#include "documents/form8.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

#include <QStringEncoder>

namespace road {

namespace {

// The Windows-1252 byte of a character, or 0 when the code page does not hold it.
uchar cp1252Byte(QChar c) {
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    const QByteArray b = encoder.encode(QString(c));
    if (encoder.hasError() || b.size() != 1) return 0;
    // The encoder replaces what it cannot hold with "?": only a real question mark may come back as one.
    if (b[0] == '?' && c != u'?') return 0;
    return uchar(b[0]);
}

// A control character other than tab, CR and LF means nothing in a document and some readers stop at it
// (pasted text brings them: 0x01, 0x07, ESC): it is dropped. The other three are RTF's own white space.
bool strayControl(QChar c) {
    return c.category() == QChar::Other_Control && c != u'\t' && c != u'\r' && c != u'\n';
}

QString unicodeEscape(char16_t unit) {
    // \uN takes a signed 16-bit number; "?" is what a reader without Unicode shows.
    return QStringLiteral("\\u%1?").arg(int(qint16(unit)));
}

// `notPutBack`: a document written in place whose old bytes could not be put back says so behind the message.
void report(const Plan& plan, int number, int step, const QString& notPutBack = {}) {
    QString text = plan.message;
    if (plan.showNumbers) {
        text += QString::number(number);
        if (plan.numbered) text += QStringLiteral(", ") + QString::number(step);
    }
    if (!notPutBack.isEmpty()) text += QStringLiteral("\r\n\r\n") + notPutBack;
    vb::MsgBox(text);
}

} // namespace

QString rtfText(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (strayControl(c)) continue;
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u < 128) {
            out += c;
        } else if (const uchar b = cp1252Byte(c)) {
            out += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
        } else {
            out += unicodeEscape(u);
        }
    }
    return out;
}

QByteArray fileBytes(const QString& rtf) {
    QByteArray out;
    out.reserve(rtf.size() + 2);
    for (QChar c : rtf) {
        const char16_t u = c.unicode();
        if (strayControl(c)) continue;
        if (u < 128) {
            out += char(u);
        } else if (const uchar b = cp1252Byte(c)) {
            out += char(b);
        } else {
            out += unicodeEscape(u).toLatin1();
        }
    }
    out += "\r\n";
    return out;
}

QString documentPath(Forms& forms, const QString& fileName) {
    return forms.Form1().userp + fileName;
}

void writeDocument(Forms& forms, const QString& fileName, const QString& rtf) {
    try {
        // A document holds the case's private data: it is the user's alone.
        textfile::writeBytes(documentPath(forms, fileName), fileBytes(rtf),
                             textfile::WholeFile::Access::Private);
    } catch (vb::Error& e) {
        e.setStep(555);
        throw;
    }
}

void showDocument(Forms& forms, const QString& fileName, bool fineSteps) {
    Form8& preview = forms.Form8();
    int step = 556;
    try {
        preview.clearDocument();
        if (fineSteps) step = 5566;
        preview.loadDocument(documentPath(forms, fileName));
        if (fineSteps) step = 5567;
        preview.setCaption(QStringLiteral("PREVIEW - ") + fileName);
        preview.setWindowState(preview.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        preview.Show();
    } catch (vb::Error& e) {
        e.setStep(step);
        throw;
    }
}

void launchDocument(Forms& forms, const QString& fileName) {
    if (!platform::startProgram(forms.Form1().ap + QStringLiteral("vdl-wp"), {documentPath(forms, fileName)}))
        throw vb::Error(vb::ErrFileNotFound, 557);
}

bool run(Forms& forms, const Plan& plan, const QString& rtf) {
    int step = 550;
    try {
        step = 555;
        writeDocument(forms, plan.fileName, rtf);
        step = 556;
        showDocument(forms, plan.fileName, plan.fineSteps);
        return true;
    } catch (const vb::Error& e) {
        const int failed = e.step() ? e.step() : step;
        // A document that could not be written is never replaced by an older file of the same name: only a
        // written document that the preview could not take goes to the launcher.
        if (plan.fallback && failed == 556) {
            try {
                launchDocument(forms, plan.fileName);
                return true;
            } catch (const vb::Error& e2) {
                report(plan, e2.number(), 557);
                return false;
            }
        }
        report(plan, e.number(), failed, textfile::notPutBack(documentPath(forms, plan.fileName), e));
        return false;
    }
}

} // namespace road
