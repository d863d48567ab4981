// The save file in a data folder: loading, saving, damaged files, the cipher
// settings, `adrian save show` and the decoding tool.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "TempFolders.h"
#include "app/SaveShowCommand.h"
#include "core/PlayerDataVO.h"
#include "persistence/Base64.h"
#include "persistence/LocalStorage.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveCipherSettings.h"
#include "persistence/SaveDocument.h"
#include "persistence/SimpleAES.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

// These literals repeat the program's default cipher settings instead of asking SaveCipherSettings
// for them. If the program's defaults change, existing save files stop loading, and the test that
// deciphers a default save with these two fails.
const std::string DEFAULT_PASS = "3519*208";
const std::string DEFAULT_SALT = "t3951187qxR2w8";
// Ends at the opening parenthesis because the reason follows it; HasLine looks for the reason only
// behind this prefix.
const char* const LOAD_WARNING = "Error loading data, using default data (";

// Gives the Base64 text without a line break; callers add one where the file should look like a
// real save.
std::string Encipher(const std::string& text, const std::string& pass = DEFAULT_PASS,
                     const std::string& salt = DEFAULT_SALT) {
    return SimpleAES::EncryptStringAES(text, pass, salt);
}

std::string Bytes64(const std::vector<unsigned char>& bytes) { return Base64Encode(bytes); }

// Length prefix, then `count` bytes of filler.
std::vector<unsigned char> Prefixed(std::vector<unsigned char> prefix, size_t count) {
    // The filler comes on top of the prefix: {16, 0, 0, 0} with a count of 10 gives 14 bytes that
    // promise 16 and deliver 10.
    prefix.resize(prefix.size() + count, 0x5A);
    return prefix;
}

// Each value set here differs from what ExpectDefaults checks, so a load that silently fell back
// to defaults cannot pass for a successful one.
General SampleProgress() {
    General general;
    general.isFirstTime = false;
    general.lastSavingPoint = 21;
    general.totalGameTimePlayed = 123.45f;
    return general;
}

// A line of that level that begins with `start` and gives `reason`.
bool HasLine(const eng::LogCapture& log, eng::LogLevel level, const std::string& start,
             const std::string& reason) {
    // The search for the reason starts after the prefix, so words in the prefix itself do not
    // count. An empty reason matches at that position, which leaves only the level and the prefix
    // to decide.
    for (const eng::LogLine& line : log.Lines())
        if (line.level == level && line.text.starts_with(start) &&
            line.text.find(reason, start.size()) != std::string::npos)
            return true;
    return false;
}

std::string LastLine(const eng::LogCapture& log) {
    // Calling back() on an empty list is undefined, so an empty log gives an empty string. Used to
    // explain failed checks.
    return log.Lines().empty() ? std::string() : log.Lines().back().text;
}

// The text in `what` is added to each failure, since several callers run this in a loop over rows.
void ExpectDefaults(const General& general, const std::string& what) {
    EXPECT_TRUE(general.isFirstTime) << what;
    EXPECT_EQ(general.lastSavingPoint, 0) << what;
    EXPECT_EQ(general.totalGameTimePlayed, 0.0f) << what;
}

// A fresh data folder per test, with the cipher settings taken out of the
// environment so that a developer's own settings do not leak in.
class SaveFolderTest : public ::testing::Test {
protected:
    // The data folder is process-wide state, so each test points it at its own folder before
    // anything loads or saves. The variables' values are copied into strings before unsetenv,
    // which may invalidate the pointer from getenv. Only variables that were set are remembered.
    void SetUp() override {
        mFolder = TempFolder("save");
        eng::DataFolder::SetPath(mFolder);
        for (const std::string& name :
             {SaveCipherSettings::ENV__PASS_PHRASE, SaveCipherSettings::ENV__SALT}) {
            if (const char* value = std::getenv(name.c_str()))
                mSavedEnvironment.emplace_back(name, value);
            ::unsetenv(name.c_str());
        }
    }
    // Both variables are cleared first, because a test may have set one that was not set before,
    // or left early through an ASSERT. Then the remembered ones return, so a variable that was
    // unset at the start is unset again.
    void TearDown() override {
        ::unsetenv(SaveCipherSettings::ENV__PASS_PHRASE.c_str());
        ::unsetenv(SaveCipherSettings::ENV__SALT.c_str());
        for (auto& [name, value] : mSavedEnvironment) ::setenv(name.c_str(), value.c_str(), 1);
    }

    // Spelled out here rather than taken from LocalStorage; DeleteAndExistence checks that both
    // name the same path.
    fs::path SaveFile() const { return mFolder / "cachebash1"; }

    // The ASSERT inside leaves only this helper, not the calling test, which goes on after a
    // failed write.
    void WriteFile(const fs::path& path, const std::string& content) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        ASSERT_TRUE(out.good()) << path;
    }

    // Returns the raw bytes, line breaks included. A file that cannot be opened gives an empty
    // string, so callers that need content must check for it.
    std::string ReadFile(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void WriteSettings(const std::string& json) const {
        WriteFile(mFolder / "settings.json", json);
    }

    // Lists by prefix alone, so it also finds names that the cleanup at loading would leave alone.
    // The iterator throws if the folder is gone, so a test that removes the folder must not call
    // this.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(mFolder)) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("cachebash1.tmp-")) names.push_back(name);
        }
        return names;
    }

    // Loads a fresh record from the folder; counts the loaded events.
    PlayerDataVO Load(int* events = nullptr) const {
        // A new record each time means that whatever a test finds in it came from the file or from
        // the defaults, not from an earlier save. The callback refers to a local counter, so it
        // may run only until LoadProgress returns.
        PlayerDataVO data;
        int count = 0;
        LoadProgress(data, [&count] { ++count; });
        if (events) *events = count;
        return data;
    }

    // Only the general part is filled in. The result is false when the save failed; the reason has
    // to be read from the log.
    bool Save(const General& general) const {
        PlayerDataVO data;
        data.general = general;
        return SaveProgress(data);
    }

    fs::path mFolder;
    // Name and value of the cipher variables that were set when the test began.
    std::vector<std::pair<std::string, std::string>> mSavedEnvironment;
};

} // namespace

// --- Saving and loading ----------------------------------------------------

TEST_F(SaveFolderTest, ProgressSurvivesARestart) {
    eng::LogCapture log;
    General written = SampleProgress();
    // Both settings are moved away from their defaults so that the checks after loading mean
    // something: 1.0 and true come back, which shows that the save does not carry them.
    written.musicVolume = 0.3f;
    written.soundsEnabled = false;
    ASSERT_TRUE(Save(written));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Message, "Saving data"));

    // Drops the lines from saving, so the exact count of three below covers loading alone.
    log.Clear();
    int events = 0;
    PlayerDataVO read = Load(&events);
    EXPECT_FALSE(read.general.isFirstTime);
    EXPECT_EQ(read.general.lastSavingPoint, 21);
    // Exact comparison on purpose: the float must survive being written as text and parsed again
    // without losing a bit.
    EXPECT_EQ(read.general.totalGameTimePlayed, 123.45f);
    EXPECT_EQ(read.general.musicVolume, 1.0f);
    EXPECT_TRUE(read.general.soundsEnabled);
    EXPECT_EQ(events, 1);
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text, "Loading data");
    EXPECT_EQ(log.Lines()[1].text, "Loading player data from file");
    EXPECT_EQ(log.Lines()[2].text, "Data loaded");
}

TEST_F(SaveFolderTest, NoFileMeansDefaultsAndNoEvent) {
    eng::LogCapture log;
    int events = 0;
    PlayerDataVO data = Load(&events);
    ExpectDefaults(data.general, "no file");
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Message, "Data file does not exists"));
    // With an empty text only the level counts, so no warning of any kind may appear.
    EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, ""));
}

TEST_F(SaveFolderTest, EmptyFileIsNoData) {
    // Content made of line breaks alone is treated like a missing file: no event and no warning. A
    // damaged file, by contrast, gives one event and a warning.
    for (const char* content : {"", "\n", "\r\n\r\n"}) {
        WriteFile(SaveFile(), content);
        eng::LogCapture log;
        int events = 0;
        PlayerDataVO data = Load(&events);
        ExpectDefaults(data.general, "empty file");
        EXPECT_EQ(events, 0);
        EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, ""));
    }
}

TEST_F(SaveFolderTest, FileIsOneLineOfBase64OnlyTheOwnerMayRead) {
    // An older file with looser permissions is replaced, not rewritten in place.
    WriteFile(SaveFile(), "old\n");
    fs::permissions(SaveFile(), fs::perms(0644));
    ASSERT_TRUE(Save(SampleProgress()));

    std::string content = ReadFile(SaveFile());
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(content.back(), '\n');
    // Only the last line break is taken off, so a break anywhere else fails the alphabet check
    // that follows.
    std::string text = content.substr(0, content.size() - 1);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    auto bytes = Base64Decode(text);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_GE(bytes->size(), 4u);
    // The vector's length comes first as four bytes, lowest byte first, so 16 is stored as 16, 0,
    // 0, 0.
    EXPECT_EQ((std::vector<unsigned char>(bytes->begin(), bytes->begin() + 4)),
              (std::vector<unsigned char>{16, 0, 0, 0}));
    EXPECT_LT(content.size(), 300u);

    struct stat info {};
    ASSERT_EQ(::stat(SaveFile().c_str(), &info), 0);
    // Truncating and rewriting the old file would have kept its 0644; 0600 shows that a new file
    // took its place.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(SaveFolderTest, LineBreaksInsideTheFileAreIgnored) {
    std::string text = Encipher(WriteSaveDocument(SampleProgress()));
    // A byte order mark goes in front and breaks are put in after characters 10 and 40. The first
    // cut falls inside a Base64 group of four (characters 8 to 11), so the breaks must be removed
    // before decoding, not line by line.
    WriteFile(SaveFile(), "\xEF\xBB\xBF" + text.substr(0, 10) + "\r\n" + text.substr(10, 30) +
                              "\n\n" + text.substr(40) + "\r\n");
    PlayerDataVO data = Load();
    EXPECT_EQ(data.general.lastSavingPoint, 21);
}

TEST_F(SaveFolderTest, InterruptedSaveIsClearedAtStart) {
    ASSERT_TRUE(Save(SampleProgress()));
    WriteFile(mFolder / "cachebash1.tmp-Ab12Cd", "half a sa");
    // Shares the prefix with the leftover above but must stay: the cleanup has to look at more
    // than the prefix, or it would delete files that a user put there.
    WriteFile(mFolder / "cachebash1.tmp-notes.txt", "not one of ours");
    WriteFile(mFolder / "device_id", "0123456789abcdef0123456789abcdef\n");
    // Created after the files are written, so the name found in it below comes from the cleanup
    // during loading.
    eng::LogCapture log;
    PlayerDataVO data = Load();
    EXPECT_EQ(data.general.lastSavingPoint, 21);
    EXPECT_FALSE(fs::exists(mFolder / "cachebash1.tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(mFolder / "cachebash1.tmp-notes.txt"));
    EXPECT_TRUE(fs::exists(mFolder / "device_id"));
    EXPECT_TRUE(log.Contains("cachebash1.tmp-Ab12Cd"));
}

TEST_F(SaveFolderTest, DeleteAndExistence) {
    LocalStorage storage;
    EXPECT_EQ(storage.GetDocumentsFile(), SaveFile());
    EXPECT_FALSE(storage.isFileExists());
    eng::LogCapture log;
    // Deleting when there is no file is allowed and leaves no trace in the log.
    storage.DeletePlayerData();
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_TRUE(Save(SampleProgress()));
    EXPECT_TRUE(storage.isFileExists());
    storage.DeletePlayerData();
    EXPECT_FALSE(storage.isFileExists());
}

// --- Damaged files -----------------------------------------------------------

namespace {

// One way to spoil the save file. Each row runs through both DamagedFileTest tests, each time in a
// new folder.
struct DamagedFile {
    // Also becomes the test's name with other characters turned into underscores, so names must
    // stay distinct after that: "not XML" gives "not_XML".
    const char* name;
    // Puts the damaged file in place.
    std::function<void(const fs::path& file)> make;
    // Part of the reason the warning gives; empty where it depends on chance
    // (a wrong key fails on the padding, the UTF-8 or the XML).
    const char* reason;
};

// Lets GoogleTest print the row's name in its messages instead of the raw bytes of the struct.
void PrintTo(const DamagedFile& row, std::ostream* out) { *out << row.name; }

void Put(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// Takes a function, not a string, so that enciphering happens when a test applies the row and not
// while DAMAGED_FILES is built before main. The line break is added here, so rows give the bare
// text.
std::function<void(const fs::path&)> Content(std::function<std::string()> text) {
    return [text](const fs::path& file) { Put(file, text() + "\n"); };
}

// A real save of the sample progress, as bytes before Base64.
std::vector<unsigned char> SaveBytes() {
    // The optional is read without a check because its input was just produced as Base64. The
    // bytes are the four-byte prefix, the 16-byte vector, then cipher text in blocks of 16.
    return *Base64Decode(Encipher(WriteSaveDocument(SampleProgress())));
}

// The rows go roughly from the outer layer inwards, and each is sound up to the layer it breaks,
// so that the expected reason is reached. Texts with a NUL in them give their length explicitly,
// 13 and 24 bytes, because the literal would otherwise end at the NUL.
const DamagedFile DAMAGED_FILES[] = {
    {"not Base64", Content([] { return std::string("This is not a save file!"); }),
     "not a valid Base-64"},
    {"Base64 of a bad length", Content([] { return std::string("QUJDRAA"); }),
     "not a valid Base-64"},
    {"binary bytes", Content([] { return std::string("\x00\xff\xfe\x01\x80 garbage", 13); }),
     "not a valid Base-64"},
    {"three bytes", Content([] {
         // One byte short of the length prefix itself.
         return Bytes64({16, 0, 0});
     }),
     "Stream did not contain properly formatted byte array"},
    {"negative length", Content([] {
         // Read as a signed number this is -1. The 48 bytes behind it make sure that the sign is
         // at fault and not a lack of data.
         return Bytes64(Prefixed({0xff, 0xff, 0xff, 0xff}, 48));
     }),
     "Stream did not contain properly formatted byte array"},
    {"length beyond the data", Content([] {
         return Bytes64(Prefixed({16, 0, 0, 0}, 10));
     }),
     "Did not read byte array properly"},
    {"largest length", Content([] {
         // The prefix is 2147483647, the largest positive length, with 64 bytes behind it. It must
         // end like the row above, as too little data, not as a bad format.
         return Bytes64(Prefixed({0xff, 0xff, 0xff, 0x7f}, 64));
     }),
     "Did not read byte array properly"},
    {"8-byte vector", Content([] {
         // Eight bytes for the vector and 32 for two whole blocks of cipher text, so the vector's
         // size is the only thing wrong.
         return Bytes64(Prefixed({8, 0, 0, 0}, 8 + 32));
     }),
     "initialisation vector is 8 bytes"},
    {"no cipher text", Content([] {
         // The vector uses up all 16 bytes and leaves no cipher text. Zero is a multiple of 16, so
         // an empty rest has to be refused explicitly.
         return Bytes64(Prefixed({16, 0, 0, 0}, 16));
     }),
     "not a whole number of blocks"},
    {"truncated cipher text", Content([] {
         auto bytes = SaveBytes();
         // Five bytes less leaves 11 in the last block.
         bytes.resize(bytes.size() - 5);
         return Bytes64(bytes);
     }),
     "not a whole number of blocks"},
    // The block before the padding ends in a letter, never in a padding byte.
    {"last block cut off", Content([] {
         auto bytes = SaveBytes();
         // Removing exactly one block keeps the length a multiple of 16, so the data passes the
         // block check and fails only once it is deciphered.
         bytes.resize(bytes.size() - 16);
         return Bytes64(bytes);
     }),
     "Padding is invalid"},
    {"flipped byte in the last block", Content([] {
         auto bytes = SaveBytes();
         // Position size - 20 lies in the block before the last, the next flip in the last byte of
         // all. What they decipher to decides which check fails, hence the empty reason.
         bytes[bytes.size() - 20] ^= 0x40;
         bytes[bytes.size() - 1] ^= 0x40;
         return Bytes64(bytes);
     }),
     ""},
    {"other pass phrase",
     Content([] { return Encipher(WriteSaveDocument(SampleProgress()), "another phrase"); }), ""},
    {"other salt", Content([] {
         // The right pass phrase with a different salt still gives a different key, so the salt
         // matters on its own.
         return Encipher(WriteSaveDocument(SampleProgress()), DEFAULT_PASS, "another salt");
     }),
     ""},
    {"not UTF-8", Content([] { return Encipher("<root><general>\xC0\xAF</general></root>"); }),
     "not UTF-8"},
    {"UTF-8 surrogate", Content([] { return Encipher("<root>\xED\xA0\x80</root>"); }), "not UTF-8"},
    {"not XML", Content([] { return Encipher("isFirstTime=False"); }), "not XML"},
    {"no root", Content([] { return Encipher("<save><general/></save>"); }), "is not \"root\""},
    {"no general",
     Content([] { return Encipher("<root><isFirstTime>False</isFirstTime></root>"); }),
     "no \"general\""},
    {"NUL in the document",
     Content([] { return Encipher(std::string("<root>\0<general/></root>", 24)); }), "NUL"},
    {"deep nesting", Content([] {
         // 36000 bytes of open elements, small enough to pass the size check. The parser must give
         // up with an error instead of running out of stack.
         std::string doc;
         for (int i = 0; i < 12000; ++i) doc += "<a>";
         return Encipher(doc);
     }),
     "not XML"},
    {"multi-megabyte file", Content([] { return std::string(3 * 1024 * 1024, 'A'); }), "too large"},
    {"a folder in its place", [](const fs::path& file) { fs::create_directory(file); },
     "not a regular file"},
    {"a pipe in its place", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); },
     "not a regular file"},
};

} // namespace

class DamagedFileTest : public SaveFolderTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFileTest, LoadsTheDefaultsWithAWarning) {
    const DamagedFile& row = GetParam();
    // For the pipe, an ordinary open for reading would wait for a writer and hang the test, so
    // loading has to find out what kind of file it is without blocking.
    row.make(SaveFile());
    eng::LogCapture log;
    int events = 0;
    PlayerDataVO data = Load(&events);
    ExpectDefaults(data.general, row.name);
    EXPECT_TRUE(HasLine(log, eng::LogLevel::Warning, LOAD_WARNING, row.reason))
        << row.name << ": " << LastLine(log);
    EXPECT_FALSE(log.Contains("Data loaded")) << row.name;
    // Processed, if only to fall back: the listeners hear of it all the same.
    EXPECT_EQ(events, 1) << row.name;
}

TEST_P(DamagedFileTest, NextSaveReplacesIt) {
    GetParam().make(SaveFile());
    // A folder in the file's place stays: FolderInTheFilesPlaceIsNotReplaced.
    if (fs::is_directory(SaveFile())) return;
    // Loading first follows the order of a real start: the failed load must not leave anything
    // behind that stops the next save.
    Load();
    ASSERT_TRUE(Save(SampleProgress()));
    EXPECT_EQ(Load().general.lastSavingPoint, 21);
}

INSTANTIATE_TEST_SUITE_P(SaveFile, DamagedFileTest, ::testing::ValuesIn(DAMAGED_FILES),
                         [](const ::testing::TestParamInfo<DamagedFile>& param) {
                             // GoogleTest does not accept spaces or hyphens in names. The cast
                             // matters because isalnum is undefined for negative char values.
                             std::string name;
                             for (char c : std::string(param.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Values are judged one by one, and a bad one does not spoil its neighbours. A present but
// unreadable value becomes false or zero, while a missing one keeps its default: "maybe" gives
// false, but the last row has no isFirstTime and gives true. "2x1" gives 0, not 2, and
// 99999999999, too large for a 32-bit int, gives 0 instead of being cut to the limit.
TEST_F(SaveFolderTest, JunkValuesLoadAsZeroWithoutAWarning) {
    struct Row {
        const char* document;
        bool isFirstTime;
        int lastSavingPoint;
        float totalGameTimePlayed;
    };
    const Row rows[] = {
        {"<root><general><isFirstTime>maybe</isFirstTime><lastSavingPoint>21</lastSavingPoint>"
         "</general></root>",
         false, 21, 0.0f},
        {"<root><general><isFirstTime>False</isFirstTime><lastSavingPoint>2x1</lastSavingPoint>"
         "<totalGameTimePlayed>12.5</totalGameTimePlayed></general></root>",
         false, 0, 12.5f},
        {"<root><general><lastSavingPoint>99999999999</lastSavingPoint>"
         "<totalGameTimePlayed>NaN</totalGameTimePlayed></general></root>",
         true, 0, 0.0f},
    };
    for (const Row& row : rows) {
        WriteFile(SaveFile(), Encipher(row.document) + "\n");
        eng::LogCapture log;
        PlayerDataVO data = Load();
        EXPECT_EQ(data.general.isFirstTime, row.isFirstTime) << row.document;
        EXPECT_EQ(data.general.lastSavingPoint, row.lastSavingPoint) << row.document;
        EXPECT_EQ(data.general.totalGameTimePlayed, row.totalGameTimePlayed) << row.document;
        EXPECT_TRUE(log.Contains("Data loaded")) << row.document;
        EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "")) << row.document;
    }
}

// --- Failed saves ---------------------------------------------------------

namespace {

// Files may grow to `bytes` only, while it lives.
class FileSizeLimit {
public:
    // Going over the limit raises SIGXFSZ, which would end the process; ignored, it makes the
    // write fail with an error instead. The signal is therefore dealt with before the limit is
    // set. Only the soft limit is lowered, so the destructor can raise it again without
    // privileges. It applies to the whole process, so keep the object's scope small.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &mPrevious);
        mPreviousHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mPrevious;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The reverse order: the limit goes back first, so the signal is never live while the small
    // limit holds.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &mPrevious);
        ::signal(SIGXFSZ, mPreviousHandler);
    }

private:
    rlimit mPrevious{};
    void (*mPreviousHandler)(int);
};

} // namespace

TEST_F(SaveFolderTest, FailedSavesKeepTheOldFileAndLeaveNoTempFile) {
    General newer = SampleProgress();
    // Different from the 21 already on disk, so a save that got through by mistake would show up
    // when loading.
    newer.lastSavingPoint = 35;
    struct Row {
        const char* name;
        // Breaks something, tries to save, and repairs it before returning the result. The repair
        // matters because the row's final Load runs with the same folder and settings.
        std::function<bool()> saveBroken;
        const char* reason;
    };
    // Builds such a function for a given settings text. The pointer is captured as it is, so it
    // must refer to a literal or something else that outlives the row.
    auto withSettings = [this, newer](const char* json) {
        return [this, newer, json] {
            WriteSettings(json);
            bool saved = Save(newer);
            fs::remove(mFolder / "settings.json");
            return saved;
        };
    };
    const Row rows[] = {
        {"disk full",
         [this, newer] {
             // Sixteen bytes is less than any save needs. The limit ends with this function,
             // before the next row saves again.
             FileSizeLimit limit(16);
             return Save(newer);
         },
         "Cannot write"},
        {"settings unreadable", withSettings("{\"save\": {\"passPhrase\": "),
         "settings.json is not valid JSON"},
        {"salt setting too short", withSettings("{\"save\": {\"salt\": \"2short\"}}"),
         "salt is shorter than 8 bytes"},
        {"settings file is a folder",
         [this, newer] {
             fs::create_directory(mFolder / "settings.json");
             bool saved = Save(newer);
             fs::remove(mFolder / "settings.json");
             return saved;
         },
         "settings.json is not a regular file"},
    };
    for (const Row& row : rows) {
        // A good save starts every row, so no row depends on what the one before it left.
        ASSERT_TRUE(Save(SampleProgress()));
        std::string oldContent = ReadFile(SaveFile());
        eng::LogCapture log;
        EXPECT_FALSE(row.saveBroken()) << row.name;
        EXPECT_TRUE(HasLine(log, eng::LogLevel::Error, "Save error: ", row.reason))
            << row.name << ": " << LastLine(log);
        EXPECT_EQ(ReadFile(SaveFile()), oldContent) << row.name;
        EXPECT_TRUE(TempFiles().empty()) << row.name;
        EXPECT_EQ(Load().general.lastSavingPoint, 21) << row.name;
    }
}

TEST_F(SaveFolderTest, SaveIntoAMissingFolderIsAnErrorOnly) {
    // The data folder setting still points here. Saving must report the error and not create the
    // folder again.
    fs::remove_all(mFolder);
    eng::LogCapture log;
    EXPECT_FALSE(Save(SampleProgress()));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Save error: Cannot create a file in"));
    EXPECT_FALSE(fs::exists(mFolder));
}

TEST_F(SaveFolderTest, FolderInTheFilesPlaceIsNotReplaced) {
    fs::create_directory(SaveFile());
    // Shows afterwards that the folder's contents were not cleared to make room for the save.
    WriteFile(SaveFile() / "keep", "x");
    eng::LogCapture log;
    EXPECT_FALSE(Save(SampleProgress()));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Save error: Cannot replace cachebash1"));
    EXPECT_TRUE(fs::exists(SaveFile() / "keep"));
    // The failure comes at the replacing step, when the new data has already been written under a
    // temporary name, so that file has to be removed on this path too.
    EXPECT_TRUE(TempFiles().empty());
}

// --- Cipher settings ------------------------------------------------------

TEST_F(SaveFolderTest, DefaultSettingsWriteTheFilesTheGameAlwaysWrote) {
    ASSERT_TRUE(Save(SampleProgress()));
    std::string text = LocalStorage().ReadPlayerData().value();
    // Deciphers directly with the literals above, past the settings, so a wrong default that
    // saving and loading share would still be noticed.
    EXPECT_EQ(SimpleAES::DecryptStringAES(text, DEFAULT_PASS, DEFAULT_SALT),
              WriteSaveDocument(SampleProgress()));
}

// Pass phrase and salt are looked up separately: the environment first, then settings.json, then
// the default. With only a pass phrase in the environment, the salt is still the default one. An
// empty variable counts as not set.
TEST_F(SaveFolderTest, SettingsFileAndEnvironmentChooseThePassPhraseAndSalt) {
    struct Row {
        const char* name;
        const char* settings; // null: no settings file
        const char* passEnv;
        const char* saltEnv;
        std::string pass, salt;
    };
    const Row rows[] = {
        {"file", R"({"save": {"passPhrase": "file phrase", "salt": "file salt 123"}})", nullptr,
         nullptr, "file phrase", "file salt 123"},
        {"file, pass phrase only", R"({"save": {"passPhrase": "file phrase"}, "other": 1})",
         nullptr, nullptr, "file phrase", DEFAULT_SALT},
        {"file without save settings", R"({"font": "x.ttf"})", nullptr, nullptr, DEFAULT_PASS,
         DEFAULT_SALT},
        {"environment over the file",
         R"({"save": {"passPhrase": "file phrase", "salt": "file salt 123"}})", "env phrase",
         "env salt 4567", "env phrase", "env salt 4567"},
        {"environment alone", nullptr, "env phrase", nullptr, "env phrase", DEFAULT_SALT},
        {"empty environment is unset", nullptr, "", "", DEFAULT_PASS, DEFAULT_SALT},
    };
    for (const Row& row : rows) {
        // Clears what the previous row left; removing a file that is not there is not an error.
        fs::remove(mFolder / "settings.json");
        if (row.settings) WriteSettings(row.settings);
        if (row.passEnv) ::setenv(SaveCipherSettings::ENV__PASS_PHRASE.c_str(), row.passEnv, 1);
        if (row.saltEnv) ::setenv(SaveCipherSettings::ENV__SALT.c_str(), row.saltEnv, 1);
        ASSERT_TRUE(Save(SampleProgress())) << row.name;
        // Loads while the row's environment is still in place, since the same settings are needed
        // to read the file back. The direct deciphering below does not depend on them.
        EXPECT_EQ(Load().general.lastSavingPoint, 21) << row.name;
        ::unsetenv(SaveCipherSettings::ENV__PASS_PHRASE.c_str());
        ::unsetenv(SaveCipherSettings::ENV__SALT.c_str());
        std::string text = LocalStorage().ReadPlayerData().value();
        EXPECT_EQ(SimpleAES::DecryptStringAES(text, row.pass, row.salt),
                  WriteSaveDocument(SampleProgress()))
            << row.name;
    }
}

TEST_F(SaveFolderTest, ChangedSettingsFallBackToDefaultsUntilTheNextSave) {
    ASSERT_TRUE(Save(SampleProgress()));
    WriteSettings(R"({"save": {"passPhrase": "a new phrase"}})");
    eng::LogCapture log;
    // The file itself is intact but was written under the default phrase, so it cannot be read
    // under the new one. The next save writes it with the new phrase.
    ExpectDefaults(Load().general, "after the change");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, LOAD_WARNING));
    ASSERT_TRUE(Save(SampleProgress()));
    EXPECT_EQ(Load().general.lastSavingPoint, 21);
}

// Settings that are present but unusable are an error and do not fall back to the default cipher
// settings. That includes an empty pass phrase in the file, unlike an empty variable in the
// environment.
TEST_F(SaveFolderTest, UnusableSettingsFailLoadingWithTheirReason) {
    struct Row {
        const char* settings;
        const char* reason;
    };
    const Row rows[] = {
        {R"({"save": {"passPhrase": "secret-phrase-1")",
         "settings.json is not valid JSON (at byte"},
        {R"(["secret-phrase-1"])", "does not hold a JSON object"},
        {R"({"save": "secret-phrase-1"})", "\"save\" is not an object"},
        {R"({"save": {"passPhrase": 3519208}})", "\"save.passPhrase\" is not a string"},
        {R"({"save": {"salt": ["secret-phrase-1"]}})", "\"save.salt\" is not a string"},
        {R"({"save": {"passPhrase": ""}})", "sharedSecret is empty"},
    };
    // A good save is in place throughout, so every failure below comes from the settings alone.
    ASSERT_TRUE(Save(SampleProgress()));
    for (const Row& row : rows) {
        WriteSettings(row.settings);
        eng::LogCapture log;
        ExpectDefaults(Load().general, row.settings);
        EXPECT_TRUE(HasLine(log, eng::LogLevel::Warning, LOAD_WARNING, row.reason))
            << row.settings << ": " << LastLine(log);
        // Most rows carry this text in their settings, so an error message that quoted the file
        // would be caught.
        EXPECT_FALSE(log.Contains("secret-phrase")) << row.settings;
    }
}

TEST_F(SaveFolderTest, PassPhraseAndSaltNeverReachTheLog) {
    const std::string pass = "Tr0ub4dor&3-pass";
    const std::string salt = "NaCl-kosher-salt";
    // The values are pasted into the JSON as they are, so they must not contain quotes or
    // backslashes.
    WriteSettings(R"({"save": {"passPhrase": ")" + pass + R"(", "salt": ")" + salt + R"("}})");
    eng::LogCapture log;
    ASSERT_TRUE(Save(SampleProgress()));
    Load();
    // Deciphers correctly but has no general element, so this load fails after the settings were
    // used; the next one fails before deciphering.
    WriteFile(SaveFile(), Encipher("<root/>", pass, salt) + "\n");
    Load();
    WriteFile(SaveFile(), "garbage\n");
    Load();
    ::setenv(SaveCipherSettings::ENV__SALT.c_str(), "q7z", 1);
    // The salt from the environment has three bytes and eight are needed, so this save fails. Its
    // result is not checked because only the log lines count here.
    Save(SampleProgress());
    // Without any lines the loop below would check nothing and still pass.
    ASSERT_FALSE(log.Lines().empty());
    for (const eng::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find(pass), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(salt), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("q7z"), std::string::npos) << line.text;
    }
}

// --- adrian save show --------------------------------------------------------

TEST_F(SaveFolderTest, SaveShowPrintsTheDocument) {
    ASSERT_TRUE(Save(SampleProgress()));
    std::ostringstream out, err;
    // Success means status 0, the document with a line break on the output stream, and nothing on
    // the error stream.
    EXPECT_EQ(RunSaveShow(mFolder, out, err), 0);
    EXPECT_EQ(out.str(), WriteSaveDocument(SampleProgress()) + "\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(SaveFolderTest, SaveShowExplainsWhyThereIsNothingToShow) {
    struct Row {
        const char* name;
        std::function<void()> make;
        const char* message;
    };
    const Row rows[] = {
        {"no file", [] {}, "does not exist"},
        {"empty file", [this] { WriteFile(SaveFile(), "\n"); }, "is empty"},
        {"not Base64", [this] { WriteFile(SaveFile(), "non-sense!\n"); },
         "is unreadable: The input is not a valid Base-64 string"},
        {"other settings",
         [this] {
             // Which check a wrong key fails on varies, so the expected message stops before the
             // reason.
             WriteFile(SaveFile(), Encipher("<root><general/></root>", "other phrase") + "\n");
         },
         "is unreadable: "},
        {"no save document", [this] { WriteFile(SaveFile(), Encipher("<nothing/>") + "\n"); },
         "is unreadable: The document element is not \"root\""},
        {"folder", [this] { fs::create_directory(SaveFile()); },
         "is unreadable: cachebash1 is not a regular file"},
    };
    for (const Row& row : rows) {
        std::error_code ec;
        // The last kind of row leaves a folder, which a plain remove would not take away if it had
        // contents. The error code keeps this call from throwing.
        fs::remove_all(SaveFile(), ec);
        row.make();
        std::ostringstream out, err;
        // Status 2 covers both a missing and an unreadable file. The output stream stays empty, so
        // a script cannot mistake the explanation for a document.
        EXPECT_EQ(RunSaveShow(mFolder, out, err), 2) << row.name;
        EXPECT_EQ(out.str(), "") << row.name;
        EXPECT_NE(err.str().find(row.message), std::string::npos) << row.name << ": " << err.str();
        EXPECT_NE(err.str().find(SaveFile().string()), std::string::npos) << row.name;
    }
}

// --- The decoding tool -------------------------------------------------------

namespace {

// The status is the exit code, or -1 if the command could not be started or was ended by a signal.
struct ToolResult {
    int status;
    std::string out;
};

ToolResult RunDecodeTool(const fs::path& file) {
    // The shell runs this, so both paths stand in single quotes and must not contain one
    // themselves. The tool's error messages are thrown away; tests see only its status and output.
    std::string command = "python3 '" + std::string(ADRIAN_TOOLS) + "/decode_save.py' '" +
                          file.string() + "' 2>/dev/null";
    ToolResult result{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    // Called only after the output was read to its end, so the tool is not cut off while writing.
    // The value is a wait status, and its exit code is valid only if the process ended normally.
    int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

// The tool gets only the path of the save and has to find the settings by itself, with the same
// precedence as the game. The escaped letter in one pass phrase checks that both turn it into the
// same bytes before making the key.
TEST_F(SaveFolderTest, DecodeToolReadsWhatTheGameWrites) {
    struct Row {
        const char* name;
        const char* settings;
        const char* passEnv;
    };
    const Row rows[] = {
        {"defaults", nullptr, nullptr},
        {"settings file",
         R"({"save": {"passPhrase": "p\u00e4ss phrase", "salt": "salt for tool"}})", nullptr},
        {"environment", R"({"save": {"salt": "salt for tool"}})", "env phrase"},
    };
    for (const Row& row : rows) {
        fs::remove(mFolder / "settings.json");
        if (row.settings) WriteSettings(row.settings);
        // The tool inherits this variable through popen, so it must stay set until RunDecodeTool
        // has returned.
        if (row.passEnv) ::setenv(SaveCipherSettings::ENV__PASS_PHRASE.c_str(), row.passEnv, 1);
        General general = SampleProgress();
        general.totalGameTimePlayed = 98765.43f;
        ASSERT_TRUE(Save(general)) << row.name;
        ToolResult result = RunDecodeTool(SaveFile());
        ::unsetenv(SaveCipherSettings::ENV__PASS_PHRASE.c_str());
        EXPECT_EQ(result.status, 0) << row.name;
        EXPECT_EQ(result.out, WriteSaveDocument(general) + "\n") << row.name;
    }
}

TEST_F(SaveFolderTest, DecodeToolRefusesADamagedFile) {
    // The same bytes as the "length beyond the data" row. The tool must refuse them with status 2
    // and no output, as RunSaveShow does for an unreadable file.
    WriteFile(SaveFile(), Bytes64(Prefixed({16, 0, 0, 0}, 10)) + "\n");
    ToolResult result = RunDecodeTool(SaveFile());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
}
