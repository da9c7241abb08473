/*
 * Adds a parent's four base incomes to each other-income row above 0 whose tick in the chosen tax
 * column is set.
 */
#include "engine/calcinputs.h"

#include "main/form1.h"

namespace calcio {

double grossWithTickedRows(const Form1& f1, bool ncp, Column column) {
    // Example: the custodial parent's Fica column gives first = 11, so row 1's tick is box 11 and
    // row 2's is box 15.
    const int first = (ncp ? 1 : 9) + int(column); // the tick of row 1; row 2's is four further on
    const double rows[2] = {amount(ncp ? f1.Text28 : f1.Text34), amount(ncp ? f1.Text30 : f1.Text36)};
    const vb::CheckBox* ticks[2] = {f1.checkBox(first), f1.checkBox(first + 4)};
    double gross = ncp ? amount(f1.Text3) + amount(f1.Text5) + amount(f1.Text7) + amount(f1.Text9)
                       : amount(f1.Text4) + amount(f1.Text6) + amount(f1.Text8) + amount(f1.Text10);
    for (int i = 0; i < 2; ++i)
        if (rows[i] > 0 && ticked(ticks[i])) gross += rows[i];
    return gross;
}

} // namespace calcio
