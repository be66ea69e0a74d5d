// The terminal's state: one copy per run of QL6TERM, shared by all its screens and procedures.
// Fixed-length texts keep their length: a shorter text assigned to one is padded with blanks on
// the right, a longer one is cut; positions are 1-based characters.
//
// Layer: state, the lowest of the terminal. Uses only the bridge's record types and the Windows
// platform; every other folder of the terminal may use it.
#pragma once

#include "txbridge.h"
#include "win/win.h"

#include <QString>

#include <array>
#include <cstdint>

namespace term {

// A fixed-length text of N characters.
template <int N>
class FixedText {
public:
    FixedText() : text_(N, u' ') {}
    FixedText(const QString& text) : text_(win::fixedText(text, N)) {}  // NOLINT: assignment from text
    FixedText& operator=(const QString& text)
    {
        text_ = win::fixedText(text, N);
        return *this;
    }
    const QString& str() const { return text_; }
    operator const QString&() const { return text_; }  // NOLINT
    // Character at a 1-based position.
    QChar at(int position) const { return text_.at(position - 1); }
    // The characters from a 1-based position (fewer where the text ends).
    QString mid(int position, int length) const { return text_.mid(position - 1, length); }
    QString trimmed() const { return text_.trimmed(); }
    bool isBlank() const { return text_.trimmed().isEmpty(); }
    static constexpr int length() { return N; }
    bool operator==(const QString& other) const { return text_ == other; }

private:
    QString text_;
};

constexpr int InterfaceRecordLength = 19820;
constexpr int MaxLinkedItems = 990;
// Rows 0..999 of the linked table. Row 0 is never used; 990 items with their end mark need 991,
// and the page store and the hand-over of the last pages reach row 993 (990 items on 8-row or
// 4-row pages), so every row that can be written has its place.
constexpr int LinkedTableRows = 1000;
constexpr QStringView EndMark = u"*****";

// One row of the linked part-number table.
struct LinkedPart {
    FixedText<1> M;
    FixedText<5> Hinban1;  // "*****" marks the end of the list
    FixedText<5> Hinban2;
    FixedText<4> Hinban3;
    FixedText<5> Suryo;
};

// One row of the last unshipped sales or estimate request (rows 1-8 used).
struct RequestRow {
    FixedText<1> M;
    FixedText<5> Hinban1;
    FixedText<5> Hinban2;
    FixedText<4> Hinban3;
    FixedText<5> Suryo;
    FixedText<1> FC;
};

// The send record as the terminal keeps it: the text form of the bridge record.
struct SendRecordText {
    std::int16_t SendLength = 0;
    FixedText<4097> SendText;
};

// The screen record: ScreenText is the text of the last host screen read. The bytes that the
// bridge fills stay in `bytes` between reads: the bridge writes only as much as the host screen
// holds, so the rest keeps the previous screen, as on the original platform.
struct ScreenRecordText {
    ScreenRecordText();
    ::ScreenRecord bytes{};
    FixedText<1921> ScreenText;
};

struct TerminalState {
    // Run stages: "1" after start-up (also in the run marker file), "2" once the logon has
    // started, "3" once the job-screen wait has started, blank after the host-menu return.
    QString RunMarker;

    // Host exchange.
    std::int16_t SessionHandle = 0;
    std::int32_t CompletionCode = 0;
    std::int32_t ApiReturn = 0;
    ::SendControl SendControl{0, 0, 0};
    std::int16_t SendArg1 = 0;
    std::int16_t SendArg2 = 1;
    std::int16_t SendArg5 = 0;
    std::int16_t SendKey = 0;
    std::int16_t SendArg4 = -1;
    SendRecordText SendRecord;
    ScreenRecordText ScreenRecord;
    std::int16_t WaitValue = 0;
    FixedText<10> ReplyWarning;
    QString ReplyMessage;  // at most 123 characters, trimmed

    // Terminal settings and logon.
    FixedText<1> PrintFlag;
    FixedText<50> SetupLine;
    FixedText<30> LogonLine;
    FixedText<8> HostUser;
    FixedText<8> HostPassword;
    FixedText<3> DelayCode;
    FixedText<1> ErrorStage;
    FixedText<8> StatusText;

    // Catalog hand-over.
    FixedText<InterfaceRecordLength> InterfaceRecord;
    FixedText<3> JobCode;
    FixedText<30> ErrorText;

    // Linked part numbers.
    std::array<LinkedPart, LinkedTableRows> LinkedPartTable{};
    std::int16_t LinkedCount = 0;
    std::int16_t LinkedPage = 0;
    FixedText<1> FillingRows{QStringLiteral("0")};
    QString DupCode;
    std::array<RequestRow, 9> LastRequestRows{};

    // Screen frame.
    QString ScreenDate;  // "yy.mm.dd"
    QString ScreenTime;  // "hh:mm"
    std::int16_t ScaleEnabled = 0;
};

// The one copy of the run.
TerminalState& terminal();
// A fresh state in place (tests start each case with one); references to it stay valid.
void resetTerminal();

// Attention keys.
constexpr std::int16_t AidEnter = 125;
constexpr std::int16_t AidClear = 109;
constexpr std::int16_t AidPf3 = 243;
constexpr std::int16_t AidNone = 96;

// The terminal's own files (the session handle and the two markers are the session client's:
// session/files.h).
namespace paths {
inline const QString Interface = QStringLiteral("C:\\VELNOR\\WORK\\INTFACE.FIL");
inline const QString OnCheckLog = QStringLiteral("C:\\VELNOR\\WORK\\ONCHECK.TXT");
inline const QString Setup = QStringLiteral("C:\\VELNOR\\SETFIL\\DENSETUP.FIL");
inline const QString Logon = QStringLiteral("C:\\VELNOR\\SETFIL\\LOGON.FIL");
inline const QString Delay = QStringLiteral("C:\\VELNOR\\QL6DATA\\DLAY.VBD");
inline const QString EstimateNote = QStringLiteral("C:\\VELNOR\\WORK\\D.VBD");
}  // namespace paths

}  // namespace term
