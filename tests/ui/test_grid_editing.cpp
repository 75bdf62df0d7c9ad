#include "UiTestKit.h"
#include "common/DataGrid.h"
#include "common/GridColumn.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A grid with a tick, a name, a whole number of at most 50 the operator types, and a button,
// over two rows handed to it.
struct EditableGrid
{
    QWidget window;
    DataGrid *grid = new DataGrid(QStringLiteral("cg_edit"), &window);

    EditableGrid()
    {
        GridColumn uses = GridColumn::integer(QStringLiteral("次数"), QStringLiteral("USES")).edit();
        uses.editLimit = 50;
        grid->setColumns({GridColumn::yesNo(QString(), QStringLiteral("TICK")).edit(),
                          GridColumn::text(QStringLiteral("名称"), QStringLiteral("NAME")), uses,
                          GridColumn::button(QStringLiteral("员工"), QStringLiteral("STAFF"), QStringLiteral("员工"))});
        grid->setRecordSet(RecordSet({QStringLiteral("TICK"), QStringLiteral("NAME"), QStringLiteral("USES"),
                                      QStringLiteral("STAFF")},
                                     {{0, QStringLiteral("甲"), 0, QVariant()}, {0, QStringLiteral("乙"), 4, QVariant()}}));
        (new QVBoxLayout(&window))->addWidget(grid);
        window.resize(500, 300);
        ui::activate(&window);
        grid->view()->setFocus();
        grid->setCurrentRow(1);
    }
};

struct CellCase
{
    const char *name;
    const char *typed;     // over the second row's number, then Enter
    int after;             // what the cell holds then
    bool edited;           // whether the grid told of an edit
};

class GridCellTyping : public ::testing::TestWithParam<CellCase>
{
};

}

TEST_P(GridCellTyping, AWholeNumberWithinTheLimitIsKeptAndAnythingElseRefusedWhereTyped)
{
    const CellCase &c = GetParam();
    EditableGrid g;
    QSignalSpy edits(g.grid, &DataGrid::cellEdited);
    ui::type(QString::fromUtf8(c.typed));
    ui::key(Qt::Key_Return);
    EXPECT_EQ(g.grid->value(1, QStringLiteral("USES")).toInt(), c.after);
    ASSERT_EQ(edits.size(), c.edited ? 1 : 0);
    if (c.edited) {
        EXPECT_EQ(edits[0][0].toInt(), 1);
        EXPECT_EQ(edits[0][1].toString(), QStringLiteral("USES"));
        EXPECT_EQ(edits[0][2].toInt(), 4);   // what it held before
    }
    // Enter ended the cell and went no further: the grid has the focus and no row was activated.
    EXPECT_EQ(ui::focused(), g.grid->view());
}

INSTANTIATE_TEST_SUITE_P(GridEditing, GridCellTyping,
                         ::testing::Values(CellCase{"typed_over", "7", 7, true},
                                           CellCase{"the_limit", "50", 50, true},
                                           CellCase{"above_the_limit_stops_at_its_last_good_key", "51", 5, true},
                                           CellCase{"a_fraction_keeps_its_whole_part", "2.5", 25, true},
                                           CellCase{"a_sign_is_refused", "-3", 3, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GridEditing, SpaceTicksAndUnticksTheRowAndAButtonCellIsPressed)
{
    EditableGrid g;
    QSignalSpy edits(g.grid, &DataGrid::cellEdited);
    QSignalSpy activated(g.grid, &DataGrid::rowActivated);
    ui::key(Qt::Key_Space);
    EXPECT_EQ(g.grid->value(1, QStringLiteral("TICK")).toInt(), 1);
    ui::key(Qt::Key_Space);
    EXPECT_EQ(g.grid->value(1, QStringLiteral("TICK")).toInt(), 0);
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1][1].toString(), QStringLiteral("TICK"));
    EXPECT_EQ(edits[1][2].toInt(), 1);
    // Enter on a row is still the row's own activation.
    ui::key(Qt::Key_Return);
    EXPECT_EQ(activated.size(), 1);

    QSignalSpy pressed(g.grid, &DataGrid::buttonClicked);
    QTableView *view = g.grid->view();
    const QRect cell = view->visualRect(view->model()->index(0, 3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed[0][0].toInt(), 0);
    EXPECT_EQ(pressed[0][1].toString(), QStringLiteral("STAFF"));
}
