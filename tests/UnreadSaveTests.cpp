// A save file that is there but cannot be opened may hold the player's
// progress: the game plays on the defaults but never writes over it, and its
// saves fail with "Save error: …" until the file can be read again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolders.h"
#include "core/PlayerDataVO.h"
#include "persistence/ProgressStore.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;

class UnreadSave : public testing::Test {
protected:
    void SetUp() override {
        mFolder = TempFolder("unread");
        eng::DataFolder::SetPath(mFolder);
        // A link to itself cannot be opened, even by root (ELOOP): the stand-in
        // for a permission problem or an I/O error.
        fs::create_symlink("cachebash1", SaveFile());
    }

    fs::path SaveFile() const { return mFolder / "cachebash1"; }

    static bool Save(int lastSavingPoint) {
        PlayerDataVO data;
        data.general.lastSavingPoint = lastSavingPoint;
        return SaveProgress(data);
    }

    fs::path mFolder;
};

TEST_F(UnreadSave, PlaysOnTheDefaultsAndNeverWritesOverTheFile) {
    eng::LogCapture log;
    PlayerDataVO data;
    LoadProgress(data, {});
    EXPECT_EQ(data.general.lastSavingPoint, PlayerDataVO().general.lastSavingPoint);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Error loading data, using default data (Cannot open cachebash1"));

    EXPECT_FALSE(Save(21));
    EXPECT_FALSE(Save(22));
    EXPECT_EQ(log.Count("Save error: the save file could not be read (Cannot open cachebash1"), 2);
    EXPECT_TRUE(fs::is_symlink(SaveFile())) << "the unreadable file was replaced";
}

TEST_F(UnreadSave, SavesAgainOnceTheFileCanBeRead) {
    PlayerDataVO data;
    LoadProgress(data, {});
    ASSERT_FALSE(Save(21));
    fs::remove(SaveFile());
    std::ofstream(SaveFile()) << "garbage\n";
    EXPECT_TRUE(Save(22));
    PlayerDataVO again;
    LoadProgress(again, {});
    EXPECT_EQ(again.general.lastSavingPoint, 22);
}

TEST_F(UnreadSave, ALaterStartThatReadsTheFileSavesAsUsual) {
    PlayerDataVO data;
    LoadProgress(data, {});
    fs::remove(SaveFile());
    eng::LogCapture log;
    PlayerDataVO fresh;
    LoadProgress(fresh, {});
    EXPECT_TRUE(Save(31));
    EXPECT_FALSE(log.Contains("Save error"));
}

} // namespace
