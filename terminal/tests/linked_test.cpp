// The linked part-number table through its life: load, page fill, page store, hand-over.
#include "linked/linked_parts.h"
#include "tests/terminal_settings.h"

#include <gtest/gtest.h>

#include <map>

namespace term {
namespace {

// The rows of a page as a screen would hold them, with the order of locks and texts.
class Page : public PageRows {
public:
    Page(int rows, bool trimmed, bool stores) : rows_(rows), trimmed_(trimmed), stores_(stores) {}
    int rowsPerPage() const override { return rows_; }
    bool trimmedRows() const override { return trimmed_; }
    bool storesRows() const override { return stores_; }
    QString storedQuantity(int row) const override
    {
        return trimmed_ ? QStringLiteral("1") : rowTexts(row).quantity;
    }
    void setDupLocked(bool locked) override { dupLocked = locked; }
    void lockRow(int row) override
    {
        locked[row] = true;
        events.push_back(QStringLiteral("lock %1").arg(row));
    }
    void setRowTexts(int row, const QString& m, const QString& h1, const QString& h2, const QString& h3,
                     const QString& q) override
    {
        // A text arriving in a box that is not locked yet would move the focus on.
        EXPECT_TRUE(locked[row]) << "row " << row << " filled before it was locked";
        if (!trimmed_) {
            EXPECT_EQ(terminal().FillingRows.str(), QStringLiteral("1"));
        }
        texts[row] = {m, h1, h2, h3, q};
        events.push_back(QStringLiteral("text %1").arg(row));
    }
    RowTexts rowTexts(int row) const override
    {
        auto it = texts.find(row);
        return it == texts.end() ? RowTexts{} : it->second;
    }
    // The user types a row.
    void type(int row, const QString& h1, const QString& q = QStringLiteral("1"))
    {
        texts[row] = {QString(), h1, QStringLiteral("22222"), QStringLiteral("3333"), q};
    }

    std::map<int, bool> locked;
    std::map<int, RowTexts> texts;
    std::vector<QString> events;
    bool dupLocked = false;

private:
    int rows_;
    bool trimmed_, stores_;
};

// A fresh input screen page.
Page salesPage() { return Page(8, false, false); }
Page estimatePage() { return Page(8, false, true); }
Page stockPage() { return Page(4, true, true); }

void loadItems(int count)
{
    QStringList items;
    for (int n = 1; n <= count; ++n)
        items << test::catalogItem(QStringLiteral("M"), QStringLiteral("P%1").arg(n, 4, 10, QChar(u'0')),
                                   QStringLiteral("BB"), QStringLiteral("CC"), QStringLiteral("%1").arg(n % 100));
    terminal().InterfaceRecord = test::handOverLine(QStringLiteral("C40"), items);
    loadLinkedParts();
}

class LinkedTable : public ::testing::Test {
protected:
    void SetUp() override { resetTerminal(); }
    TerminalState& st = terminal();
};

TEST_F(LinkedTable, LoadStopsAtTheFirstBlankItemAndMarksTheEnd)
{
    struct Case {
        QString name;
        QStringList items;
        int count;
    } cases[] = {
        {QStringLiteral("none"), {}, 0},
        {QStringLiteral("one"), {test::catalogItem("1", "ABCDE", "FGHIJ", "KLMN", "00012")}, 1},
        {QStringLiteral("blank between"),
         {test::catalogItem("1", "AAAAA", "", "", "1"), QString(20, u' '), test::catalogItem("1", "BBBBB", "", "", "2")},
         1},
        // A blank part number with other characters set is loaded.
        {QStringLiteral("blank part number"), {test::catalogItem("1", "", "", "", "3")}, 1},
    };
    for (const Case& c : cases) {
        resetTerminal();
        terminal().InterfaceRecord = test::handOverLine(QStringLiteral("A01"), c.items);
        loadLinkedParts();
        auto& t = terminal();
        EXPECT_EQ(t.LinkedCount, c.count) << c.name.toStdString();
        EXPECT_EQ(t.LinkedPartTable[std::size_t(c.count + 1)].Hinban1.str(), QStringLiteral("*****"))
            << c.name.toStdString();
    }
    // Fields as loaded: segments unchanged, the quantity as a plain number.
    resetTerminal();
    terminal().InterfaceRecord =
        test::handOverLine(QStringLiteral("A01"), {test::catalogItem("1", "AB", "FGHIJ", "K", "00012"),
                                                   test::catalogItem(" ", "X", "", "", "")});
    loadLinkedParts();
    const LinkedPart& r1 = terminal().LinkedPartTable[1];
    EXPECT_EQ(r1.M.str(), QStringLiteral("1"));
    EXPECT_EQ(r1.Hinban1.str(), QStringLiteral("AB   "));
    EXPECT_EQ(r1.Hinban3.str(), QStringLiteral("K   "));
    EXPECT_EQ(r1.Suryo.str(), QStringLiteral("12   "));
    EXPECT_EQ(terminal().LinkedPartTable[2].Suryo.str(), QStringLiteral("0    "));
}

TEST_F(LinkedTable, NineHundredNinetyItemsEndInRow991)
{
    loadItems(990);
    EXPECT_EQ(st.LinkedCount, 990);
    EXPECT_EQ(st.LinkedPartTable[991].Hinban1.str(), QStringLiteral("*****"));
}

TEST_F(LinkedTable, PageFillLocksFirstAndKeepsOrTrimsTexts)
{
    st.InterfaceRecord = test::handOverLine(QStringLiteral("C40"), {test::catalogItem("1", "AB", "CD", "E", "00012")});
    loadLinkedParts();
    Page est = estimatePage();
    fillLinkedPage(est);
    EXPECT_TRUE(est.dupLocked);
    EXPECT_EQ(est.events, (std::vector<QString>{"lock 1", "text 1"}));
    EXPECT_EQ(est.texts[1].hinban1, QStringLiteral("AB   "));
    EXPECT_EQ(est.texts[1].quantity, QStringLiteral("12"));
    EXPECT_EQ(st.FillingRows.str(), QStringLiteral("0"));
    EXPECT_EQ(st.LinkedCount, 0);  // the end mark on the first page

    Page stock = stockPage();
    st.LinkedCount = 1;
    fillLinkedPage(stock);
    EXPECT_EQ(stock.texts[1].hinban1, QStringLiteral("AB"));
    EXPECT_EQ(stock.texts[1].hinban3, QStringLiteral("E"));
    EXPECT_EQ(stock.texts[1].quantity, QString());

    // No items: the DUP field is open and the page stays empty.
    resetTerminal();
    Page empty = estimatePage();
    empty.dupLocked = true;
    fillLinkedPage(empty);
    EXPECT_FALSE(empty.dupLocked);
    EXPECT_TRUE(empty.events.empty());
}

// The ten-item estimate run, step by step, and its hand-over to unshipped sales.
TEST_F(LinkedTable, TenItemEstimateRunAndHandOver)
{
    loadItems(10);
    EXPECT_EQ(st.LinkedCount, 10);
    EXPECT_EQ(st.LinkedPartTable[11].Hinban1.str(), QStringLiteral("*****"));

    Page first = estimatePage();
    fillLinkedPage(first);
    EXPECT_EQ(first.texts.size(), 8u);
    EXPECT_EQ(st.LinkedCount, 10);
    storeLinkedPage(first);  // accepted
    EXPECT_EQ(st.LinkedPage, 1);
    EXPECT_EQ(st.LinkedCount, 10);  // the confirmation screen offers only the next page

    Page second = estimatePage();
    fillLinkedPage(second);
    EXPECT_EQ(second.texts.size(), 2u);
    EXPECT_EQ(second.texts[1].hinban1, QStringLiteral("P0009"));
    EXPECT_EQ(st.LinkedCount, 0);
    storeLinkedPage(second);
    EXPECT_EQ(st.LinkedPage, 2);
    for (int k = 11; k <= 16; ++k) EXPECT_EQ(st.LinkedPartTable[std::size_t(k)].Hinban1.str(), QStringLiteral("*****")) << k;

    handOverLinkedParts(8);
    EXPECT_EQ(st.LinkedPartTable[17].Hinban1.str(), QStringLiteral("*****"));
    EXPECT_EQ(st.LinkedCount, 24);
    EXPECT_EQ(st.LinkedPage, 0);

    Page sales1 = salesPage();
    fillLinkedPage(sales1);
    EXPECT_EQ(sales1.texts.size(), 8u);
    storeLinkedPage(sales1);
    Page sales2 = salesPage();
    fillLinkedPage(sales2);
    EXPECT_EQ(sales2.texts.size(), 2u);  // the end mark of row 11 ends the run
    EXPECT_EQ(st.LinkedCount, 0);
}

TEST_F(LinkedTable, HandOverAfterStockGivesQuantityOneAndStopsAtABlankRow)
{
    Page stock = stockPage();
    stock.type(1, QStringLiteral("AAAAA"), QString());
    stock.type(2, QStringLiteral("BBBBB"), QString());
    stock.type(3, QStringLiteral("   "), QString());
    stock.type(4, QStringLiteral("DDDDD"), QString());
    storeLinkedPage(stock);
    handOverLinkedParts(4);
    EXPECT_EQ(st.LinkedCount, 6);  // 2 + 4 x 1: an upper bound, the end mark ends the run
    EXPECT_EQ(st.LinkedPartTable[1].Suryo.str(), QStringLiteral("1    "));
    EXPECT_EQ(st.LinkedPartTable[3].Hinban1.str(), QStringLiteral("*****"));

    Page sales = salesPage();
    fillLinkedPage(sales);
    EXPECT_EQ(sales.texts.size(), 2u);
    EXPECT_EQ(sales.texts[2].quantity, QStringLiteral("1"));
}

TEST_F(LinkedTable, HandOverAfterOneFullTypedEstimatePage)
{
    Page est = estimatePage();
    for (int i = 1; i <= 8; ++i) est.type(i, QStringLiteral("E%1").arg(i), QStringLiteral("%1").arg(i * 2));
    storeLinkedPage(est);
    handOverLinkedParts(8);
    EXPECT_EQ(st.LinkedPartTable[9].Hinban1.str(), QStringLiteral("*****"));
    EXPECT_EQ(st.LinkedCount, 16);

    Page sales = salesPage();
    fillLinkedPage(sales);
    EXPECT_EQ(sales.texts.size(), 8u);
    EXPECT_EQ(sales.texts[8].quantity, QStringLiteral("16"));
    storeLinkedPage(sales);
    EXPECT_EQ(st.LinkedCount, 16);  // the confirmation screen offers the next page ...
    Page next = salesPage();
    fillLinkedPage(next);
    EXPECT_TRUE(next.texts.empty());  // ... which opens empty: row 9 holds the end mark
    EXPECT_EQ(st.LinkedCount, 0);
}

TEST_F(LinkedTable, HandOverWhoseFirstRowIsTheEndMark)
{
    st.LinkedPartTable[1].Hinban1 = QStringLiteral("*****");
    st.LinkedPage = 1;
    handOverLinkedParts(8);
    EXPECT_EQ(st.LinkedCount, 8);  // i = 1: 0 + 8 x 1
    Page sales = salesPage();
    fillLinkedPage(sales);
    EXPECT_TRUE(sales.dupLocked);
    EXPECT_TRUE(sales.texts.empty());
    EXPECT_EQ(st.LinkedCount, 0);
}

// Every page of a 990-item run on both page sizes, with the hand-over after the last page:
// every row that is written lies inside the table.
TEST_F(LinkedTable, NineHundredNinetyItemsOnBothPageSizesStayInside)
{
    for (bool stock : {false, true}) {
        resetTerminal();
        loadItems(990);
        const int pages = stock ? 248 : 124;
        int filled = 0;
        for (int p = 0; p < pages; ++p) {
            Page page = stock ? stockPage() : estimatePage();
            fillLinkedPage(page);
            filled += int(page.texts.size());
            storeLinkedPage(page);
        }
        EXPECT_EQ(filled, 990);
        EXPECT_EQ(st.LinkedCount, 0);
        EXPECT_EQ(st.LinkedPage, pages);
        handOverLinkedParts(stock ? 4 : 8);
        EXPECT_EQ(st.LinkedPartTable[993].Hinban1.str(), QStringLiteral("*****"));
        // The run's part numbers are still there for the sales screen.
        Page sales = salesPage();
        fillLinkedPage(sales);
        EXPECT_EQ(sales.texts[1].hinban1, QStringLiteral("P0001"));
    }
}

TEST_F(LinkedTable, ClearBlanksTheCountedRows)
{
    loadItems(3);
    st.LinkedCount = 2;
    ClearLinkedParts();
    EXPECT_TRUE(st.LinkedPartTable[1].Hinban1.isBlank());
    EXPECT_TRUE(st.LinkedPartTable[2].Suryo.isBlank());
    EXPECT_EQ(st.LinkedPartTable[3].Hinban1.str(), QStringLiteral("P0003"));
}

}  // namespace
}  // namespace term
