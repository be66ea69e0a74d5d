/*
 * Moves linked part numbers from the logon's interface record into a shared table and from there,
 * page by page, to the input screens and back. Loading ends the rows with an end mark, and filling
 * stops at it. LinkedPage counts from 0 and moves on only when a page is stored, so each fill must
 * come before its store. A LinkedCount of 0 tells the next fill that nothing is left.
 */
#include "linked/linked_parts.h"

#include "state/fields.h"

#include "win/win.h"

#include <algorithm>
#include <cmath>

namespace term {

namespace {

QString withoutBlanks(const QString& text)
{
    QString out = text;
    out.remove(u' ');
    return out;
}

// The last row that can be written; every write stays inside the table.
constexpr int LastRow = LinkedTableRows - 1;

// Null means outside the table; callers take it as the end of the rows.
LinkedPart* rowAt(int k)
{
    if (k < 0 || k > LastRow) return nullptr;
    return &terminal().LinkedPartTable[std::size_t(k)];
}

// The quantity of a hand-over item as loaded. One that cannot be read as a number (it overflows,
// such as 1E999) loads blank, and the item and the rest of the hand-over load all the same: the
// hand-over file is gone by now, so nothing of it may be lost to one bad item.
QString loadedQuantity(const QString& text)
{
    try {
        return quantityText(text);
    } catch (const win::RuntimeError&) {
        return {};
    }
}

}  // namespace

// Whole values below 1e15 go through long long, which drops leading zeros and the sign of "-0";
// others keep up to 15 significant digits, so "1.50" gives "1.5".
QString quantityText(const QString& text)
{
    const double v = win::val(text);
    if (!std::isfinite(v)) return QStringLiteral("0");
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(static_cast<long long>(v));
    return QString::number(v, 'g', 15);
}

bool isEndMark(int row, bool trimmed)
{
    const LinkedPart* p = rowAt(row);
    if (!p) return false;
    return trimmed ? p->Hinban1.trimmed() == EndMark : p->Hinban1.str() == EndMark;
}

void loadLinkedParts()
{
    auto& st = terminal();
    int n = 1;
    while (n <= MaxLinkedItems) {
        // Items are 20 characters wide, split 1+5+5+4+5 below; item 1 starts at offset 21, item 2
        // at 41.
        const QString item = st.InterfaceRecord.mid(20 * n + 1, 20);
        if (trimBlanks(item).isEmpty()) break;
        LinkedPart& row = st.LinkedPartTable[std::size_t(n)];
        row.M = item.mid(0, 1);
        row.Hinban1 = item.mid(1, 5);
        row.Hinban2 = item.mid(6, 5);
        row.Hinban3 = item.mid(11, 4);
        row.Suryo = loadedQuantity(item.mid(15, 5));
        ++n;
    }
    // Here n is the first row not loaded, at most MaxLinkedItems + 1, so the table needs one row
    // beyond the items.
    st.LinkedPartTable[std::size_t(n)].Hinban1 = EndMark.toString();
    st.LinkedCount = std::int16_t(n - 1);
}

void fillLinkedPage(PageRows& rows)
{
    auto& st = terminal();
    if (st.LinkedCount <= 0) {
        st.LinkedPage = 0;
        rows.setDupLocked(false);
        return;
    }
    rows.setDupLocked(true);
    const int r = rows.rowsPerPage();
    const bool trimmed = rows.trimmedRows();
    for (int i = 1; i <= r; ++i) {
        // With 8 rows a page, page 1 starts at table row 9.
        const int k = i + r * st.LinkedPage;
        const LinkedPart* part = rowAt(k);
        if (!part || part->Hinban1.str() == EndMark) {
            st.LinkedCount = 0;
            break;
        }
        if (!trimmed) st.FillingRows = QStringLiteral("1");
        rows.lockRow(i);
        if (trimmed)
            rows.setRowTexts(i, trimBlanks(part->M), trimBlanks(part->Hinban1), trimBlanks(part->Hinban2),
                             trimBlanks(part->Hinban3), QString());
        else
            rows.setRowTexts(i, part->M, part->Hinban1, part->Hinban2, part->Hinban3, withoutBlanks(part->Suryo));
    }
    if (!trimmed) st.FillingRows = QStringLiteral("0");
}

void storeLinkedPage(PageRows& rows)
{
    auto& st = terminal();
    const int r = rows.rowsPerPage();
    if (rows.storesRows()) {
        for (int i = 1; i <= r; ++i) {
            LinkedPart* part = rowAt(i + r * st.LinkedPage);
            if (!part) break;
            const PageRows::RowTexts t = rows.rowTexts(i);
            part->M = t.m;
            // A row left blank on the screen becomes the end mark, so a later fill stops there.
            part->Hinban1 = trimBlanks(t.hinban1).isEmpty() ? EndMark.toString() : t.hinban1;
            part->Hinban2 = t.hinban2;
            part->Hinban3 = t.hinban3;
            part->Suryo = rows.storedQuantity(i);
        }
    }
    st.LinkedPage = std::int16_t(st.LinkedPage + 1);
    // Catches a count that fills its last page exactly: 16 items at 8 rows are used up once
    // LinkedPage reaches 2.
    if (st.LinkedCount == r * st.LinkedPage) st.LinkedCount = 0;
}

void handOverLinkedParts(int r)
{
    auto& st = terminal();
    // r + 1 stands for "no end mark in the first r rows".
    int i = r + 1;
    for (int k = 1; k <= r; ++k) {
        if (isEndMark(k, true)) {
            i = k;
            break;
        }
    }
    if (i == r + 1) {
        if (LinkedPart* part = rowAt(r * st.LinkedPage + 1)) part->Hinban1 = EndMark.toString();
    }
    st.LinkedCount = std::int16_t(i - 1 + r * st.LinkedPage);
    // Reset last, because the mark's row and the count above still need the old page number.
    st.LinkedPage = 0;
}

void ClearLinkedParts()
{
    auto& st = terminal();
    // The clamp keeps a count larger than the table from indexing past its last row.
    const int last = std::min<int>(st.LinkedCount, LastRow);
    for (int k = 1; k <= last; ++k) {
        LinkedPart& part = st.LinkedPartTable[std::size_t(k)];
        part.M = QString();
        part.Hinban1 = QString();
        part.Hinban2 = QString();
        part.Hinban3 = QString();
        part.Suryo = QString();
    }
}

}  // namespace term
