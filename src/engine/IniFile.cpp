#include "engine/IniFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/Memory.h"
#include "engine/PackFile.h"
#include "engine/WvDebug.h"

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The key of a stored line, or false when it has no "=".
bool LineKey(const std::string& line, std::string_view& key) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = std::string_view(line).substr(0, eq);
  return true;
}

std::string OneLine(std::string_view text) {
  std::string out(text);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool ParseDecimal(std::string_view text, std::int32_t& out) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

}  // namespace

bool IniNameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (static_cast<unsigned char>(a[i]) >= 0xA1 && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

void TIniSections::SetText(std::string_view text) {
  sections_.clear();
  text = SkipUtf8Mark(text);
  Section* current = nullptr;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end;
    if (start < text.size()) start += text.compare(start, 2, "\r\n") == 0 ? 2 : 1;

    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections_.push_back(Section{std::string(line.substr(1, line.size() - 2)), {}});
      current = &sections_.back();
      continue;
    }
    if (current) current->lines.emplace_back(line);
  }
}

std::string TIniSections::Text() const {
  std::string out;
  for (const Section& s : sections_) {
    out += '[';
    out += s.name;
    out += "]\r\n";
    for (const std::string& line : s.lines) {
      out += line;
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

TIniSections::Section* TIniSections::FindSection(std::string_view name) {
  for (Section& s : sections_) {
    if (IniNameEquals(s.name, name)) return &s;
  }
  return nullptr;
}

const TIniSections::Section* TIniSections::FindSection(std::string_view name) const {
  return const_cast<TIniSections*>(this)->FindSection(name);
}

void TIniSections::EraseSection(std::string_view section) {
  const auto it = std::find_if(sections_.begin(), sections_.end(),
                               [&](const Section& s) { return IniNameEquals(s.name, section); });
  if (it != sections_.end()) sections_.erase(it);
}

bool TIniSections::Read(std::string_view section, std::string_view key, std::string& value) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  for (const std::string& line : s->lines) {
    std::string_view k;
    if (LineKey(line, k) && IniNameEquals(k, key)) {
      value.assign(line, k.size() + 1);
      return true;
    }
  }
  return false;
}

void TIniSections::Write(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = OneLine(key);
  line += '=';
  line += OneLine(value);
  Section* s = FindSection(section);
  if (!s) {
    sections_.push_back(Section{OneLine(section), {}});
    s = &sections_.back();
  }
  for (std::string& existing : s->lines) {
    std::string_view k;
    if (LineKey(existing, k) && IniNameEquals(k, key)) {
      existing = std::move(line);
      return;
    }
  }
  s->lines.push_back(std::move(line));
}

int TMyIniFile::Open(std::string_view name) {
  if (name.empty() || ini_) return 0;
  path_ = MakeFullPath(name);
  ini_ = std::make_unique<TIniSections>();
  TFile file;
  if (!file.Open(name)) return LoadFromPack(name);
  TMemory text;
  if (file.Size() < 0 || file.Size() > kMaxIniFileSize) return 0;
  const auto size = static_cast<std::uint32_t>(file.Size());
  if (!text.Alloc(size) || file.Read(text.Data(), size) != size) return 0;
  ini_->SetText(std::string_view(reinterpret_cast<const char*>(text.Data()), size));
  return 1;
}

int TMyIniFile::LoadFromPack(std::string_view name) {
  if (!ini_) return 0;
  TPackFile file;
  if (!file.Open(name, &DataFile)) return 0;
  const std::int64_t size = file.Size();
  if (size < 0 || size > kMaxIniFileSize) return 0;
  TMemory text;
  const auto n = static_cast<std::uint32_t>(size);
  if (!text.Alloc(n) || file.Read(text.Data(), n) != n) return 0;
  ini_->SetText(std::string_view(reinterpret_cast<const char*>(text.Data()), n));
  return 1;
}

int TMyIniFile::Create(std::string_view name) {
  if (name.empty() || ini_) return 0;
  path_ = MakeFullPath(name);
  ini_ = std::make_unique<TIniSections>();
  return 1;
}

int TMyIniFile::UpdateFile() {
  if (!ini_) return 0;
  if (WriteWholeFile(path_, ini_->Text())) return 1;
  DebugLog("TMyIniFile::UpdateFile(%s) Fail", path_.c_str());
  return 0;
}

void TMyIniFile::Clear() {
  if (ini_) ini_->Clear();
}

void TMyIniFile::EraseSection(std::string_view section) {
  if (ini_) ini_->EraseSection(section);
}

void TMyIniFile::Close() {
  ini_.reset();
  path_.clear();
}

std::string TMyIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  std::string value;
  if (ini_ && ini_->Read(section, key, value)) return value;
  return std::string(def);
}

void TMyIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def, char* buffer,
                            int size) const {
  if (!buffer || size <= 0) return;
  const std::string value = ReadString(section, key, def);
  const std::size_t n = std::min(value.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
}

void TMyIniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def,
                             std::int32_t& out) const {
  out = ReadInteger(section, key, def);
}

std::int32_t TMyIniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
  std::string value;
  std::int32_t result = def;
  if (ini_ && ini_->Read(section, key, value) && ParseDecimal(value, result)) return result;
  return def;
}

int TMyIniFile::ReadHex(std::string_view section, std::string_view key, void* buffer, int n) const {
  std::string value;
  if (!buffer || n <= 0 || !ini_ || !ini_->Read(section, key, value)) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  int stored = 0;
  for (std::size_t i = 0; i + 1 < value.size() && stored < n; i += 2) {
    const int hi = HexDigit(value[i]);
    const int lo = HexDigit(value[i + 1]);
    if (hi < 0 || lo < 0) break;
    out[stored++] = static_cast<unsigned char>(hi << 4 | lo);
  }
  return stored;
}

void TMyIniFile::WriteString(std::string_view section, std::string_view key, std::string_view text) {
  if (ini_) ini_->Write(section, key, text);
}

void TMyIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TMyIniFile::WriteHex(std::string_view section, std::string_view key, const void* bytes, int n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  const auto* in = static_cast<const unsigned char*>(bytes);
  for (int i = 0; bytes && i < n; ++i) {
    text += kDigits[in[i] >> 4];
    text += kDigits[in[i] & 15];
  }
  WriteString(section, key, text);
}
