// The host's layouts of the three jobs' requests and reply screens: 1-based byte positions of
// the 204-byte request and of the 1920-byte screen (80 bytes a row, row after row).
#pragma once

namespace simhost::layout {

struct Field {
    int pos;    // first position, 1-based
    int width;
};

constexpr int RequestLength = 204;

// The status zone of every reply: the last "/" of the screen, 10 bytes of filler, the warning
// (blank: accepted) and the message up to the end of the screen.
namespace status {
constexpr int Slash = 1761;  // row 23, column 1
constexpr Field Filler{1762, 10};
constexpr Field Warning{1772, 10};
constexpr Field Message{1782, 139};  // to position 1920
}  // namespace status

// A01 unshipped sales (normal).
namespace a01 {
// Request
constexpr Field Customer{4, 5};
constexpr Field Receiving{9, 2};
constexpr Field FollowUp{11, 1};
constexpr Field Remark{12, 8};
constexpr Field Person{20, 2};
constexpr Field Contact{22, 2};
constexpr Field Branch{24, 2};
constexpr Field Remark2{26, 10};
constexpr Field Dup{36, 1};
constexpr Field HeaderBlock{4, 32};  // customer code to remark 2
constexpr int Rows = 8;
constexpr int rowStart(int i) { return 21 * i + 16; }  // i = 1..8
// offsets in a request row
constexpr Field RowM{0, 1}, RowH1{1, 5}, RowH2{6, 5}, RowH3{11, 4}, RowQty{15, 5}, RowFc{20, 1};
constexpr int RowWidth = 21;

// Reply
constexpr Field ReplyHeader{338, 32};  // the request's header block, as received
constexpr Field ReplyCustomerName{370, 10};
constexpr int replyRowStart(int i) { return 380 + 66 * (i - 1); }
// offsets in a reply row
constexpr Field RError{0, 7}, RM{7, 1}, RPart{8, 15}, RQty{23, 5}, RFc{28, 1}, RPrice{29, 7}, RUnshipped{36, 5},
    RSFollow{41, 4}, RHFollow{45, 4}, ROffRoute{49, 4}, RFk{53, 3}, RMakerF{56, 5}, RN{61, 1}, RTdyi{62, 4};
}  // namespace a01

// C40 estimate inquiry.
namespace c40 {
constexpr Field Customer{4, 5};
constexpr Field Rate{9, 5};
constexpr Field Select{14, 1};
constexpr Field Remark{15, 8};
constexpr Field Branch{23, 2};
constexpr Field Dup{25, 1};
constexpr Field RateToBranch{9, 16};  // rate, selection, remark, branch
constexpr int Rows = 8;
constexpr int rowStart(int i) { return 20 * i + 6; }
constexpr Field RowM{0, 1}, RowH1{1, 5}, RowH2{6, 5}, RowH3{11, 4}, RowQty{15, 5};
constexpr int RowWidth = 20;

constexpr Field ReplyCustomer{338, 5};
constexpr Field ReplyCustomerName{343, 10};
constexpr Field ReplyRateToBranch{353, 16};
constexpr Field ReplyDealerTotal{369, 11};
constexpr Field ReplyAmountTotal{380, 11};
constexpr int replyRowStart(int i) { return 391 + 66 * (i - 1); }
constexpr Field RM{0, 1}, RPart{1, 14}, RQty{15, 5}, REstimate{20, 7}, RDealer{27, 7}, RAmount{34, 7},
    RStockFlags{41, 6}, RName{47, 17}, RCategory{64, 2};
}  // namespace c40

// I78 simple company-wide stock inquiry.
namespace i78 {
constexpr int Rows = 4;
constexpr int rowStart(int i) { return 15 * i - 11; }
constexpr Field RowM{0, 1}, RowH1{1, 5}, RowH2{6, 5}, RowH3{11, 4};
constexpr int RowWidth = 15;

constexpr int replyRowStart(int i) { return 338 + 260 * (i - 1); }
constexpr Field RM{0, 1}, RPart{1, 14}, RSubstitute{15, 23}, RListPrice{38, 7}, RDiscontinued{45, 1},
    RSubstituteCode{46, 2}, RDelivery{48, 1}, RHqStock{49, 5}, RHqIncoming{54, 5}, RGroup{59, 1}, RLocation{60, 8};
constexpr int RBranchFirst = 68;  // cell c (1..24) at 68 + 8 (c - 1), 8 wide
constexpr int RBranchWidth = 8;
}  // namespace i78

}  // namespace simhost::layout
