// fuzz-sources: platform/richtext.cpp
// fuzz-qt: Gui
// The RTF reader on any bytes: it must never crash, hang or read out of bounds, and it lays out what it read.

#include "platform/richtext.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    QTextDocument doc;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (richtext::read(bytes, doc)) doc.pageCount();
    return 0;
}
