#include "engine/rules/taxrules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#ifdef VENDREL_DATA_DIR

namespace {

// The shipped schedule must serve every income up to the ceiling, and its last row must agree
// with the amounts used beyond it.
TEST(RulesShippedSchedule, ServesEveryIncomeUpToTheCeiling) {
    std::ifstream in(std::string(VENDREL_DATA_DIR) + "/vdlnoc_july.txt", std::ios::binary);
    ASSERT_TRUE(in) << "vdlnoc_july.txt missing from data/";
    std::ostringstream text;
    text << in.rdbuf();
    const auto schedule = rules::GuidelineSchedule::parse(text.str());
    ASSERT_GT(schedule.lineCount(), 0u);

    for (int n = 1; n <= 6; ++n) {
        const auto top = schedule.lookup(rules::kGuidelineCeilingIncome, n);
        ASSERT_TRUE(top.found);
        EXPECT_EQ(top.amount, rules::beyondScheduleAmount(n)) << n << " children";
        EXPECT_FALSE(schedule.lookup(rules::kGuidelineCeilingIncome + 1, n).found);
    }
    double previous = -1;
    for (double income = 0; income <= rules::kGuidelineCeilingIncome; income += 7.5) {
        const auto r = schedule.lookup(income, 1); // throws on a faulty line
        ASSERT_TRUE(r.found) << income;
        EXPECT_GE(r.amount, previous) << income;
        previous = r.amount;
    }
}

} // namespace

#endif
