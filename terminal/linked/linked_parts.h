// The linked part-number table: the catalog's part numbers offered page by page on the input
// screens, the request record of the last request, and the hand-over from the estimate and stock
// confirmation screens to unshipped sales entry. The table and its counters are in TerminalState.
//
// Layer: linked. Uses state/ only; it reaches a screen's rows through PageRows.
#pragma once

#include "state/terminal_state.h"

#include <QString>

namespace term {

// The rows of a page on an input screen, as the table fills and reads them.
class PageRows {
public:
    virtual ~PageRows() = default;
    virtual int rowsPerPage() const = 0;  // 8 on frmGAMEN1 and 3, 4 on frmGAMEN5
    // frmGAMEN5 shows trimmed texts and has no quantity; frmGAMEN1 and 3 keep the texts as
    // stored and show the quantity.
    virtual bool trimmedRows() const { return false; }
    // Locks the DUP field and takes it out of the tab order (frmGAMEN1, 3); false unlocks it.
    virtual void setDupLocked(bool /*locked*/) {}
    // Locks the M box and the three part-number boxes of screen row i (1-based).
    virtual void lockRow(int /*row*/) {}
    // Sets the texts of screen row i; quantity is empty on screens without one.
    virtual void setRowTexts(int /*row*/, const QString& /*m*/, const QString& /*hinban1*/,
                             const QString& /*hinban2*/, const QString& /*hinban3*/,
                             const QString& /*quantity*/) {}
    // The texts of screen row i as typed (for the page store).
    struct RowTexts {
        QString m, hinban1, hinban2, hinban3, quantity;
    };
    virtual RowTexts rowTexts(int /*row*/) const { return {}; }
    // Whether the page store writes the rows back to the table (frmGAMEN3 and 5).
    virtual bool storesRows() const { return false; }
    // The quantity the page store writes ("1" on frmGAMEN5; the quantity box on frmGAMEN3).
    virtual QString storedQuantity(int row) const { return rowTexts(row).quantity; }
};

// The numeric value of a quantity text written as a plain decimal number ("00012" gives "12",
// blanks "0"). 6 (overflow) for a number beyond the platform's range ("1E999").
QString quantityText(const QString& text);

// Load from InterfaceRecord (in the logon): rows 1.. until a blank item, then the end mark; at
// most the 990 items that the record holds. Never fails: an item whose quantity cannot be read
// loads with a blank quantity.
void loadLinkedParts();
// Page fill, the last step of an input screen's load.
void fillLinkedPage(PageRows& rows);
// Page store, when a request is accepted.
void storeLinkedPage(PageRows& rows);
// Hand-over from a confirmation screen with R rows a page (8 on frmGAMEN4, 4 on frmGAMEN6):
// sets the counters so that frmGAMEN1 fills its page from the first rows of the table.
void handOverLinkedParts(int rowsPerPage);
void ClearLinkedParts();
// True when Hinban1 of a row is the end mark, compared exactly or trimmed.
bool isEndMark(int row, bool trimmed = false);

}  // namespace term
