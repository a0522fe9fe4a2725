/*
 * Cross-checks the static control table against the page model, the control labels, the input
 * rules and the shipped templates. Every test walks each ControlSpec of controltable::blocks().
 * The first test checks that a control exists on its block's page with a matching kind, label and
 * rule. The second checks that its register lies in one of the block's areas with a usable mask.
 * The third checks that changing the control over a template alters only its own register and
 * bits. The helpers map table fields to model kinds, find the row that carries a label and choose
 * the module type for a block's page.
 */
#include "PagesFixture.h"
#include "config/ConfigText.h"
#include "field/ControlLabels.h"
#include "pages/FormTables.h"
#include "pages/InputRules.h"

#include <set>

using controltable::BlockTable;
using controltable::ControlSpec;
using controltable::Field;

namespace {

// Any field other than List, Check and Readout, including Octet and RangeTo, appears on the page
// as an Edit.
PageControl::Kind modelKind(Field f)
{
    switch (f) {
    case Field::List: return PageControl::Kind::List;
    case Field::Check: return PageControl::Kind::Check;
    case Field::Readout: return PageControl::Kind::Readout;
    default: return PageControl::Kind::Edit;
    }
}

// The rows that sit on the row of the control before them take its label.
bool joinsPrevious(const BlockTable &b, std::size_t i)
{
    const Field f = b.controls[i].kind;
    // An Octet joins only when the row before it is also an Octet, so the first Octet of a run
    // keeps its own label. The i > 0 test keeps the first row from looking before the start.
    return f == Field::Readout || f == Field::RangeTo || (f == Field::Octet && i > 0 && b.controls[i - 1].kind == Field::Octet);
}

// The module type whose pages show a block's form.
ModuleType typeOf(const BlockTable &b)
{
    // A block whose page is neither of the two named pages is taken as WG41.
    const QString page = QString::fromUtf8(b.page);
    if (page == QLatin1String("cxTS_Cfg_43"))
        return ModuleType::WG43;
    if (page == QLatin1String("cxTS_Cfg_42"))
        return ModuleType::WG42;
    return ModuleType::WG41;
}

// Short name for failure messages.
std::string n(const ControlSpec &c) { return c.name; }

} // namespace

// Each form control is a control of the page model, of the model's kind and on the block's page;
// its label (or that of the row it joins) and its input rules come from its row.
TEST_F(PagesTest, EveryFormControlIsAModelControlWithItsLabelAndRules)
{
    std::set<std::string> names;
    for (const BlockTable &b : controltable::blocks()) {
        for (std::size_t i = 0; i < b.controls.size(); ++i) {
            const ControlSpec &c = b.controls[i];
            const QString name = QString::fromUtf8(c.name);
            // insert().second is false for a repeated name, so each name may appear only once
            // across all blocks.
            EXPECT_TRUE(names.insert(c.name).second) << "twice: " << n(c);
            // find must return this very entry, not another entry with the same name.
            EXPECT_EQ(controltable::find(name), &c) << n(c);
            // Clock controls carry no register and are not checked against the page model.
            if (c.kind == Field::Clock) {
                EXPECT_EQ(c.reg, controltable::kNoRegister) << n(c);
                continue;
            }
            ASSERT_TRUE(pages.hasControl(name)) << n(c);
            EXPECT_EQ(pages.control(name).kind, modelKind(c.kind)) << n(c);
            EXPECT_EQ(pages.control(name).page, QString::fromUtf8(b.page)) << n(c);
            // Readouts only display values: they have no validate or changed handler and no
            // register.
            if (c.kind == Field::Readout) {
                EXPECT_TRUE(!c.validate && !c.changed && c.reg == controltable::kNoRegister) << n(c);
                continue;
            }
            // Walks back to the row that owns the label. For [Edit, Octet, Octet], the third row
            // stops at the first Octet, whose label it shares.
            std::size_t lead = i;
            while (joinsPrevious(b, lead))
                --lead;
            EXPECT_STRNE(b.controls[lead].label, "") << n(c);
            EXPECT_STRNE(b.controls[lead].group, "") << n(c);
            EXPECT_NE(ControlLabel(name), QString()) << n(c);

            const inputrules::ControlRule *rule = inputrules::control(name);
            // A rule must exist exactly when the row has a handler or a non-negative refuseAbove,
            // and its three values must then match the row.
            if (c.validate || c.changed || c.refuseAbove >= 0) {
                ASSERT_NE(rule, nullptr) << n(c);
                EXPECT_EQ(rule->validate, c.validate) << n(c);
                EXPECT_EQ(rule->changed, c.changed) << n(c);
                EXPECT_EQ(rule->refuseAbove, c.refuseAbove) << n(c);
            } else {
                EXPECT_EQ(rule, nullptr) << n(c);
            }
            // Validation and plain-number handling work on typed text, so neither may be set on a
            // List or a Check.
            if (c.validate || c.plainNumber) {
                EXPECT_NE(c.kind, Field::List) << n(c);
                EXPECT_NE(c.kind, Field::Check) << n(c);
            }
        }
    }
}

TEST(ControlTable, EveryRegisterLiesInItsBlocksArea)
{
    for (const BlockTable &b : controltable::blocks()) {
        for (const ControlSpec &c : b.controls) {
            // A control without a register may not be a plain number.
            if (c.reg == controltable::kNoRegister) {
                EXPECT_FALSE(c.plainNumber) << n(c);
                continue;
            }
            bool inside = false;
            // A block may have several areas; the register needs to fall in any one of them.
            for (const regmap::Area &a : b.areas)
                inside = inside || a.contains(std::uint32_t(c.reg));
            EXPECT_TRUE(inside) << n(c) << " at " << std::hex << c.reg;
            // A zero mask would give the control no bits. A plain number must own the whole 16-bit
            // register.
            EXPECT_NE(c.mask, 0) << n(c);
            if (c.plainNumber) {
                EXPECT_EQ(c.mask, 0xFFFF) << n(c);
            }
        }
    }
}

// Over the shipped template of its type, a change of one control reaches its own register and
// bits and nothing else of the image.
TEST_F(PagesTest, AControlChangeReachesOnlyItsRegisterAndBits)
{
    for (const BlockTable &b : controltable::blocks()) {
        const ModuleType type = typeOf(b);
        TDataw base;
        // Each block is tried against its module type's shipped template, found through
        // templateBase under the source tree.
        const QString path = QStringLiteral(WG_SOURCE_DIR "/templates/") + ModuleInfo(type).templateBase + QStringLiteral(".dcfg");
        ASSERT_TRUE(ReadConfigFile(path, base).ok) << path.toStdString();
        for (const ControlSpec &c : b.controls) {
            if (c.reg == controltable::kNoRegister)
                continue;
            const QString name = QString::fromUtf8(c.name);
            // Every control starts from a fresh copy of the template, so changes from earlier
            // controls do not carry over.
            TDataw image = base;
            pages.setModuleType(type);
            // Refreshing and applying once first makes before equal the image as the pages write
            // it back untouched. Only the later apply may differ from it.
            ASSERT_TRUE(pages.RefreshControls(image, type)) << n(c);
            ASSERT_TRUE(pages.Apply_Cfg(image, type, QString()));
            const TDataw before = image;

            const PageControl &ctl = pages.control(name);
            if (c.kind == Field::List) {
                // Moves to the next list item, wrapping from the last back to the first.
                pages.select(name, (ctl.index + 1) % int(ctl.items.size()));
            } else if (c.kind == Field::Check) {
                pages.check(name, !ctl.checked);
            } else {
                // Another value the register can hold, in the control's units (x10 for a step of 10).
                const qint64 now = ctl.text.toLongLong();
                // Enters 7 steps, or 8 if the control already shows 7, so the value always
                // changes: with a step of 10 that is 70, or 80.
                const qint64 other = now == 7 * c.step ? 8 * c.step : 7 * c.step;
                pages.enter(name, QString::number(other));
            }
            ASSERT_TRUE(pages.Apply_Cfg(image, type, QString())) << n(c);

            int changed = 0;
            for (std::size_t k = 0; k < image.size(); ++k) {
                // Apply must not add, drop or move blocks, so blocks are compared index by index.
                ASSERT_EQ(image[k].Start, before[k].Start);
                for (std::size_t r = 0; r < image[k].Values.size(); ++r) {
                    const std::uint32_t address = image[k].Start + std::uint32_t(r);
                    // XOR keeps only the changed bits. Each of them must lie at c.reg and inside
                    // c.mask.
                    const std::uint16_t diff = image[k].Values[r] ^ before[k].Values[r];
                    if (!diff)
                        continue;
                    ++changed;
                    EXPECT_EQ(address, std::uint32_t(c.reg)) << n(c) << " changed " << std::hex << address;
                    EXPECT_EQ(diff & ~c.mask, 0) << n(c) << " changed bits " << std::hex << diff;
                }
            }
            // Exactly one register must differ, so a control that changes nothing fails too.
            EXPECT_EQ(changed, 1) << n(c);
        }
    }
}
