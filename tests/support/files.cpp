// Files: OPEN/CLOSE channels and LOAD/SAVE against a fake disk of named files on devices 8-11,
// with the drive's rules that programs meet: "@0:" to replace a file, ",W" or secondary address 1
// to write, "*" and "?" in names to read, the command channel (15) with its status text and the
// scratch ("S:") and rename ("R:") commands. KERNAL error codes come back in A with the carry set.
#include "c64sim.h"

namespace c64sim {

namespace {
enum KernalError : uint8_t {
  kTooManyFiles = 1,
  kFileOpen = 2,
  kFileNotOpen = 3,
  kFileNotFound = 4,
  kDeviceNotPresent = 5,
  kMissingFileName = 8,
  kIllegalDevice = 9,
};
constexpr uint8_t kStatusEof = 0x40, kStatusReadError = 0x02, kStatusVerify = 0x10;
const char* const kDriveOk = "00, OK,00,00";

bool is_disk(uint8_t device) { return device >= 8 && device <= 11; }

struct ParsedName {
  std::string name;
  bool replace = false;
  bool write = false;
};

// "@0:NAME,S,W" -> NAME, replace, write.
ParsedName parse_name(const std::string& raw) {
  ParsedName out;
  std::string s = raw;
  if (!s.empty() && s[0] == '@') {
    out.replace = true;
    s.erase(0, 1);
  }
  if (size_t colon = s.find(':'); colon != std::string::npos && colon <= 1) s.erase(0, colon + 1);
  size_t comma = s.find(',');
  out.name = s.substr(0, comma);
  while (comma != std::string::npos) {
    size_t next = s.find(',', comma + 1);
    std::string field = s.substr(comma + 1, next == std::string::npos ? next : next - comma - 1);
    if (field == "W" || field == "A") out.write = true;
    comma = next;
  }
  return out;
}

bool matches(const std::string& pattern, const std::string& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*') return true;
    if (i >= name.size() || (pattern[i] != '?' && pattern[i] != name[i])) return false;
  }
  return pattern.size() == name.size();
}
}  // namespace

void Machine::disk_put(const std::string& name, const std::vector<uint8_t>& bytes) { disk_[name] = bytes; }

std::optional<std::vector<uint8_t>> Machine::disk_get(const std::string& name) const {
  auto it = disk_.find(name);
  if (it == disk_.end()) return std::nullopt;
  return it->second;
}

Machine::Channel* Machine::find_channel(uint8_t lfn) {
  for (Channel& ch : channels_)
    if (ch.lfn == lfn) return &ch;
  return nullptr;
}

std::string Machine::kernal_file_name() const {
  uint16_t at = uint16_t(ram_[0xBB] | ram_[0xBC] << 8);
  std::string name;
  for (int i = 0; i < ram_[0xB7]; ++i) name += char(peek(uint16_t(at + i)));
  return name;
}

void Machine::drive_command(const std::string& command) {
  drive_status_ = kDriveOk;
  if (command.empty() || command[0] == 'I') return;
  size_t colon = command.find(':');
  if (colon == std::string::npos) {
    drive_status_ = "31,SYNTAX ERROR,00,00";
    return;
  }
  std::string arg = command.substr(colon + 1);
  if (command[0] == 'S') {
    int scratched = 0;
    for (auto it = disk_.begin(); it != disk_.end();) {
      if (matches(arg, it->first)) {
        it = disk_.erase(it);
        ++scratched;
      } else {
        ++it;
      }
    }
    drive_status_ =
        "01, FILES SCRATCHED," + std::string(scratched < 10 ? "0" : "") + std::to_string(scratched) + ",00";
  } else if (command[0] == 'R') {
    size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      drive_status_ = "31,SYNTAX ERROR,00,00";
      return;
    }
    std::string to = arg.substr(0, eq), from = arg.substr(eq + 1);
    auto it = disk_.find(from);
    if (it == disk_.end())
      drive_status_ = "62,FILE NOT FOUND,00,00";
    else if (disk_.count(to))
      drive_status_ = "63,FILE EXISTS,00,00";
    else {
      auto bytes = std::move(it->second);
      disk_.erase(it);
      disk_[to] = std::move(bytes);
    }
  } else {
    drive_status_ = "31,SYNTAX ERROR,00,00";
  }
}

void Machine::kernal_open() {
  uint8_t lfn = ram_[0xB8], device = ram_[0xBA], secondary = ram_[0xB9];
  ram_[0x90] = 0;
  if (find_channel(lfn)) return set_error(kFileOpen);
  if (channels_.size() >= 10) return set_error(kTooManyFiles);
  Channel ch;
  ch.lfn = lfn;
  ch.device = device;
  ch.secondary = secondary;
  if (device == 0)
    ch.kind = Channel::Keyboard;
  else if (device == 3)
    ch.kind = Channel::Screen;
  else if (!is_disk(device)) {
    ram_[0x90] = 0x80;
    return set_error(kDeviceNotPresent);
  } else if ((secondary & 0x0F) == 15) {
    ch.kind = Channel::Command;
    drive_command(kernal_file_name());
  } else {
    ParsedName parsed = parse_name(kernal_file_name());
    if (parsed.name.empty()) return set_error(kMissingFileName);
    ch.name = parsed.name;
    ch.replace = parsed.replace;
    if (parsed.write || (secondary & 0x0F) == 1) {
      ch.kind = Channel::Write;
      if (disk_.count(ch.name) && !ch.replace) {
        drive_status_ = "63,FILE EXISTS,00,00";
        ch.kind = Channel::Command;  // writes go nowhere, as on the drive
      }
    } else {
      ch.kind = Channel::Read;
      auto it = disk_.begin();
      while (it != disk_.end() && !matches(parsed.name, it->first)) ++it;
      if (it == disk_.end())
        drive_status_ = "62,FILE NOT FOUND,00,00";
      else
        ch.data = it->second;
      ch.found = it != disk_.end();
    }
  }
  channels_.push_back(std::move(ch));
}

uint8_t Machine::read_channel_byte(Channel& ch) {
  if (ch.kind == Channel::Command) {
    if (ch.data.empty() || ch.pos >= ch.data.size()) {
      ch.data.assign(drive_status_.begin(), drive_status_.end());
      ch.data.push_back(0x0D);
      ch.pos = 0;
      drive_status_ = kDriveOk;
    }
    uint8_t b = ch.data[ch.pos++];
    if (ch.pos == ch.data.size()) ram_[0x90] |= kStatusEof;
    return b;
  }
  if (!ch.found || ch.pos >= ch.data.size()) {  // missing file or read past the end
    ram_[0x90] |= kStatusEof | kStatusReadError;
    return 0x0D;
  }
  uint8_t b = ch.data[ch.pos++];
  if (ch.pos == ch.data.size()) ram_[0x90] |= kStatusEof;
  return b;
}

void Machine::kernal_close(uint8_t lfn) {
  for (auto it = channels_.begin(); it != channels_.end(); ++it) {
    if (it->lfn != lfn) continue;
    if (it->kind == Channel::Write) {
      disk_[it->name] = it->data;
      drive_status_ = kDriveOk;
    }
    if (input_lfn_ == lfn) {
      input_lfn_ = 0;
      ram_[0x99] = 0;
    }
    if (output_lfn_ == lfn) {
      output_lfn_ = 0;
      ram_[0x9A] = 3;
    }
    channels_.erase(it);
    return;
  }
}

void Machine::kernal_load() {
  const bool verify = r_.a != 0;
  const uint8_t device = ram_[0xBA];
  ram_[0x90] = 0;
  if (device == 0 || device == 3) return set_error(kIllegalDevice);
  if (!is_disk(device)) return set_error(kDeviceNotPresent);
  ParsedName parsed = parse_name(kernal_file_name());
  if (parsed.name.empty()) return set_error(kMissingFileName);
  auto it = disk_.begin();
  while (it != disk_.end() && !matches(parsed.name, it->first)) ++it;
  if (it == disk_.end() || it->second.size() < 2) {
    drive_status_ = "62,FILE NOT FOUND,00,00";
    return set_error(kFileNotFound);
  }
  const std::vector<uint8_t>& file = it->second;
  uint16_t at = ram_[0xB9] == 0 ? uint16_t(r_.x | r_.y << 8) : uint16_t(file[0] | file[1] << 8);
  uint32_t addr = at;
  for (size_t i = 2; i < file.size() && addr <= 0xFFFF; ++i, ++addr) {
    if (!verify)
      write(uint16_t(addr), file[i]);
    else if (peek(uint16_t(addr)) != file[i])
      ram_[0x90] |= kStatusVerify;
  }
  uint16_t end = uint16_t(addr);
  ram_[0x90] |= kStatusEof;
  ram_[0xAE] = uint8_t(end & 0xFF);
  ram_[0xAF] = uint8_t(end >> 8);
  r_.x = uint8_t(end & 0xFF);
  r_.y = uint8_t(end >> 8);
}

void Machine::kernal_save() {
  const uint8_t device = ram_[0xBA];
  const uint16_t start = uint16_t(ram_[r_.a] | ram_[uint8_t(r_.a + 1)] << 8);
  const uint16_t end = uint16_t(r_.x | r_.y << 8);
  ram_[0x90] = 0;
  if (device == 0 || device == 3) return set_error(kIllegalDevice);
  if (!is_disk(device)) return set_error(kDeviceNotPresent);
  ParsedName parsed = parse_name(kernal_file_name());
  if (parsed.name.empty()) return set_error(kMissingFileName);
  if (disk_.count(parsed.name) && !parsed.replace) {
    drive_status_ = "63,FILE EXISTS,00,00";  // the drive keeps the old file; the KERNAL reports no error
    return;
  }
  std::vector<uint8_t> file = {uint8_t(start & 0xFF), uint8_t(start >> 8)};
  for (uint32_t a = start; a < end; ++a) file.push_back(peek(uint16_t(a)));
  disk_[parsed.name] = std::move(file);
  drive_status_ = kDriveOk;
}

}  // namespace c64sim
