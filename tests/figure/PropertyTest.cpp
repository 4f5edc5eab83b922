// Named values: typed accessors, and the empty base operations reached through a
// CProperty* (the typed accessors are not virtual), next to a settings class that
// does override the vector form.
#include "figure/BoolP.h"
#include "figure/FloatP.h"
#include "figure/IntP.h"
#include "figure/Property.h"
#include "figure/StringP.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(Property, intValueAnswersItsNameAndValue)
{
    CIntP p("snapon", 1);
    EXPECT_EQ(p.getValue(), 1);
    EXPECT_EQ(p.getName(), "snapon");

    CIntP other("grid", 7);
    p.getValue(&other);
    EXPECT_EQ(other.s, 1);
    EXPECT_EQ(other.getName(), "grid");  // only the value travels

    CIntP source("x", 42);
    p.setValue(&source);
    EXPECT_EQ(p.getValue(), 42);
    EXPECT_EQ(p.getName(), "snapon");
}

TEST(Property, stringValueCopiesOnlyTheValue)
{
    CStringP a;
    EXPECT_TRUE(a.s.IsEmpty());
    EXPECT_TRUE(a.getName().IsEmpty());

    CStringP b("mode", "endpoint");
    b.getValue(&a);
    EXPECT_EQ(a.s, "endpoint");
    EXPECT_TRUE(a.getName().IsEmpty());

    CStringP c("other", "centre");
    b.setValue(&c);
    EXPECT_EQ(b.s, "centre");
    EXPECT_EQ(b.getName(), "mode");
}

// A settings page as the snap dialogs use it: one named value per setting.
class SnapSettings : public CProperty {
public:
    void getValue(std::vector<CProperty*>& values) override
    {
        values.push_back(new CIntP("snapon", 1));
        values.push_back(new CIntP("range", 20));
    }
};

TEST(Property, baseOperationsThroughTheInterfaceDoNothing)
{
    std::vector<std::unique_ptr<CProperty>> typed;
    typed.push_back(std::make_unique<CIntP>("snapon", 1));
    typed.push_back(std::make_unique<CStringP>("mode", "end"));
    typed.push_back(std::make_unique<CBoolP>());
    typed.push_back(std::make_unique<CFloatP>());
    for (auto& p : typed) {
        std::vector<CProperty*> values;
        p->getValue(values);
        EXPECT_TRUE(values.empty());
    }

    // setValue through the interface is the empty base operation, not the typed one.
    CIntP target("snapon", 1);
    CIntP source("snapon", 5);
    CProperty* asBase = &target;
    asBase->setValue(&source);
    EXPECT_EQ(target.getValue(), 1);

    SnapSettings page;
    CProperty* pageBase = &page;
    std::vector<CProperty*> values;
    pageBase->getValue(values);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1]->getName(), "range");
    EXPECT_EQ(static_cast<CIntP*>(values[1])->getValue(), 20);
    for (CProperty* v : values)
        delete v;
}

}  // namespace
