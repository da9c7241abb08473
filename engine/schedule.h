#pragma once
// The guideline schedule file "vdlnoc_july.txt" of the program folder. Every lookup behaves as if it opened
// and read the file afresh; the parsed lines are kept and read again only when the file's size or
// modification time has changed, so the two or three lookups of every recalculation cost no file reading.

#include "engine/rules/taxrules.h"

#include <QString>
#include <cstdint>

class ScheduleFile {
  public:
    // The schedule row for `income` and `children` from the file at `path`. Raises vb::Error 53 (missing
    // file), 76 (missing folder) or 75 (a file that cannot be read), and rules::ScheduleLineError for a line
    // the lookup cannot use.
    rules::ScheduleLookup lookup(const QString& path, double income, int children);

    static QString fileName() { return QStringLiteral("vdlnoc_july.txt"); }

  private:
    void refresh(const QString& path);

    bool loaded_ = false;
    QString path_;
    std::int64_t size_ = -1;
    std::int64_t mtimeSec_ = 0, mtimeNsec_ = 0;
    rules::GuidelineSchedule schedule_;
};
