// The default sample a new machine's host starts with: dealers, about fifty parts and their
// stock in the 24 branches. Every dealer, maker and part number is made up: part numbers are
// "VNccs-nnnnn" (cc the category, s a running digit), makers "MKR-A" to "MKR-F".
#include "simhost.h"

#include <cstdio>
#include <string>

namespace simhost {

// Builds the made-up customers and parts and hands them out as references to static lists, made at
// the first call, so a reference to an element stays good until the program ends. The parts come
// from a table of constants, and what the table lacks is worked out from a part's position in it,
// without random numbers, so each run gives the same stock. A row put in or taken out in the
// middle therefore changes maker, location and stock of the parts after it. sampleHandOver turns
// the same parts into one line of fixed-width text and leaves the discontinued ones out.
const std::vector<SampleCustomer>& sampleCustomers()
{
    static const std::vector<SampleCustomer> customers = {
        {"10001", "ﾎﾛｸﾓｰﾀｰｽ", 80, "01"},   {"10002", "ｸﾆｻﾗｺｳｷﾞｮｳ", 75, "02"},
        {"10003", "ﾈﾘﾏﾂｼｮｳｶｲ", 85, "03"},  {"10004", "ﾕﾗﾉｵｰﾄ", 78, "05"},
        {"10005", "ﾐｿﾞﾛｼｬﾘｮｳ", 82, "08"},  {"20001", "ｵｸﾄﾞﾓｰﾀｰ", 70, "12"},
        {"20002", "ﾂﾙﾍｼﾞﾄﾞｳｼｬ", 88, "15"}, {"30001", "ﾓｸﾚﾝｶﾞﾚｰｼﾞ", 90, "24"},
    };
    return customers;
}

namespace {

// One row of the table below. The strings are literals, so the pointers need no owner; an empty h3
// or substitute means there is none. A substitute is written with a hyphen between its segments
// ("VN011-10110"), unlike the 14-byte part key.
struct Line {
    const char* h1;
    const char* h2;
    const char* h3;
    const char* name;
    int price;
    const char* category;
    const char* substitute;
    bool discontinued;
};

// Part numbers, names and list prices; makers, locations and stock follow from the position.
const Line lines[] = {
    {"VN011", "10110", "", "ｵｲﾙﾌｨﾙﾀ", 1150, "01", "", false},
    {"VN011", "10100", "", "ｵｲﾙﾌｨﾙﾀ(ｷｭｳ)", 1100, "01", "VN011-10110", true},
    {"VN012", "10300", "", "ｴｱｸﾘｰﾅｴﾚﾒﾝﾄ", 2980, "01", "", false},
    {"VN021", "10400", "", "ﾌﾞﾚｰｷﾊﾟｯﾄﾞ ﾌﾛﾝﾄ", 8400, "02", "", false},
    {"VN022", "10500", "", "ﾌﾞﾚｰｷﾊﾟｯﾄﾞ ﾘﾔ", 7200, "02", "", false},
    {"VN051", "10600", "", "ﾜｲﾊﾟｰﾌﾞﾚｰﾄﾞ", 1680, "05", "", false},
    {"VN031", "10700", "", "ｽﾊﾟｰｸﾌﾟﾗｸﾞ", 980, "03", "", false},
    {"VN032", "10800", "", "ﾌｧﾝﾍﾞﾙﾄ", 2450, "03", "", false},
    {"VN033", "10900", "", "ﾀｲﾐﾝｸﾞﾍﾞﾙﾄ", 6800, "03", "", false},
    {"VN041", "11000", "", "ﾗｼﾞｴｰﾀｷｬｯﾌﾟ", 1520, "04", "", false},
    {"VN042", "11100", "", "ｻｰﾓｽﾀｯﾄ", 3150, "04", "", false},
    {"VN043", "11200", "", "ｳｫｰﾀｰﾎﾟﾝﾌﾟ", 14800, "04", "", false},
    {"VN013", "11300", "", "ﾌｭｰｴﾙﾌｨﾙﾀ", 3600, "01", "", false},
    {"VN061", "11400", "", "ﾊﾞｯﾃﾘｰ 12V-40", 18500, "06", "", false},
    {"VN062", "11500", "", "ﾍｯﾄﾞﾗﾝﾌﾟ ﾊﾞﾙﾌﾞ", 2100, "06", "", false},
    {"VN063", "116A0", "A1", "ﾃｰﾙﾗﾝﾌﾟ ASSY", 16200, "06", "", false},
    {"VN071", "11700", "", "ﾌﾛﾝﾄﾊﾞﾝﾊﾟｰ", 42000, "07", "", false},
    {"VN072", "118A0", "", "ﾄﾞｱﾐﾗｰ ﾐｷﾞ", 23800, "07", "", false},
    {"VN073", "118A0", "", "ﾄﾞｱﾐﾗｰ ﾋﾀﾞﾘ", 23800, "07", "", false},
    {"VN081", "12000", "", "ｸﾗｯﾁﾃﾞｨｽｸ", 12400, "08", "", false},
    {"VN082", "12100", "", "ｸﾗｯﾁｶﾊﾞｰ", 15600, "08", "", false},
    {"VN091", "12200", "", "ｼｮｯｸｱﾌﾞｿｰﾊﾞ", 11900, "09", "", false},
    {"VN092", "12300", "", "ﾀｲﾛｯﾄﾞｴﾝﾄﾞ", 5400, "09", "", false},
    {"VN093", "12400", "", "ﾊﾌﾞﾍﾞｱﾘﾝｸﾞ", 6200, "09", "", false},
    {"VN094", "125A0", "", "ﾄﾞﾗｲﾌﾞｼｬﾌﾄ", 38500, "09", "", false},
    {"VN101", "12600", "", "ﾏﾌﾗｰ ASSY", 27600, "10", "", false},
    {"VN102", "12700", "", "ｴｷｿﾞｰｽﾄｶﾞｽｹｯﾄ", 640, "10", "", false},
    {"VN103", "12800", "", "ｼﾘﾝﾀﾞﾍｯﾄﾞｶﾞｽｹｯﾄ", 5900, "10", "", false},
    {"VN104", "12900", "", "ｵｲﾙｼｰﾙ", 720, "10", "", false},
    {"VN105", "13000", "", "ｴﾝｼﾞﾝﾏｳﾝﾄ", 8800, "10", "", false},
    {"VN111", "13100", "", "ｵﾙﾀﾈｰﾀ", 54000, "11", "", false},
    {"VN112", "13200", "", "ｽﾀｰﾀ", 46000, "11", "", false},
    {"VN113", "13300", "", "ｲｸﾞﾆｯｼｮﾝｺｲﾙ", 9800, "11", "", false},
    {"VN114", "13400", "", "O2ｾﾝｻ", 17500, "11", "", false},
    {"VN023", "13500", "", "ﾌﾞﾚｰｷﾃﾞｨｽｸﾛｰﾀ", 9200, "02", "", false},
    {"VN024", "13600", "", "ﾌﾞﾚｰｷｼｭｰ", 6900, "02", "", false},
    {"VN025", "13700", "", "ﾌﾞﾚｰｷﾎｰｽ", 2300, "02", "", false},
    {"VN026", "138A0", "", "ﾏｽﾀｼﾘﾝﾀﾞ", 21500, "02", "", false},
    {"VN034", "13900", "", "ﾊﾟﾜｰｽﾃｱﾘﾝｸﾞﾍﾞﾙﾄ", 1900, "03", "", false},
    {"VN121", "14000", "", "ｴｱｺﾝﾌｨﾙﾀ", 3300, "12", "", false},
    {"VN122", "14100", "", "ｺﾝﾃﾞﾝｻ", 36000, "12", "", false},
    {"VN123", "14200", "", "ｺﾝﾌﾟﾚｯｻ", 89000, "12", "VN123-14201", true},
    {"VN123", "14201", "", "ｺﾝﾌﾟﾚｯｻ", 92000, "12", "", false},
    {"VN064", "14400", "", "ﾎｰﾝ", 2700, "06", "", false},
    {"VN065", "14500", "", "ﾌｭｰｽﾞ 15A", 150, "06", "", false},
    {"VN066", "14600", "", "ﾘﾚｰ", 1450, "06", "", false},
    {"VN052", "14700", "", "ｳｲﾝﾄﾞｳｫｯｼｬﾓｰﾀ", 7600, "05", "", false},
    {"VN074", "14800", "C0", "ﾄﾞｱﾊﾝﾄﾞﾙ", 4800, "07", "", false},
    {"VN075", "14900", "", "ﾄﾞｱﾛｯｸ ASSY", 13200, "07", "", false},
    {"VN076", "15000", "", "ｳｪｻﾞｰｽﾄﾘｯﾌﾟ", 5100, "07", "", false},
    {"VN131", "151A0", "0C00", "ﾌﾛｱﾏｯﾄ", 19800, "13", "", false},
    {"VN132", "152B0", "", "ﾎｲｰﾙｷｬｯﾌﾟ", 3900, "13", "", false},
    {"VN133", "15300", "", "ｸﾘｯﾌﾟ", 60, "13", "", false},
    {"VN134", "15400", "", "ﾅｯﾄ", 90, "13", "", false},
};

// The count of six is written out again as "i % 6" in sampleParts, so a longer or shorter list
// needs that changed with it.
const char* const makers[] = {"MKR-A", "MKR-B", "MKR-C", "MKR-D", "MKR-E", "MKR-F"};

}  // namespace

// The lambda runs once, at the first call, and C++ makes threads that arrive meanwhile wait for
// it. Tests hold references into the vector, so it must stay unchanged after that.
const std::vector<SamplePart>& sampleParts()
{
    static const std::vector<SamplePart> parts = [] {
        std::vector<SamplePart> v;
        // Position in the table from 0, counted for discontinued rows too; the derived fields
        // below hang on it.
        int i = 0;
        for (const Line& l : lines) {
            SamplePart p;
            p.h1 = l.h1;
            p.h2 = l.h2;
            p.h3 = l.h3;
            p.name = l.name;
            p.listPrice = l.price;
            p.category = l.category;
            p.maker = makers[i % 6];
            char loc[16];
            // Eight characters with the two blanks at the end, the width of the location field in
            // the stock reply. The letter runs with the maker, since both use i % 6. Position 20
            // gives "C01-03  ".
            std::snprintf(loc, sizeof loc, "%c%02d-%02d  ", 'A' + i % 6, i % 20 + 1, i % 9 + 1);
            p.location = loc;
            p.substitute = l.substitute;
            p.discontinued = l.discontinued;
            // 0 to 199, and 0 for a discontinued part. Position 3 gives 111, position 6 gives 222
            // % 200 = 22.
            p.hqStock = l.discontinued ? 0 : (i * 37) % 200;
            // 0 to 49, and unlike the stock it is kept for a discontinued part: position 1 has 11
            // coming in.
            p.hqIncoming = (i * 11) % 50;
            for (int b = 0; b < 24; ++b) {
                // Runs from -5 to 17. Taking 5 off makes some branches come out at zero or below,
                // so that the sample has shortages to show.
                const int s = (i * 7 + b * 13) % 23 - 5;
                // Below zero becomes 0, so stock is never negative. Position 3 in branch 01 (b =
                // 0) has 21 % 23 - 5 = 16; position 0 there has -5, so 0.
                p.stock[b] = l.discontinued || s < 0 ? 0 : s;
            }
            v.push_back(p);
            ++i;
        }
        return v;
    }();
    return parts;
}

namespace {

// The text cut or filled with blanks to the width.
std::string fixed(const std::string& text, std::size_t width)
{
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

}  // namespace

// Gives a 20-byte head with the job, then 20 bytes an item: "1", segments of 5, 5 and 4, and a
// quantity of 5. Count 2 gives 60 bytes. When fewer parts are still sold than asked for, the line
// just ends earlier.
std::string sampleHandOver(const std::string& job, int count)
{
    std::string line = fixed(job, 20);
    int n = 0;
    for (const SamplePart& p : sampleParts()) {
        // Tested before the part is taken, so a count of 0 gives the head alone.
        if (n == count) break;
        // Skipped before n goes up, so the quantities run 1, 2, 3 without a gap.
        if (p.discontinued) continue;
        ++n;
        char quantity[16];
        // The quantity is the item's own number, which makes each item easy to tell apart: the
        // second one carries 00002.
        std::snprintf(quantity, sizeof quantity, "%05d", n);
        line += "1" + fixed(p.h1, 5) + fixed(p.h2, 5) + fixed(p.h3, 4) + quantity;
    }
    return line;
}

}  // namespace simhost
