// The Prefs facade: typed reads and writes, wrong-type reads, retyping, deletes,
// the dirty state and retries of failed saves, and use from several threads.
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Tests the static Prefs facade without touching the disk. Each test starts with a new, empty
// MemoryPrefsStore handed over through Prefs::Use, and reads the store through a raw pointer to
// see what a save really delivered. Values set through Prefs stay in its own map until Save passes
// them on, and the dirty state decides whether the store is called at all. Since Prefs is shared
// by the whole process, TearDown puts in another empty store.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<MemoryPrefsStore>();
    // Taken before the move, after which the unique_ptr is empty.
    store = owned.get();
    Prefs::Use(std::move(owned));
  }
  void TearDown() override { Prefs::Use(std::make_unique<MemoryPrefsStore>()); }

  MemoryPrefsStore* store = nullptr;  // owned by Prefs until the next Use
};

TEST_F(PrefsTest, AbsentKeysReadTheGivenOrEngineDefault) {
  EXPECT_EQ(Prefs::GetInt("missing"), 0);
  EXPECT_EQ(Prefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(Prefs::GetString("missing"), "");
  EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
  EXPECT_EQ(Prefs::GetFloat("missing", 13.0f), 13.0f);
  EXPECT_EQ(Prefs::GetString("missing", "Touch"), "Touch");
  EXPECT_FALSE(Prefs::HasKey("missing"));
  EXPECT_FALSE(Prefs::Get("missing").has_value());
}

// Even where a conversion would be exact, as from 1 to 1.0f, a read of another type gives the
// default. The last three checks show that such reads leave the stored values alone.
TEST_F(PrefsTest, ReadingAnotherTypeGivesTheRequestedDefaultWithoutConverting) {
  Prefs::SetInt("int", 1);
  Prefs::SetFloat("float", 1.0f);
  Prefs::SetString("string", "1");

  EXPECT_EQ(Prefs::GetFloat("int", -2.0f), -2.0f);
  EXPECT_EQ(Prefs::GetString("int", "d"), "d");
  EXPECT_EQ(Prefs::GetInt("float", -2), -2);
  EXPECT_EQ(Prefs::GetString("float"), "");
  EXPECT_EQ(Prefs::GetInt("string"), 0);
  EXPECT_EQ(Prefs::GetFloat("string", 5.0f), 5.0f);

  EXPECT_EQ(Prefs::GetInt("int"), 1);
  EXPECT_EQ(Prefs::GetFloat("float"), 1.0f);
  EXPECT_EQ(Prefs::GetString("string"), "1");
}

TEST_F(PrefsTest, SettingAnotherTypeReplacesTheValue) {
  Prefs::SetInt("k", 5);
  Prefs::SetString("k", "five");
  EXPECT_EQ(Prefs::Get("k"), PrefValue(std::string("five")));
  EXPECT_EQ(Prefs::GetInt("k", -1), -1);
  Prefs::SetFloat("k", 5.5f);
  EXPECT_EQ(Prefs::Get("k"), PrefValue(5.5f));
  EXPECT_EQ(Prefs::GetString("k"), "");
  // A key holds one value whatever its type, so the three writes leave one entry and not three.
  EXPECT_EQ(Prefs::Entries().size(), 1u);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
  Prefs::SetInt("a", 1);
  Prefs::SetString("b", "x");
  Prefs::DeleteKey("a");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("a", 9), 9);
  EXPECT_TRUE(Prefs::HasKey("b"));
  // Deleting a key that was never set is allowed and does nothing.
  Prefs::DeleteKey("never-there");
  Prefs::DeleteAll();
  EXPECT_TRUE(Prefs::Entries().empty());
}

TEST_F(PrefsTest, OnlyRealChangesMakeTheMapDirty) {
  EXPECT_FALSE(Prefs::IsDirty());
  Prefs::SetInt("coins", 10);
  EXPECT_TRUE(Prefs::IsDirty());
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::IsDirty());
  EXPECT_EQ(store->saveCount(), 1);

  Prefs::SetInt("coins", 10);      // same value
  Prefs::DeleteKey("not-stored");  // nothing to delete
  EXPECT_FALSE(Prefs::IsDirty());
  EXPECT_TRUE(Prefs::Save());  // nothing to write: no store call
  EXPECT_EQ(store->saveCount(), 1);

  Prefs::SetFloat("zero", 0.0f);
  ASSERT_TRUE(Prefs::Save());
  // 0.0f == -0.0f is true, so a plain comparison would treat this as no change and the new sign
  // would never be saved.
  Prefs::SetFloat("zero", -0.0f);  // another float, though it compares equal
  EXPECT_TRUE(Prefs::IsDirty());
  ASSERT_TRUE(Prefs::Save());
  // signbit tells the two zeros apart, which an equality check cannot.
  EXPECT_TRUE(std::signbit(std::get<float>(store->contents().at("zero"))));
}

TEST_F(PrefsTest, AFailedSaveKeepsTheChangesForTheNextSave) {
  Prefs::SetInt("UserCoins", 500);
  store->SetFailSaves(true);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Prefs::IsDirty());
  // The refused save must not have handed over part of the map either.
  EXPECT_TRUE(store->contents().empty());

  store->SetFailSaves(false);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::IsDirty());
  EXPECT_EQ(store->contents().at("UserCoins"), PrefValue(500));
}

// A store that counts its saves in a counter that outlives it.
class CountingStore final : public PrefsStore {
 public:
  // The counter belongs to the test and must outlive the store. It can still be read after
  // Prefs::Use has destroyed the store, when a pointer to the store could not.
  explicit CountingStore(int& saves) : saves_(saves) {}
  PrefMap Load() override { return {}; }
  // The comma operator counts the save first and then returns true.
  bool Save(const PrefMap&) override { return ++saves_, true; }

 private:
  int& saves_;
};

TEST_F(PrefsTest, UseLoadsTheNewStoreAndDropsUnsavedChanges) {
  int oldStoreSaves = 0;
  Prefs::Use(std::make_unique<CountingStore>(oldStoreSaves));
  Prefs::SetInt("unsaved", 1);
  PrefMap initial{{"PlayerName", std::string("Ann")}, {"SoundsVolume", 0.5f}};
  auto next = std::make_unique<MemoryPrefsStore>(initial);
  MemoryPrefsStore* nextStore = next.get();
  Prefs::Use(std::move(next));

  EXPECT_EQ(Prefs::Entries(), initial);
  EXPECT_FALSE(Prefs::IsDirty());
  // Use does not save on the way out: the pending "unsaved" entry is dropped, and a caller who
  // wants to keep such changes must save first.
  EXPECT_EQ(oldStoreSaves, 0);  // the old store was never written
  Prefs::SetString("PlayerName", "Bo");
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(nextStore->contents().at("PlayerName"), PrefValue(std::string("Bo")));
}

TEST_F(PrefsTest, GetTellsTheStoredTypeApart) {
  Prefs::SetInt("i", 1);
  Prefs::SetFloat("f", 1.0f);
  Prefs::SetString("s", "1");
  // The index is the position of the type in the variant: 0 for int, 1 for float, 2 for string.
  // Reordering the alternatives would fail here.
  EXPECT_EQ(Prefs::Get("i")->index(), 0u);
  EXPECT_EQ(Prefs::Get("f")->index(), 1u);
  EXPECT_EQ(Prefs::Get("s")->index(), 2u);
  EXPECT_EQ(PrefTypeName(*Prefs::Get("f")), "float");
}

TEST_F(PrefsTest, ConcurrentWritersAndSavesKeepEveryLastWrite) {
  constexpr int kThreads = 4;
  constexpr int kWrites = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Every thread writes a key of its own, so the threads compete for the shared map and the
    // saves but not for a value.
    threads.emplace_back([t] {
      const std::string key = "thread" + std::to_string(t);
      for (int i = 1; i <= kWrites; ++i) {
        Prefs::SetInt(key, i);
        // 500 writes give 10 saves in each thread, mixed with the writes of the other three.
        if (i % 50 == 0) Prefs::Save();
        // No other thread writes this key, so the read must return i even while another thread is
        // saving.
        EXPECT_EQ(Prefs::GetInt(key), i);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Succeeds whether or not changes are still pending, since a save with nothing to write also
  // returns true.
  ASSERT_TRUE(Prefs::Save());
  const PrefMap saved = store->contents();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(saved.at("thread" + std::to_string(t)), PrefValue(kWrites));
  }
  EXPECT_FALSE(Prefs::IsDirty());
}

}  // namespace
}  // namespace engine
