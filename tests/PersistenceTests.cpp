// The progress record, the save document's text forms and the save cipher,
// without files.
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/PlayerDataVO.h"
#include "persistence/Base64.h"
#include "persistence/SaveDocument.h"
#include "persistence/SaveDocumentUtils.h"
#include "persistence/SimpleAES.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {

// Shared by the cipher tests below. The test with another pass phrase or salt uses literals that
// differ from these in the last character alone, so a new value here needs new literals there. The
// salt must keep at least eight characters, because seven are refused as an argument error.
const std::string PASS = "3519*208";
const std::string SALT = "t3951187qxR2w8";

// Counting the set marks lets a test show that a call set nothing beyond the marks it names, which
// looking up single indices can't prove.
int CountMarks(const General& general) {
    int n = 0;
    for (bool mark : general.firstTimeFlowEncounterMark) n += mark ? 1 : 0;
    return n;
}

} // namespace

// --- The progress record ---------------------------------------------------

TEST(ProgressRecordTest, FreshRecordHasTheConstructionValues) {
    PlayerDataVO data;
    EXPECT_TRUE(data.general.isFirstTime);
    EXPECT_EQ(data.general.lastSavingPoint, 0);
    EXPECT_EQ(data.general.totalGameTimePlayed, 0.0f);
    EXPECT_EQ(data.general.musicVolume, 1.0f);
    EXPECT_EQ(data.general.soundsVolume, 1.0f);
    EXPECT_TRUE(data.general.soundsEnabled);
    // 75 screens of 40 ids each make the 3000 marks; the last one, screen 74 with id 39, sits at
    // 74 * 40 + 39 = 2999.
    ASSERT_EQ(data.general.firstTimeFlowEncounterMark.size(), 3000u);
    EXPECT_EQ(CountMarks(data.general), 0);
}

TEST(ProgressRecordTest, ABNumberIsDrawnFromOneToFour) {
    // The fixed seed gives eng::Random the same sequence in every run. Comparing the whole set
    // then checks both directions: each of the four numbers turns up within 400 records, and no
    // number outside them does.
    eng::Random::Seed(1234);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) seen.insert(General().ABNumber);
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST(ProgressRecordTest, MilestoneIsFirstTimeOncePerScreenAndId) {
    PlayerDataVO data;
    // The first call for a pair sets its mark and returns true; a repeat finds the mark set and
    // returns false. Id 5 counts separately for each screen: screen 1 uses index 45, screen 2 uses
    // index 85.
    EXPECT_TRUE(data.MarkFlowWithCheck(1, 5));
    EXPECT_FALSE(data.MarkFlowWithCheck(1, 5));
    EXPECT_TRUE(data.MarkFlowWithCheck(2, 5));
    EXPECT_FALSE(data.MarkFlowWithCheck(2, 5));
    EXPECT_TRUE(data.MarkFlowWithCheck(0, 0));
    EXPECT_TRUE(data.MarkFlowWithCheck(74, 39));
    EXPECT_TRUE(data.general.firstTimeFlowEncounterMark[1 * 40 + 5]);
    EXPECT_TRUE(data.general.firstTimeFlowEncounterMark[74 * 40 + 39]);
    // Six calls leave four marks, since the two repeats add none.
    EXPECT_EQ(CountMarks(data.general), 4);
}

TEST(ProgressRecordTest, IllegalMilestonesAreRefusedWithAWarning) {
    // Each row lies one step outside screens 0 to 74 or ids 0 to 39. Both parts need their own
    // check: screen 0 with id 40 gives index 40, which is inside the array but belongs to screen
    // 1, id 0.
    struct Row {
        int screen, id;
        const char* warning;
    };
    const Row rows[] = {
        {75, 0, "eventId 0 for screen 75 is not legal"},
        {0, 40, "eventId 40 for screen 0 is not legal"},
        {-1, 0, "eventId 0 for screen -1 is not legal"},
        {0, -1, "eventId -1 for screen 0 is not legal"},
    };
    for (const Row& row : rows) {
        PlayerDataVO data;
        // The capture has to exist before the call so that the warning lands in it. A new record
        // and a new capture for each row keep one row's result from satisfying the next.
        eng::LogCapture log;
        EXPECT_FALSE(data.MarkFlowWithCheck(row.screen, row.id)) << row.warning;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, row.warning)) << row.warning;
        EXPECT_EQ(CountMarks(data.general), 0) << row.warning;
    }
}

TEST(ProgressRecordTest, SavingPointSplitsIntoPageAndSection) {
    struct Row {
        int point, page, section;
    };
    // A saving point is page * 10 + section, so 23 splits into page 2 and section 3, and 20 into
    // page 2 and section 0. Sections therefore run from 0 to 9.
    for (Row row : {Row{23, 2, 3}, Row{0, 0, 0}, Row{20, 2, 0}, Row{11, 1, 1}, Row{49, 4, 9}}) {
        General general;
        general.lastSavingPoint = row.point;
        EXPECT_EQ(general.GetLastSavedPageIndex(), row.page) << row.point;
        EXPECT_EQ(general.GetLastSavedPageSectionIndex(), row.section) << row.point;
    }
}

TEST(ProgressRecordTest, SettingTheSavedPageOverwritesEvenAnOlderPoint) {
    General general;
    general.SetLastSavedPage(3, 4);
    EXPECT_EQ(general.lastSavingPoint, 34);
    // The call stores its point without comparing it to the present one: 34 gives way to 1 * 10 +
    // 0 = 10.
    general.SetLastSavedPageIfNewer(1, 0);
    EXPECT_EQ(general.lastSavingPoint, 10);
    general.SetLastSavedPage(0, 0);
    EXPECT_EQ(general.lastSavingPoint, 0);
}

// --- Value readers --------------------------------------------------------

namespace {

// An element holding `text`, or none when text is null.
struct Element {
    // The document owns the tree and the node is only a handle into it, so an Element must stay
    // alive for as long as its node is read.
    pugi::xml_document document;
    pugi::xml_node node;
    explicit Element(const char* text) {
        // Returning here leaves the node as pugixml's null handle, which is how the tests stand
        // for an element missing from the save.
        if (!text) return;
        node = document.append_child("e");
        // An empty text leaves the element present but without a text child. The readers treat
        // that differently from a missing element: it reads as false or zero, not as the default.
        if (*text) node.text().set(text);
    }
};

// Runs one reader on a throwaway element. Callers pass a default that differs from the expected
// result where they can, so that a value taken from the text can be told from a default that
// slipped through.
template <class T, class Reader>
T Read(Reader reader, const char* text, T defValue) {
    Element element(text);
    T out{};
    reader(element.node, out, defValue);
    return out;
}

} // namespace

TEST(SaveValueReaderTest, BoolReaderFollowsTheTextRules) {
    // Only a missing element yields the default. Text counts as true when it spells "true" in any
    // mix of cases once outer white space is dropped; other text, "1" and "yes" included, is
    // false. Each row with text has a default opposite to its expected value, so falling back to
    // the default would fail it.
    struct Row {
        const char* text;
        bool defValue, expected;
    };
    const Row rows[] = {
        {nullptr, true, true},  {nullptr, false, false}, {"True", false, true},
        {"False", true, false}, {"TRUE", false, true},   {"  false\t\n", true, false},
        {"tRuE", false, true},  {"yes", true, false},    {"1", true, false},
        {"", true, false},      {"True!", true, false},  {"Tru e", true, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Read(SaveDocumentUtils::setBoolValue, row.text, row.defValue), row.expected)
            << (row.text ? row.text : "(missing)");
}

TEST(SaveValueReaderTest, IntegerReadersAcceptSignedDigitsWithinRange) {
    struct Row {
        const char* text;
        // The expected values are held in 64 bits because one row serves three result types. The
        // text 2147483648 is one above the int maximum: it reads as zero for int but as itself for
        // the other two.
        std::optional<int64_t> asInt, asUint, asLong; // nullopt: reads as zero
    };
    const Row rows[] = {
        {"21", 21, 21, 21},
        {" -5 ", -5, std::nullopt, -5},
        {"+5", 5, 5, 5},
        {"-0", 0, 0, 0},
        {"007", 7, 7, 7},
        {"2147483647", 2147483647, 2147483647, 2147483647},
        {"2147483648", std::nullopt, 2147483648, 2147483648},
        {"-2147483648", -2147483648LL, std::nullopt, -2147483648LL},
        {"-2147483649", std::nullopt, std::nullopt, -2147483649LL},
        {"4294967295", std::nullopt, 4294967295, 4294967295},
        {"4294967296", std::nullopt, std::nullopt, 4294967296},
        {"9223372036854775807", std::nullopt, std::nullopt, INT64_MAX},
        {"-9223372036854775808", std::nullopt, std::nullopt, INT64_MIN},
        {"9223372036854775808", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt, std::nullopt},
        {"- 1", std::nullopt, std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"1,000", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        // The default is 7 while unreadable or out-of-range text must give 0, which proves that
        // bad text is neither clamped to the type's limit nor replaced by the default.
        EXPECT_EQ(Read(SaveDocumentUtils::setIntlValue, row.text, 7), row.asInt.value_or(0))
            << row.text;
        EXPECT_EQ(Read(SaveDocumentUtils::setUintlValue, row.text, 7u), row.asUint.value_or(0))
            << row.text;
        EXPECT_EQ(Read(SaveDocumentUtils::setLonglValue, row.text, int64_t{7}),
                  row.asLong.value_or(0))
            << row.text;
    }
    // The default is used in just this case, where the element is missing.
    EXPECT_EQ(Read(SaveDocumentUtils::setIntlValue, nullptr, 7), 7);
    EXPECT_EQ(Read(SaveDocumentUtils::setUintlValue, nullptr, 7u), 7u);
    EXPECT_EQ(Read(SaveDocumentUtils::setLonglValue, nullptr, int64_t{7}), 7);
}

TEST(SaveValueReaderTest, FloatReaderAcceptsDecimalAndExponentForms) {
    // Commas are skipped between digits ahead of the decimal point, without checking for groups of
    // three, so "12,5" reads as 125. A comma at either end, doubled, or after the point makes the
    // whole text read as 0. A value beyond float's range, such as 1e39, also gives 0 instead of
    // infinity. The default of 9 remains only for the missing element.
    struct Row {
        const char* text;
        float expected;
    };
    const Row rows[] = {
        {nullptr, 9.0f},
        {"123.45", 123.45f},
        {"1E3", 1000.0f},
        {"1e+3", 1000.0f},
        {"-2.5e-3", -0.0025f},
        {" 7 ", 7.0f},
        {"+7", 7.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1,234.5", 1234.5f},
        {"1,234,567", 1234567.0f},
        {"1.234568E+07", 12345680.0f},
        {"1e-50", 0.0f},
        {"abc", 0.0f},
        {"1.2.3", 0.0f},
        {"NaN", 0.0f},
        {"nan", 0.0f},
        {"Infinity", 0.0f},
        {"inf", 0.0f},
        {"1e39", 0.0f},
        {"-1e39", 0.0f},
        {"1,,2", 0.0f},
        {",5", 0.0f},
        {"5,", 0.0f},
        {"1.5,0", 0.0f},
        {"1e", 0.0f},
        {"1e+", 0.0f},
        {"e5", 0.0f},
        {".", 0.0f},
        {"", 0.0f},
        {"0x10", 0.0f},
        {"12,5", 125.0f},
        {"1 000", 0.0f},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Read(SaveDocumentUtils::setFloatValue, row.text, 9.0f), row.expected)
            << (row.text ? row.text : "(missing)");
}

TEST(SaveValueReaderTest, ElementTextIsAllTheTextBelowIt) {
    pugi::xml_document document;
    // The pieces "Tr", "u" from the CDATA section and "e" from the nested element join into
    // "True". A reader that took just the first text child would see "Tr" and give false.
    ASSERT_TRUE(document.load_string("<e>Tr<![CDATA[u]]><i>e</i></e>"));
    bool value = false;
    SaveDocumentUtils::setBoolValue(document.child("e"), value, false);
    EXPECT_TRUE(value);
}

TEST(SaveValueReaderTest, FloatTextHasAtMostSevenSignificantDigits) {
    // Seven significant digits are kept and trailing zeros dropped, so 12345678 rounds to
    // 1.234568E+07. The plain form covers 1234567 and 0.0001; from 1e7 upward and at 0.00001 the
    // exponent form takes over, with a sign and at least two exponent digits.
    struct Row {
        float value;
        const char* text;
    };
    const Row rows[] = {
        {123.45f, "123.45"},
        {0.0f, "0"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.0f / 3.0f, "0.3333333"},
        {3.4028235e38f, "3.402823E+38"},
    };
    for (const Row& row : rows) EXPECT_EQ(SaveDocumentUtils::FloatText(row.value), row.text);
}

TEST(SaveValueReaderTest, FloatTextReadsBackToTheSameText) {
    // A played time goes through many save and load cycles: the text must settle at once.
    eng::Random::Seed(99);
    for (int i = 0; i < 5000; ++i) {
        // Scaling by a random power of ten spreads the values over many magnitudes, so both the
        // plain and the exponent form get exercised.
        float value = eng::Random::Range(0.0f, 1.0f) * std::pow(10.0f, eng::Random::Range(-8, 12));
        std::string text = SaveDocumentUtils::FloatText(value);
        std::optional<float> back = SaveDocumentUtils::ParseFloat(text);
        // This must be an ASSERT, because the lines after it dereference the optional.
        ASSERT_TRUE(back.has_value()) << text;
        // The texts are compared, not the floats: the first pass may round the number, as 12345678
        // becomes 12345680, but its text must already be final.
        EXPECT_EQ(SaveDocumentUtils::FloatText(*back), text);
        // Rounding to seven digits moves a value by at most about 5e-7 of its size, and storing it
        // as a float again adds far less, so 1e-6 leaves room. The bound is inclusive so that a
        // value of 0, with a bound of 0, can pass.
        EXPECT_LE(std::fabs(*back - value), std::fabs(value) * 1e-6f) << text;
    }
}

TEST(SaveValueReaderTest, NumbersIgnoreTheUsersLocale) {
    // Under this locale a default stream would print 1234.5 as "1.234,5" and 12345 as "12.345".
    // The grouping string holds a character of value 3, not the digit, meaning groups of three.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The locale object takes ownership of the facet, so nothing here deletes it. The former
    // global locale is kept to be put back.
    std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    General general;
    general.totalGameTimePlayed = 1234.5f;
    general.lastSavingPoint = 12345;
    std::string document = WriteSaveDocument(general);
    General back;
    ReadSaveDocument(document, back);
    // The global locale belongs to the whole process, so it is restored as soon as writing and
    // reading are done; later tests would otherwise run with comma decimals.
    std::locale::global(previous);
    EXPECT_NE(document.find("<totalGameTimePlayed>1234.5</totalGameTimePlayed>"),
              std::string::npos);
    EXPECT_NE(document.find("<lastSavingPoint>12345</lastSavingPoint>"), std::string::npos);
    EXPECT_EQ(back.totalGameTimePlayed, 1234.5f);
    EXPECT_EQ(back.lastSavingPoint, 12345);
}

TEST(SaveValueReaderTest, BoolArraysBecomeDigitTextsAndBack) {
    EXPECT_EQ(SaveDocumentUtils::boolArrayIntoString({true, false, true}), "101");
    EXPECT_EQ(SaveDocumentUtils::boolArrayIntoString({}), "");
    // Only '1' becomes true; another character, like the x here, becomes false and still takes up
    // a place.
    EXPECT_EQ(SaveDocumentUtils::stringIntoBoolArray("1x1"),
              (std::vector<bool>{true, false, true}));
    EXPECT_EQ(SaveDocumentUtils::stringIntoBoolArray(""), std::vector<bool>{});
    PlayerDataVO data;
    // The first and last marks are set so that a shift or a lost end in the text would show up in
    // the comparison.
    data.MarkFlowWithCheck(0, 0);
    data.MarkFlowWithCheck(74, 39);
    std::string text =
        SaveDocumentUtils::boolArrayIntoString(data.general.firstTimeFlowEncounterMark);
    ASSERT_EQ(text.size(), 3000u);
    EXPECT_EQ(SaveDocumentUtils::stringIntoBoolArray(text),
              data.general.firstTimeFlowEncounterMark);
}

// --- The save document --------------------------------------------------------

TEST(SaveDocumentTest, RecordIsWrittenAsOneLineOfMarkup) {
    General general;
    general.isFirstTime = false;
    general.lastSavingPoint = 21;
    general.totalGameTimePlayed = 123.45f;
    // The whole text is compared, so the order of elements, the capitalised False and the absence
    // of white space are all fixed. A new saved field or a new version number has to be entered
    // here too.
    EXPECT_EQ(WriteSaveDocument(general),
              "<root><general><dbVersion>1</dbVersion><isFirstTime>False</isFirstTime>"
              "<lastSavingPoint>21</lastSavingPoint><totalGameTimePlayed>123.45"
              "</totalGameTimePlayed></general></root>");
    general.isFirstTime = true;
    general.lastSavingPoint = -3;
    EXPECT_NE(
        WriteSaveDocument(general).find("<isFirstTime>True</isFirstTime><lastSavingPoint>-3<"),
        std::string::npos);
}

TEST(SaveDocumentTest, OnlyTheSavedFieldsComeBack) {
    General written;
    written.isFirstTime = false;
    written.lastSavingPoint = 21;
    written.totalGameTimePlayed = 123.45f;
    // These three fields get values unlike those of a new record, so the checks below would notice
    // if the document carried them. It doesn't, and the record read into keeps its construction
    // values.
    written.musicVolume = 0.25f;
    written.soundsEnabled = false;
    written.firstTimeFlowEncounterMark[7] = true;

    General read;
    ReadSaveDocument(WriteSaveDocument(written), read);
    EXPECT_FALSE(read.isFirstTime);
    EXPECT_EQ(read.lastSavingPoint, 21);
    EXPECT_EQ(read.totalGameTimePlayed, 123.45f);
    EXPECT_EQ(read.musicVolume, 1.0f);
    EXPECT_TRUE(read.soundsEnabled);
    EXPECT_EQ(CountMarks(read), 0);
}

TEST(SaveDocumentTest, DocumentsReadByTheValueRules) {
    // An absent element leaves the record's present value alone, while one that is there but
    // unreadable or empty sets zero or false. Of two equal names the first wins, giving 11 and not
    // 22. Character references are resolved before the number is read: &#x32; is '2' and &#51; is
    // '3', making 23.
    struct Row {
        const char* name;
        const char* document;
        bool isFirstTime;
        int lastSavingPoint;
        float totalGameTimePlayed;
    };
    // The record starts each row at isFirstTime true, point 33, time 5.
    const Row rows[] = {
        {"yes is not a bool", "<root><general><isFirstTime>yes</isFirstTime></general></root>",
         false, 33, 5.0f},
        {"capitals", "<root><general><isFirstTime>TRUE</isFirstTime></general></root>", true, 33,
         5.0f},
        {"letters as a point",
         "<root><general><lastSavingPoint>abc</lastSavingPoint></general></root>", true, 0, 5.0f},
        {"exponent form",
         "<root><general><totalGameTimePlayed>1E3</totalGameTimePlayed></general></root>", true, 33,
         1000.0f},
        {"nothing in general", "<root><general/></root>", true, 33, 5.0f},
        {"junk version",
         "<root><general><dbVersion>x</dbVersion><lastSavingPoint>12</lastSavingPoint>"
         "</general></root>",
         true, 12, 5.0f},
        {"other order, extra elements, declaration and layout",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- saved -->\n<root>\n  <general>\n"
         "    <extra a=\"1\">zzz</extra>\n    <totalGameTimePlayed> 2.5 </totalGameTimePlayed>\n"
         "    <lastSavingPoint>\n41\n</lastSavingPoint>\n    <isFirstTime>False</isFirstTime>\n"
         "  </general>\n</root>\n",
         false, 41, 2.5f},
        {"first of twins counts",
         "<root><general><lastSavingPoint>11</lastSavingPoint><lastSavingPoint>22</lastSavingPoint>"
         "</general></root>",
         true, 11, 5.0f},
        {"names are case-sensitive",
         "<root><general><LastSavingPoint>11</LastSavingPoint></general></root>", true, 33, 5.0f},
        {"escaped text",
         "<root><general><lastSavingPoint>&#x32;&#51;</lastSavingPoint></general></root>", true, 23,
         5.0f},
        {"empty element",
         "<root><general><totalGameTimePlayed></totalGameTimePlayed></general></root>", true, 33,
         0.0f},
    };
    for (const Row& row : rows) {
        General general;
        // Point 33 and time 5 differ from the construction values of zero, so a field left
        // untouched can be told from one that was reset or read as zero.
        general.lastSavingPoint = 33;
        general.totalGameTimePlayed = 5.0f;
        ReadSaveDocument(row.document, general);
        EXPECT_EQ(general.isFirstTime, row.isFirstTime) << row.name;
        EXPECT_EQ(general.lastSavingPoint, row.lastSavingPoint) << row.name;
        EXPECT_EQ(general.totalGameTimePlayed, row.totalGameTimePlayed) << row.name;
    }
}

TEST(SaveDocumentTest, TextsThatAreNoSaveDocumentFailAndChangeNothing) {
    struct Row {
        const char* name;
        // A std::string and not a char pointer, because the NUL row needs its explicit length of
        // 65; a pointer would end the text at the NUL and the row would test something else.
        std::string document;
        const char* message;
    };
    const Row rows[] = {
        {"empty", "", "not XML"},
        {"plain words", "hello", "not XML"},
        {"unclosed", "<root><general><isFirstTime>False</isFirstTime></general>", "not XML"},
        {"mismatched", "<root><general></root></general>", "not XML"},
        {"no root", "<save><general><isFirstTime>False</isFirstTime></general></save>",
         "is not \"root\""},
        {"general as the document", "<general><isFirstTime>False</isFirstTime></general>",
         "is not \"root\""},
        {"no general", "<root><isFirstTime>False</isFirstTime></root>", "no \"general\""},
        {"general too deep",
         "<root><x><general><isFirstTime>False</isFirstTime></general></x></root>",
         "no \"general\""},
        {"General in capitals", "<root><General><isFirstTime>False</isFirstTime></General></root>",
         "no \"general\""},
        {"two roots", "<root><general><isFirstTime>False</isFirstTime></general></root><root/>",
         "more than one root"},
        {"NUL inside",
         std::string("<root><general><isFirstTime>False\0</isFirstTime></general></root>", 65),
         "NUL"},
    };
    for (const Row& row : rows) {
        General general;
        general.lastSavingPoint = 33;
        try {
            ReadSaveDocument(row.document, general);
            // Reached only if the call returned normally. ADD_FAILURE records the failure without
            // throwing, so the remaining rows still run.
            ADD_FAILURE() << row.name << ": no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos)
                << row.name << ": " << e.what();
        }
        // Most of the documents say False for this field, so a reader that stored values before it
        // finished checking the structure would be caught here.
        EXPECT_TRUE(general.isFirstTime) << row.name;
        EXPECT_EQ(general.lastSavingPoint, 33) << row.name;
    }
}

// --- The save cipher --------------------------------------------------------

TEST(SaveCipherTest, SameTextEnciphersDifferentlyEachTime) {
    std::string document = "<root><general><dbVersion>1</dbVersion></general></root>";
    // The results can differ because each call uses a new initialization vector. That vector
    // travels inside the text, which is why both decipher with nothing but the pass phrase and
    // salt.
    std::string first = SimpleAES::EncryptStringAES(document, PASS, SALT);
    std::string second = SimpleAES::EncryptStringAES(document, PASS, SALT);
    EXPECT_NE(first, second);
    EXPECT_EQ(SimpleAES::DecryptStringAES(first, PASS, SALT), document);
    EXPECT_EQ(SimpleAES::DecryptStringAES(second, PASS, SALT), document);
}

TEST(SaveCipherTest, EncipheredFormIsLengthVectorAndWholeBlocks) {
    // The lengths sit around the 16-byte block: 15 characters pad to 16 bytes, 16 and 17 both to
    // 32, and 200 to 208. With the 4-byte length and the 16-byte vector in front, 16 characters
    // come to 52 bytes in all.
    for (size_t length : {1u, 15u, 16u, 17u, 200u}) {
        std::string text = SimpleAES::EncryptStringAES(std::string(length, 'x'), PASS, SALT);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                         "0123456789+/="),
                  std::string::npos);
        std::optional<std::vector<unsigned char>> bytes = Base64Decode(text);
        ASSERT_TRUE(bytes.has_value());
        // Guards the four-byte slice taken next. Those bytes hold the vector's length, 16, with
        // the lowest byte first.
        ASSERT_GE(bytes->size(), 4u);
        EXPECT_EQ((std::vector<unsigned char>(bytes->begin(), bytes->begin() + 4)),
                  (std::vector<unsigned char>{16, 0, 0, 0}));
        // PKCS#7 always adds padding: a whole extra block when the text fills its last one.
        EXPECT_EQ(bytes->size(), 4 + 16 + (length / 16 + 1) * 16) << length;
    }
}

TEST(SaveCipherTest, UnicodeTextAndALeadingByteOrderMark) {
    // A hex escape swallows every hex digit after it, so each run of escapes must be followed by
    // something else, here a space or '<'. The byte order mark further down is a literal of its
    // own for the same reason.
    std::string text = "<root>Adrian \xE2\x98\x95 caf\xC3\xA9</root>";
    EXPECT_EQ(
        SimpleAES::DecryptStringAES(SimpleAES::EncryptStringAES(text, PASS, SALT), PASS, SALT),
        text);
    // The mark put in front is gone after the round trip: the result equals the text without it.
    EXPECT_EQ(SimpleAES::DecryptStringAES(
                  SimpleAES::EncryptStringAES("\xEF\xBB\xBF" + text, PASS, SALT), PASS, SALT),
              text);
}

TEST(SaveCipherTest, LineBreaksInsideTheBase64AreSkipped) {
    std::string text = SimpleAES::EncryptStringAES("<root/>", PASS, SALT);
    // The cuts fall after 5 and 12 characters, which is always inside the text: even this short
    // document yields 36 bytes, or 48 Base64 characters. The second break includes a space, so
    // that must be skipped as well.
    std::string broken = text.substr(0, 5) + "\r\n" + text.substr(5, 7) + "\n " + text.substr(12);
    EXPECT_EQ(SimpleAES::DecryptStringAES(broken, PASS, SALT), "<root/>");
}

TEST(SaveCipherTest, EmptyArgumentsAndShortSaltAreArgumentErrors) {
    // The last member is the argument name the message must contain. "AAAA" is valid Base64 but
    // decodes to three bytes, too few for the length prefix, so these rows also demand that the
    // arguments are checked before the content. Otherwise the error would not be about the
    // argument named.
    struct Row {
        bool encipher;
        std::string text, secret, salt;
        const char* named;
    };
    const Row rows[] = {
        {true, "", PASS, SALT, "plainText"},   {true, "x", "", SALT, "sharedSecret"},
        {false, "", PASS, SALT, "cipherText"}, {false, "AAAA", "", SALT, "sharedSecret"},
        {true, "x", PASS, "1234567", "salt"},  {false, "AAAA", PASS, "1234567", "salt"},
    };
    for (const Row& row : rows) {
        try {
            if (row.encipher)
                SimpleAES::EncryptStringAES(row.text, row.secret, row.salt);
            else
                SimpleAES::DecryptStringAES(row.text, row.secret, row.salt);
            ADD_FAILURE() << row.named << ": no failure";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(row.named), std::string::npos) << e.what();
        }
    }
    // Eight characters is the shortest salt accepted, the other side of the limit from the
    // seven-character rows above.
    EXPECT_NO_THROW(SimpleAES::EncryptStringAES("x", PASS, "12345678"));
}

TEST(SaveCipherTest, OtherPassPhraseOrSaltDoesNotDecipher) {
    std::string text = SimpleAES::EncryptStringAES("<root><general/></root>", PASS, SALT);
    EXPECT_THROW(SimpleAES::DecryptStringAES(text, "3519*209", SALT), std::runtime_error);
    EXPECT_THROW(SimpleAES::DecryptStringAES(text, PASS, "t3951187qxR2w9"), std::runtime_error);
}

TEST(SaveCipherTest, ByteArrayIsReadFromTheFrontOfTheStream) {
    const std::vector<unsigned char> bytes = {3, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'};
    // ReadByteArray moves the span itself forward past what it has read, so calls can follow one
    // another on a stream. Of 9 bytes it takes 4 for the length and 3 for the data, leaving 2. The
    // span owns nothing; the vector has to outlive it.
    std::span<const unsigned char> stream(bytes);
    EXPECT_EQ(SimpleAES::ReadByteArray(stream), (std::vector<unsigned char>{'a', 'b', 'c'}));
    EXPECT_EQ(stream.size(), 2u);

    // A length of zero is a valid, empty array and not an error, even with no bytes after it.
    const std::vector<unsigned char> empty = {0, 0, 0, 0};
    std::span<const unsigned char> emptyStream(empty);
    EXPECT_TRUE(SimpleAES::ReadByteArray(emptyStream).empty());
}
