/*
 * Checks who owns what when a QvGameSettings record is copied or assigned. The arrays are
 * duplicated, while the drop matrix and the cells are shared as plain pointers whose reference
 * counts the record neither raises nor drops. Whoever created those objects must therefore release
 * them separately.
 */
#include <gtest/gtest.h>

#include "QvGameSettings.h"
#include "base/Ref.h"

TEST(QvGameSettings, CopySharesMatrixAndRecordsButNotTheArrays) {
    // The baseline for the last check, which catches both a leaked object and one released too
    // often.
    const auto before = eng::Ref::liveCount();
    auto* matrix = new QvLevelDropMatrix();
    auto* cell = new ElementData();

    auto* original = new QvGameSettings();
    original->colums = 1;
    original->rows = 1;
    original->time_factor = 2.5f;
    original->rotate = 3;
    original->drop_matrix = matrix;
    original->prefs.Add({COLOR_RED, ELEMENT_RECT});
    original->level_map.Add({});
    original->level_map[0].Add(cell);

    auto* copy = new QvGameSettings(*original);
    EXPECT_EQ(copy->getReferenceCount(), 1u);
    EXPECT_EQ(copy->drop_matrix, matrix);
    EXPECT_EQ(copy->time_factor, 2.5f);
    EXPECT_EQ(copy->rotate, 3);
    ASSERT_EQ(copy->level_map.size(), 1u);
    EXPECT_EQ(copy->level_map[0][0], cell);

    // The copy's arrays are its own.
    copy->prefs.Add({COLOR_BLUE, ELEMENT_STAR});
    copy->level_map[0].Add(nullptr);
    EXPECT_EQ(original->prefs.size(), 1u);
    EXPECT_EQ(original->level_map[0].size(), 1u);

    auto* assigned = new QvGameSettings();
    // Raises the count to 2 so that it differs from the source's 1. If assignment copied the count
    // as well, the check below would see 1.
    assigned->retain();
    *assigned = *original;
    EXPECT_EQ(assigned->getReferenceCount(), 2u) << "assignment keeps the target's own count";
    EXPECT_EQ(assigned->level_map[0][0], cell);
    assigned->release();
    assigned->release();

    // Dropping every record leaves the shared matrix and cell alive.
    original->release();
    copy->release();
    EXPECT_EQ(matrix->getReferenceCount(), 1u);
    EXPECT_EQ(cell->getReferenceCount(), 1u);
    // Still held by the reference from new, so the test gives up the matrix and the cell itself.
    matrix->release();
    cell->release();
    EXPECT_EQ(eng::Ref::liveCount(), before);
}
