// The backlog's history: which pages the commit keeps, what recording does while the window is
// open or recording is off, whole entries written at once, the summary, the speaker-name table
// "mainName.dat" (default, short, missing, hostile fields) and the cache of four fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adv/backlog/backlog_store.h"
#include "adv/backlog/font_cache.h"
#include "adv/backlog/speaker_name_table.h"
#include "adv/fixed_font.h"

namespace {

// The backlog screen as the store sees it: the window's font, recording off, the window open.
struct StoreContext : BacklogStore::Context {
  // The store asks for these through its context pointer, so a test changes a plain field and the
  // next store call sees the new value.
  MessageFontSetting WindowFont() override { return window; }
  bool RecordingOff() override { return recording_off; }
  bool WindowOpen() override { return open; }
  MessageFontSetting window;
  bool recording_off = false;
  bool open = false;
};

// This is the ideographic space in CP932. Its second byte, 0x40, is "@" in ASCII, so a blank check
// must take the two bytes as one character.
constexpr const char* kFullWidthSpace = "\x81\x40";

// One page and the state it is committed in. `recording_off` holds from the first recording call
// on, while `open` takes effect only just before the commit.
struct StoreCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> voices;
  bool open, recording_off;
  bool kept;
};

TEST(BacklogStore, CommitKeepsPagesWithAVoiceOrALineThatIsNotBlank) {
  const StoreCase cases[] = {
      {"a line", {"Hello."}, {}, false, false, true},
      {"only a full-width space", {kFullWidthSpace}, {}, false, false, false},
      {"blank lines of every kind", {" \t", "\r\n", std::string(kFullWidthSpace) + " "}, {}, false, false, false},
      {"a voice and no text", {}, {"La0001"}, false, false, true},
      {"a blank line and a voice", {kFullWidthSpace}, {"La0001"}, false, false, true},
      {"nothing", {}, {}, false, false, false},
      {"recording off", {"Hello."}, {"La0001"}, false, true, false},
      {"the window open", {"Hello."}, {"La0001"}, true, false, false},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    BacklogStore store;
    StoreContext context;
    store.context = &context;
    context.recording_off = c.recording_off;
    // A name alone does not keep a page: the "nothing" case sets one too, and its commit adds no
    // entry.
    store.SetName("Ilse");
    for (const std::string& line : c.lines) store.AddLine(line.c_str());
    for (const std::string& voice : c.voices) store.AddVoice(voice.c_str());
    // The window opens only after the page is gathered, so this case tests the refusal by Commit
    // itself. Set earlier, the recording calls would already have dropped the content and there
    // would be nothing to refuse.
    context.open = c.open;
    store.Commit();
    ASSERT_EQ(store.entries().size(), c.kept ? 1u : 0u);
    if (c.kept) {
      EXPECT_EQ(store.entries()[0].name, "Ilse");
      // Lines are kept as recorded: with a voice present, the blank full-width line stays in the
      // entry instead of being trimmed away.
      EXPECT_EQ(store.entries()[0].lines, c.lines);
      EXPECT_EQ(store.entries()[0].voices, c.voices);
    }
    // Committed or not, the next page starts empty.
    EXPECT_TRUE(store.current().lines.empty());
    EXPECT_TRUE(store.current().name.empty());
    EXPECT_TRUE(store.current().voices.empty());
  }
}

// Content is dropped at the moment of recording, not at the commit, so closing the window
// afterwards does not bring it back.
TEST(BacklogStore, RecordingWhileTheWindowIsOpenIsDroppedAndACommitAddsOnlyOnce) {
  BacklogStore store;
  StoreContext context;
  store.context = &context;
  // A reference to the context's field, so each assignment below changes what the store's next
  // WindowOpen() call returns.
  bool& open = context.open;
  open = true;
  store.SetName("Ilse");
  store.SetFace("ilse_smile");
  store.AddLine("dropped");
  store.AddVoice("La0001");
  EXPECT_TRUE(store.current().name.empty());
  EXPECT_TRUE(store.current().lines.empty());
  EXPECT_TRUE(store.current().voices.empty());
  open = false;
  store.AddLine("kept");
  store.Commit();
  store.Commit();  // later frames commit nothing until new content arrives
  ASSERT_EQ(store.entries().size(), 1u);
  EXPECT_EQ(store.entries()[0].lines, std::vector<std::string>{"kept"});
}

TEST(BacklogStore, ARecordedEntryLeavesThePageBeingAssembledAsItWas) {
  BacklogStore store;
  StoreContext context;
  store.context = &context;
  MessageFontSetting& window = context.window;
  // The height 31 is a marker. Record takes no font argument, so finding 31 in the entry shows
  // that the font came from the context's WindowFont().
  window.desc.lfHeight = 31;
  store.SetName("Narrator");
  store.AddLine("half a page");
  // The argument order is text, name, voice, face. All are strings, so a swap would compile and
  // only the checks below would catch it.
  store.Record("Take the left road.", "Ilse", "La0002", "ilse");
  ASSERT_EQ(store.entries().size(), 1u);
  const LogEntry& e = store.entries()[0];
  EXPECT_EQ(e.name, "Ilse");
  EXPECT_EQ(e.face, "ilse");
  EXPECT_EQ(e.voices, std::vector<std::string>{"La0002"});
  EXPECT_EQ(e.lines, std::vector<std::string>{"Take the left road."});
  EXPECT_EQ(e.font.desc.lfHeight, 31);
  EXPECT_EQ(store.current().name, "Narrator");
  EXPECT_EQ(store.current().lines, std::vector<std::string>{"half a page"});
  // A script's entry is kept with a blank line and no voice, its voice set empty.
  store.Record("　 ", "", nullptr, nullptr);
  ASSERT_EQ(store.entries().size(), 2u);
  // A null voice still leaves one element, the empty string, so the size of `voices` alone does
  // not tell whether an entry has a voice.
  EXPECT_EQ(store.entries()[1].voices, std::vector<std::string>{""});
  EXPECT_EQ(store.entries()[1].lines, std::vector<std::string>{"　 "});
  store.Clear();
  EXPECT_TRUE(store.entries().empty());
  EXPECT_EQ(store.DumpLines({}), std::vector<std::string>{"<none>"});
}

// A page is written as name, face, voice and message lines, with the face and voice lines left out
// when unset. Further message lines are indented to stand under the first.
TEST(BacklogStore, TheSummaryListsTheShownPagesAndTheNewest) {
  BacklogStore store;
  for (const char* line : {"one", "two", "three", "four", "five"}) {
    store.SetName("Ilse");
    store.AddLine(line);
    store.Commit();
  }
  store.SetName("Narrator");
  store.SetFace("night");
  store.AddVoice("_narr0001");
  store.AddLine("first");
  store.AddLine("second");
  store.Commit();
  const std::vector<std::string> closed = store.DumpLines({});
  EXPECT_EQ(closed, (std::vector<std::string>{" name  : Narrator", " face  : night", " voice : _narr0001",
                                              " msg   : first", "         second"}));
  std::vector<const LogEntry*> shown;
  for (std::size_t i = 1; i < 5; ++i) shown.push_back(&store.entries()[i]);
  const std::vector<std::string> open = store.DumpLines(shown);
  // Each of the four shown pages, "two" to "five", gives three lines: its "<back n>" heading, name
  // and message. That makes 12 lines, then "<new>" at index 12 and the newest page's five lines,
  // 18 in all.
  ASSERT_EQ(open.size(), 4u * 3u + 1u + closed.size());
  EXPECT_EQ(open[0], "<back 0>");
  EXPECT_EQ(open[2], " msg   : two");
  EXPECT_EQ(open[12], "<new>");
  // With fewer than four pages on view (empty rows at the top) only the newest is written.
  shown[0] = shown[1] = nullptr;
  EXPECT_EQ(store.DumpLines(shown), closed);
}

// A record of the name table as the file holds it.
std::vector<std::uint8_t> NameRecord(const std::string& key, const std::string& format, std::int32_t indent,
                                     std::uint32_t colour) {
  // The layout is the key at byte 0, the format at 32, the indent at 64 and the colour at 68, the
  // last two four bytes each. Zero filling pads short strings; a string of 32 bytes or more fills
  // its field and gets no terminator.
  std::vector<std::uint8_t> r(kSpeakerNameRecordSize, 0);
  std::memcpy(r.data(), key.data(), std::min<std::size_t>(key.size(), 32));
  std::memcpy(r.data() + 32, format.data(), std::min<std::size_t>(format.size(), 32));
  for (int k = 0; k < 4; ++k) {
    // Both numbers are stored with the lowest byte first. The indent is made unsigned before the
    // shift, so -2 becomes 0xFFFFFFFE and is written as FE FF FF FF.
    r[64 + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(indent) >> (8 * k));
    r[68 + k] = static_cast<std::uint8_t>(colour >> (8 * k));
  }
  return r;
}

TEST(SpeakerNameTable, AMissingEmptyOrShortFileGivesTheOneRecordDefault) {
  // One byte less than the 72 a record takes. The filling is not zero, so any field read from it
  // would differ from the default checked below.
  const std::vector<std::uint8_t> short_file(71, 'x');
  const struct {
    const char* name;
    const std::uint8_t* bytes;
    std::size_t size;
  } cases[] = {{"missing", nullptr, 0}, {"empty", short_file.data(), 0}, {"short", short_file.data(), 71}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpeakerNameTable table;
    table.Load(c.bytes, c.size);
    ASSERT_EQ(table.records().size(), 1u);
    const SpeakerNameRecord& r = table.FindSpeakerName("Ilse");
    EXPECT_EQ(r.key, "*");
    EXPECT_EQ(r.format, "%s");
    EXPECT_EQ(r.indent, 0);
    EXPECT_EQ(r.colour, 0xFFFFFFFFu);
  }
}

TEST(SpeakerNameTable, NamesAreFoundWithoutCaseAndOthersTakeTheFirstRecord) {
  // The first record is the default for names without one of their own, so its place in the file
  // matters.
  std::vector<std::uint8_t> file = NameRecord("*", "[%s]", 1, 0xFFFFFFFFu);
  for (auto extra : {NameRecord("Ilse", "%s:", -2, 0xFFFFB8C8u), NameRecord("Narrator", "- %s -", 0, 0xFF808080u)})
    file.insert(file.end(), extra.begin(), extra.end());
  // A trailing part of a record is not read.
  file.insert(file.end(), 40, 'z');
  SpeakerNameTable table;
  table.Load(file.data(), file.size());
  // The file holds 3 * 72 + 40 = 256 bytes, and only the three whole records count.
  ASSERT_EQ(table.records().size(), 3u);
  EXPECT_EQ(table.FindSpeakerName("ILSE").format, "%s:");
  EXPECT_EQ(table.FindSpeakerName("ilse").indent, -2);
  EXPECT_EQ(table.FindSpeakerName("Ilse").colour, 0xFFFFB8C8u);
  EXPECT_EQ(table.FindSpeakerName("Marten").format, "[%s]");  // the default's format decides
  EXPECT_EQ(table.FindSpeakerName("*").format, "[%s]");       // the default is never found by its key
}

TEST(SpeakerNameTable, FieldsAreReadWithinTheirBoundsAndFormatsNeedExactlyOneName) {
  std::vector<std::uint8_t> file = NameRecord("*", "%s", 0, 0xFFFFFFFFu);
  // Pairs of the format in the file and the one the table hands out. Anything but exactly one "%s"
  // is replaced by a plain "%s"; "%%" is a literal percent sign and does not count as a
  // conversion.
  const struct {
    const char* format;
    const char* used;
  } formats[] = {{"%s%s", "%s"}, {"%d", "%s"}, {"%n%s", "%s"}, {"", "%s"}, {"100%% %s", "100%% %s"}, {"%", "%s"}};
  for (std::size_t i = 0; i < std::size(formats); ++i) {
    auto r = NameRecord("n" + std::to_string(i), formats[i].format, 0, 0);
    file.insert(file.end(), r.begin(), r.end());
  }
  // Key and format fill their 32 bytes with no terminating zero.
  auto full = NameRecord(std::string(32, 'K'), std::string(30, '.') + "%s", 0, 0);
  file.insert(file.end(), full.begin(), full.end());
  SpeakerNameTable table;
  table.Load(file.data(), file.size());
  for (std::size_t i = 0; i < std::size(formats); ++i)
    EXPECT_EQ(table.FindSpeakerName("n" + std::to_string(i)).format, formats[i].used) << formats[i].format;
  // The key must end at its 32nd byte although no zero follows. Read further, it would run on into
  // the dots of the format and this lookup would miss. The lower-case "k" also checks that case is
  // ignored over the full length.
  const SpeakerNameRecord& unterminated = table.FindSpeakerName(std::string(32, 'k'));
  EXPECT_EQ(unterminated.key, std::string(32, 'K'));
  EXPECT_EQ(unterminated.format, std::string(30, '.') + "%s");
}

// Sets the fields the matching tests vary from a common base. `factor` has to be set as well,
// since FontsMatch compares it.
MessageFontSetting Desc(int height, const char* face, int weight = 400) {
  MessageFontSetting d;
  d.desc.lfHeight = height;
  d.desc.lfWeight = weight;
  std::strncpy(d.desc.lfFaceName, face, sizeof d.desc.lfFaceName - 1);
  d.factor = 1.0f;
  return d;
}

TEST(FontMatch, DescriptionsMatchOnSizeStyleAndFaceAndAZeroHeightIsTheWindowFonts) {
  const MessageFontSetting base = Desc(27, "Gothic");
  // The third argument is the height that a zero height stands for. With 27 a zero matches the
  // base's 27; with 30 it does not.
  EXPECT_TRUE(FontsMatch(base, Desc(27, "Gothic"), 27));
  EXPECT_TRUE(FontsMatch(base, Desc(0, "Gothic"), 27));
  EXPECT_FALSE(FontsMatch(base, Desc(0, "Gothic"), 30));
  EXPECT_FALSE(FontsMatch(base, Desc(27, "Mincho"), 27));
  EXPECT_FALSE(FontsMatch(base, Desc(27, "Gothic", 700), 27));
  MessageFontSetting italic = base;
  italic.desc.lfItalic = 1;
  EXPECT_FALSE(FontsMatch(base, italic, 27));
  MessageFontSetting other_factor = base;
  other_factor.factor = 1.5f;
  EXPECT_FALSE(FontsMatch(base, other_factor, 27));
  MessageFontSetting other_width = base;
  other_width.desc.lfWidth = 9;  // not part of the match
  EXPECT_TRUE(FontsMatch(base, other_width, 27));
}

TEST(FontCache, KeepsTheFourMostRecentlyUsedFontsAndFallsBackToTheWindowFont) {
  // The clock, a 27-pixel "Gothic" window font, and a maker that cannot make "Broken".
  struct context_t : FontCache::Context {
    // The test moves this clock by hand, so the order in which fonts were last used is fixed and
    // does not depend on real time.
    double Now() override { return now; }
    std::shared_ptr<MessageFont> WindowFont() override { return window; }
    MessageFontSetting WindowDesc() override { return Desc(27, "Gothic"); }
    // The same height as in WindowDesc(), so a request for "Gothic" at height 0 or 27 is the
    // window's font.
    int ZeroHeight() override { return 27; }
    std::shared_ptr<MessageFont> Make(const MessageFontSetting& d) override {
      ++made;
      if (std::strcmp(d.desc.lfFaceName, "Broken") == 0) return nullptr;
      return std::make_shared<FixedFont>(d.desc.lfHeight);
    }
    double now = 0.0;
    int made = 0;
    std::shared_ptr<MessageFont> window = std::make_shared<FixedFont>(27);
  } context;
  FontCache cache;
  cache.context = &context;
  double& now = context.now;
  const int& made = context.made;
  const std::shared_ptr<MessageFont> window = context.window;
  // The window's own font needs no cache entry.
  cache.CacheFont(Desc(0, "Gothic"));
  EXPECT_EQ(made, 0);
  EXPECT_EQ(cache.FindCachedFont(Desc(27, "Gothic")), window);
  cache.CacheFont(Desc(20, "Broken"));
  // A font that cannot be made leaves no entry behind, so a failure does not take up one of the
  // four places.
  EXPECT_EQ(cache.size(), 0u);
  // Heights 30 to 35 are cached at times 1 to 6, one second apart, so each has its own age.
  for (int h = 30; h < 36; ++h) {
    now += 1.0;
    cache.CacheFont(Desc(h, "Mincho"));
  }
  // Caching does not trim: the cache may grow past four until TrimFontCache is called.
  EXPECT_EQ(cache.size(), 6u);
  // Using the oldest keeps it.
  now += 1.0;
  // A successful find also counts as use: height 30 moves from time 1 to time 7 and becomes the
  // most recent.
  ASSERT_NE(cache.FindCachedFont(Desc(30, "Mincho")), nullptr);
  // The four latest times stay: 30 at 7, 35 at 6, 34 at 5 and 33 at 4. Heights 31 at 2 and 32 at 3
  // go.
  cache.TrimFontCache();
  EXPECT_EQ(cache.size(), 4u);
  EXPECT_NE(cache.FindCachedFont(Desc(30, "Mincho")), nullptr);
  // A miss gives null, not the window's font, so a caller has to be ready for it.
  EXPECT_EQ(cache.FindCachedFont(Desc(31, "Mincho")), nullptr);
  EXPECT_EQ(cache.FindCachedFont(Desc(32, "Mincho")), nullptr);
  EXPECT_NE(cache.FindCachedFont(Desc(35, "Mincho")), nullptr);
  cache.ClearFontCache();
  EXPECT_EQ(cache.FindCachedFont(Desc(35, "Mincho")), nullptr);
}

}  // namespace
