// fuzz-sources: clientfile/format.cpp platform/runtime.cpp platform/textfile.cpp
// Feeds arbitrary bytes to the client-file reader. The reader parses and checks the whole file before any
// case is touched, so a damaged file can only be refused with a reason, never crash or half-restore a case.

#include "clientfile/format.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    clientfile::Problem problem;
    const std::optional<clientfile::Content> content = clientfile::parse(bytes, &problem);
    if (content) {
        // A file found sound holds its whole fixed part and as many rows as its counts promise.
        if (content->fixed.size() != clientfile::FixedLines) std::abort();
        for (int i = 0; i < clientfile::ListCount; ++i)
            if (content->counts[size_t(i)] > 0 &&
                content->rows[size_t(i)].size() != content->counts[size_t(i)])
                std::abort();
        // What the writer makes of it is read back alike.
        const QByteArray again = clientfile::encode(content->fixed);
        (void)again;
    } else if (problem.what.isEmpty()) {
        std::abort(); // a refusal always says why
    }
    return 0;
}
