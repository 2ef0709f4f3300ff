// CTextLoader: the reader under the hand-written definition texts of the 3D field (material extension
// files, field definition files). It owns the text (CP932), cuts it into tokens at commas, blanks,
// tabs and line ends, drops "//" comments to the end of their line, honours double quotes (no
// escapes), offers one token of push-back and reports the first error as one log line naming the
// reader, the file and the line. A derived reader gives its name and its keyword loop (Parse), whose
// handlers pull their arguments with NextToken.
//
// Scanning is double-byte safe: a CP932 lead byte takes the byte after it along, unless that byte is
// the terminating zero. The scan position lives in the loader, so loaders do not disturb each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTextLoader {
 public:
  // The longest error line and the longest message in it, in bytes; longer ones are cut at a whole
  // character.
  static constexpr std::size_t kMaxErrorLine = 8191;
  static constexpr std::size_t kMaxErrorMessage = 4095;

  explicit CTextLoader(std::string name);
  CTextLoader(const CTextLoader&) = delete;
  CTextLoader& operator=(const CTextLoader&) = delete;

  // Writes one finished error line to the log, as data.
  virtual void Print(const char* text);
  // The separator characters: comma, blank, tab, carriage return and line feed.
  virtual const char* GetDelimiters() const;
  // Whether a token starts with "//".
  virtual bool IsComment(const char* token) const;
  // Whether a token starts with "@".
  virtual bool IsDirective(const char* token) const;
  // Whether a token starts with a decimal digit, "+" or "-".
  virtual bool IsNumberStart(const char* token) const;
  // IsNumberStart, or a token starting with ".".
  virtual bool IsRealStart(const char* token) const;
  // The derived reader's keyword loop over the tokens, starting with `first` (null: the text holds
  // none); true when the whole text was accepted.
  virtual bool Parse(const char* first) = 0;
  virtual ~CTextLoader() = 0;
  // Reads the whole file (loose or from an archive) and parses it. False for a missing file (which
  // the file layer logs) or a file of zero bytes, without parsing; otherwise Parse's result.
  virtual bool Load(const std::string& path);

  // Parses `size` bytes of text (which need no terminator) with Parse.
  bool ParseBuffer(const char* text, std::size_t size);
  // The next token, comments skipped, or null at the end of the text; after PushBack the current one
  // again.
  const char* NextToken();
  // Hands the current token to the next NextToken.
  void PushBack() { pushed_back_ = true; }
  // Prints "<name>: error: file(<path>): line(<n>): " and the message formatted from `format`, n being
  // the line of the current token (the last line once the text is exhausted).
  void Error(const char* format, ...);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }

  // A token's leading decimal integer, limited to the int32 range; 0 when nothing converts.
  static std::int32_t ToInt(const char* token);
  // A token's leading decimal number (sign, digits, point, exponent) as a float; 0 when nothing
  // converts; beyond the float range it is infinite.
  static float ToReal(const char* token);

 protected:
  // How reading an optional argument went: read; ended by a directive (pushed back) or by the end of
  // the text; or refused, the token being of another kind.
  enum class optional_t { read, ended, wrong };

  // Required arguments: the next token when it is of the kind (an integer starts as IsNumberStart
  // says, a real as IsRealStart says, a name is any token but a directive); false or null when it is
  // missing or of another kind.
  bool ReadInt(std::int32_t* out);
  bool ReadReal(float* out);
  const char* ReadName();
  // Optional arguments, read in order.
  optional_t ReadOptionalInt(std::int32_t* out);
  optional_t ReadOptionalReal(float* out);
  // The token an error names: the current one, or "null" when there is none.
  const char* Offending() const { return current_ ? current_ : "null"; }
  // Prints `message` (a format taking the offending token) as the error line; returns false.
  bool Fail(const char* message);

 private:
  // Scans the next token from `start` (or from where the last scan stopped when null).
  char* Scan(char* start);
  // Scans on while the current token is a comment, restarting at the line after it.
  void SkipComments();
  // The 1-based line of a byte offset of the text.
  int LineOf(std::size_t offset) const;
  // The offset of the first byte after the line holding `offset`, or the text's size on the last line.
  std::size_t NextLineStart(std::size_t offset) const;

  std::string name_;
  std::string path_ = "*";
  std::vector<char> reference_;  // the file as read, then two zero bytes
  std::vector<char> working_;    // the copy the scan cuts up (only while ParseBuffer runs)
  std::size_t size_ = 0;         // bytes of text, without the two zero bytes
  char* position_ = nullptr;     // where the next scan starts; null once the text is exhausted
  char* current_ = nullptr;      // the current token, or null
  bool pushed_back_ = false;
};
