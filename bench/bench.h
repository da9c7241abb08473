#pragma once
// What the benchmarks of this program share: the started program's windows and one case to measure on.

#include "main/forms.h"

class Form1;

// The started program's windows (set by the benchmarks' main).
extern Forms* theForms;

// Both parents' wages, the NCP's self-employment and the CP's other income, child care and health
// insurance: a case that runs every step of the recalculation. Set without any reaction of the boxes.
void putMeasuredCase(Form1& f1);
