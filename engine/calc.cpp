// The recalculation driver.

#include "documents/form5.h"

void Form5Calc::calc_july() {}
void Form5Calc::calcshared_july() {}
void Form5Calc::split() {}
void Form5Calc::secalc1() {}
void Form5Calc::secalc2() {}
void Form5Calc::exemptincome() {}
void Form5Calc::fedtaxsingle1() {}
void Form5Calc::fedtaxsingle2() {}
void Form5Calc::fedtaxheadofhouse1() {}
void Form5Calc::fedtaxheadofhouse2() {}
void Form5Calc::fedtaxmarriedseparate1() {}
void Form5Calc::fedtaxmarriedseparate2() {}
void Form5Calc::childcare1() {}
void Form5Calc::childcare2() {}
void Form5Calc::childcarecalculation() {}
void Form5Calc::childtaxcreditphaseout() {}
void Form5Calc::statetax1() {}
void Form5Calc::statetax2() {}
void Form5Calc::pensioncalc_july() {}
