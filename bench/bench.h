#pragma once
// What the benchmarks of this program share: a program started afresh for each benchmark, one case to measure
// on, and the checks that stop a benchmark whose operation did not produce its result, so that no figure is a
// refusal's.

#include "main/forms.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <optional>

class Form1;
class ScriptedDialogs;

// Ends the windows of the benchmark before and runs start-up again, so that a benchmark begins from a new
// case of a program started as the user starts it (the configuration folder of the runs before is kept).
// Null, and the benchmark stopped, when start-up ended the program.
Forms* startProgram(benchmark::State& state);

// Ends the started program's windows and releases its single-instance lock.
void closeProgram();

// The dialogs of the started program: every message shown, answered by its default button.
ScriptedDialogs& shownDialogs();

// Stops the benchmark with `why`; the benchmark program then ends with a failure.
void stop(benchmark::State& state, const QString& why);

// What the operation wrote to the file at `path` (empty when it wrote nothing); the file is then removed, so
// that the next run of the operation has to write it again.
QByteArray takeFile(const QString& path);

// Both parents' wages, the NCP's self-employment and the CP's other income, child care and health
// insurance: a case that runs every step of the recalculation. Set without any reaction of the boxes.
void putMeasuredCase(Form1& f1);

// The start-up benchmarks run this program again as a child that only shows a window ("main" or "bare") and
// reports it shown; returns the child's exit code, or nothing when `argv` asks for no child.
std::optional<int> runWindowChild(int argc, char** argv);
