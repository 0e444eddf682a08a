/*
 * Reads input whole into memory and turns its bytes into UTF-8 by one of three chains of decoding
 * attempts. Importing checks the kind and size of the input, collects it through ReadAll and hands
 * it to DecodeImportedText, which reports the encoding it settled on or the reason for refusing.
 * ReadTextFile goes through ReadFileBytes and DecodeText, which refuses no content. Strict
 * attempts come before lenient ones, so their order decides the result. Read failures are thrown,
 * while refused imports are returned.
 */
#include "util/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "util/Unicode.h"

namespace brisko {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

struct TByteOrderMark {
  // The UTF-32 marks contain NULs, so their rows state the length 4. Taken from the bare literal,
  // the UTF-32BE mark would end at its leading NUL, become empty and match every input.
  std::string_view Bytes;
  const char* Encoding;
};

// UTF-32 LE first: its mark begins with the mark of UTF-16 LE.
constexpr TByteOrderMark kMarks[] = {
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
    {kUtf8Bom, "UTF-8"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

TImportedText Decoded(std::string text, std::string encoding, bool guessed) {
  TImportedText decoded;
  decoded.Text = std::move(text);
  decoded.Encoding = std::move(encoding);
  decoded.Guessed = guessed;
  return decoded;
}

TImportedText LeftOut(TTextProblem problem) {
  TImportedText text;
  text.Problem = problem;
  return text;
}

[[noreturn]] void FailReading(const std::string& path, int error) {
  throw std::runtime_error("Cannot read file \"" + path + "\". " + std::strerror(error));
}

// Reads `fd` to its end, stopping once more than `limit` bytes came; false then.
bool ReadAll(int fd, std::size_t limit, std::string& bytes, int& error) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      // A failed read also returns true, so the caller has to look at `error` before it takes the
      // bytes as complete.
      return true;
    }
    if (n == 0) return true;
    // Exactly `limit` bytes still pass. With a limit of 10 and 8 bytes held, a read of 2 is
    // appended, while a read of 3 gives 11 and stops with the 8 kept.
    if (bytes.size() + static_cast<std::size_t>(n) > limit) return false;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

TImportedText DecodeImportedText(std::string_view bytes) {
  for (const TByteOrderMark& mark : kMarks) {
    if (!StartsWith(bytes, mark.Bytes)) continue;
    const std::string_view body = bytes.substr(mark.Bytes.size());
    // The strict attempt tells whether the whole body fits the mark's encoding. If not, the text
    // is still delivered with replacements, but flagged as guessed.
    const std::optional<std::string> strict = unicode::decodeCodePage(body, mark.Encoding);
    TImportedText decoded =
        strict
            ? Decoded(*strict, mark.Encoding, false)
            : Decoded(unicode::decodeCodePageReplacing(body, mark.Encoding).value_or(unicode::sanitize(body)),
                      mark.Encoding, true);
    decoded.ByteOrderMark = true;
    return decoded;
  }
  // Must follow the marks, since UTF-16 and UTF-32 text is full of NULs, and precede the UTF-8
  // test, which accepts a NUL as an ordinary character.
  if (bytes.find('\0') != std::string_view::npos) return LeftOut(TTextProblem::NotText);
  if (unicode::isValidUtf8(bytes)) return Decoded(std::string(bytes), "UTF-8", false);
  if (auto sjis = unicode::decodeCodePage(bytes, "windows-31j")) return Decoded(*sjis, "windows-31j", false);
  if (const auto guess = unicode::detectCharset(bytes)) {
    if (auto text = unicode::decodeCodePageReplacing(bytes, guess->c_str()))
      return Decoded(*text, *guess, true);
  }
  return Decoded(unicode::sanitize(bytes), "UTF-8", true);
}

TImportedText ReadImportedTextFile(const std::string& path, std::size_t limit) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) FailReading(path, errno);
  if (!S_ISREG(status.st_mode)) return LeftOut(TTextProblem::NotRegularFile);
  // Spares reading a file already known to be too large. ReadAll applies the limit again, because
  // the file can grow after this check.
  if (static_cast<unsigned long long>(status.st_size) > limit) return LeftOut(TTextProblem::TooLarge);
  // Not blocking, in case the name now leads to a FIFO; checked again on what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) FailReading(path, errno);
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return LeftOut(TTextProblem::NotRegularFile);
  }
  std::string bytes;
  // Holds the read's error code, since close may change errno before the failure is reported.
  int error = 0;
  const bool complete = ReadAll(fd, limit, bytes, error);
  ::close(fd);
  if (error != 0) FailReading(path, error);
  if (!complete) return LeftOut(TTextProblem::TooLarge);
  return DecodeImportedText(bytes);
}

// Reads until the other end closes or the limit is passed, and leaves `fd` open for the caller.
TImportedText ReadImportedTextStream(int fd, std::size_t limit) {
  std::string bytes;
  int error = 0;
  if (!ReadAll(fd, limit, bytes, error)) return LeftOut(TTextProblem::TooLarge);
  if (error != 0) FailReading("standard input", error);
  return DecodeImportedText(bytes);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Cannot read file \"" + path + "\".");
  return bytes;
}

std::string DecodeText(std::string_view bytes) {
  std::string_view body = StartsWith(bytes, kUtf8Bom) ? bytes.substr(kUtf8Bom.size()) : bytes;
  if (unicode::isValidUtf8(body)) return std::string(body);
  if (auto sjis = unicode::decodeCodePage(bytes, "windows-932")) return *sjis;
  return unicode::decodeLocaleCharset(bytes);
}

std::string ReadTextFile(const std::string& path) { return DecodeText(ReadFileBytes(path)); }

// Unmarked bytes go straight to the locale's charset, with no test for UTF-8 first. A UTF-16 body
// that does not convert strictly gives an empty text.
std::string DecodeByByteOrderMark(std::string_view bytes) {
  if (StartsWith(bytes, kUtf8Bom)) return unicode::sanitize(bytes.substr(kUtf8Bom.size()));
  if (StartsWith(bytes, "\xFF\xFE")) return unicode::decodeCodePage(bytes.substr(2), "UTF-16LE").value_or("");
  if (StartsWith(bytes, "\xFE\xFF")) return unicode::decodeCodePage(bytes.substr(2), "UTF-16BE").value_or("");
  return unicode::decodeLocaleCharset(bytes);
}

}  // namespace brisko
