// Where the cursor stands after a post: on the posted row, wherever the
// row's place in the view is (end, unchanged, moved by an index, hidden by
// a filter).
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(DataSetPost, CursorFollowsThePostedRow)
{
    struct Case {
        const char *name;
        const char *index;  // "" none
        const char *filter; // "" none
        int editRecNo;      // 0: append a row with value newValue; else edit that row
        int newValue;
        int expectRecNo;    // where the cursor stands after the post
        int expectValue;    // N of the current row
    };
    const Case cases[] = {
        {"append, no index", "", "", 0, 7, 6, 7},
        {"edit in place, no index", "", "", 3, 99, 3, 99},
        {"append sorted into the middle", "N", "", 0, 25, 3, 25},
        {"edit moves the row to the front", "N", "", 4, 1, 1, 1},
        {"edit moves the row to the end", "N", "", 2, 80, 5, 80},
        {"append outside the filter keeps the old row", "", "N < 45", 0, 60, 4, 40},
        {"edit out of the filter", "", "N < 45", 2, 70, 2, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataSet ds(QStringLiteral("ds"));
        ds.setFieldDefs({FieldDef::integer("N")});
        ds.createDataSet();
        for (int v : {10, 20, 30, 40, 50})
            ds.appendRecord({v});
        if (*c.index)
            ds.setIndexFieldNames(QString::fromLatin1(c.index));
        if (*c.filter) {
            ds.setFilter(QString::fromLatin1(c.filter));
            ds.setFiltered(true);
        }
        if (c.editRecNo == 0) {
            ds.last();
            ds.append();
        } else {
            ds.setRecNo(c.editRecNo);
            ds.edit();
        }
        ds.fieldByName("N").setAsInteger(c.newValue);
        ds.post();
        EXPECT_EQ(ds.recNo(), c.expectRecNo);
        EXPECT_EQ(ds.fieldByName("N").asInteger(), c.expectValue);
    }
}
