#include "PagesFixture.h"
#include "pages/InputRules.h"

// A row of the input tables that names no control or column would drop its rule without a
// word; one that names a control of another kind would never run its handler.
TEST_F(PagesTest, EveryInputRuleNamesAControlOfItsKind)
{
    for (const auto &[name, rule] : inputrules::controls()) {
        ASSERT_TRUE(pages.hasControl(name)) << name.toStdString();
        const PageControl::Kind kind = pages.control(name).kind;
        if (rule.validate) {
            EXPECT_EQ(kind, PageControl::Kind::Edit) << name.toStdString();
        }
        EXPECT_TRUE(kind == PageControl::Kind::Edit || kind == PageControl::Kind::List || kind == PageControl::Kind::Check)
            << name.toStdString();
    }
    for (const auto &[name, rule] : inputrules::cells()) {
        bool found = false;
        for (const auto &[gridName, g] : pages.grids())
            found = found || gridName == name || g.column(name) >= 0;
        EXPECT_TRUE(found) << name.toStdString();
    }
}
