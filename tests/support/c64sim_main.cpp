// c64sim: runs a C64 program in the test machine and reports what it did.
//
//   c64sim FILE.prg [--start ADDR] [--max-cycles N] [--keys TEXT] [--dump ADDR:LEN]... [--screen]
//                   [--disk NAME=HOSTFILE]... [--irq-every N] [--joystick PORT:BITS] [--pots X:Y]
//                   [--key-down COLUMN:ROW]... [--reu] [--json] [--sid-writes]
//                   [--screenshot FILE.png]
//
// Start: the SYS address of the BASIC stub at $0801, else the load address; --start overrides.
// ADDR and LEN take decimal, $hex or 0xhex. --keys is ASCII typed on the keyboard, with the escapes
// \n or \r (RETURN), \\ and \xNN (any PETSCII code). --disk puts a host file on the fake disk under
// NAME; a HOSTFILE that does not exist yet starts the name absent, and after the run every --disk
// name that the program wrote (SAVE, or OPEN for writing and CLOSE) is written back to its HOSTFILE
// (through a temporary file renamed over it). --reu attaches a 512 KiB REU at $DF00. --max-cycles
// defaults to 20000000. --irq-every raises an IRQ every N cycles. --joystick
// holds directions on port 1 or 2 (bits 1 up, 2 down, 4 left, 8 right, 16 fire), --pots sets the
// mouse pots $D419/$D41A, --key-down holds a key of the keyboard matrix.
// --screenshot writes the screen as the VIC-II shows it after the run (the display window in
// its border, 384x264) as a PNG file.
//
// Text report on stdout, one item a line:
//   reason: rts                      brk, rts, jump-to-self, basic, cycle-limit, unknown-opcode,
//                                    unsupported-rom, input-exhausted
//   message: final RTS
//   pc: $FFF6
//   cycles: 1234
//   registers: A=$00 X=$00 Y=$00 P=$24 S=$FF
//   output: "HI\n"                   CHROUT text to the screen as a JSON string
//   dump $C000: 01 02 03             one line per --dump
//   file "NAME": 5 bytes             the fake disk after the run
//   screen:                          with --screen: the screen rows, trailing blank rows cut
// --json prints one JSON object instead (reason, message, pc, cycles, registers, output,
// outputBytes, dumps [{address, bytes}], disk [{name, size, bytes}], screen); with --sid-writes also
// sidWrites, every write to the SID ($D400-$D7FF) in order as [address, value, cycle].
// --help prints the usage line. Exit status: 0 for brk, rts, jump-to-self and basic; 1 for the other
// stops (the message also goes to stderr); 2 for a bad command line or an unreadable file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "c64sim.h"
#include "vic_picture.h"

namespace {

const char* const kUsage =
    "usage: c64sim FILE.prg [--start ADDR] [--max-cycles N] [--keys TEXT] [--dump ADDR:LEN]... "
    "[--screen] [--disk NAME=HOSTFILE]... [--irq-every N] [--joystick PORT:BITS] [--pots X:Y] "
    "[--screenshot FILE.png] "
    "[--key-down COLUMN:ROW]... [--reu] [--json] [--sid-writes]\n";

struct Options {
  std::string prg;
  std::optional<uint16_t> start;
  uint64_t max_cycles = 20'000'000;
  std::string keys;
  std::vector<std::pair<uint16_t, size_t>> dumps;
  std::vector<std::pair<std::string, std::string>> disk;
  bool screen = false;
  bool json = false;
  std::string screenshot;
  bool reu = false;
  bool sid_writes = false;
  uint64_t irq_every = 0;
  std::vector<std::pair<unsigned, unsigned>> joysticks, pots, keys_down;
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

uint64_t parse_number(const std::string& text, const std::string& option, uint64_t max) {
  std::string digits = text;
  int base = 10;
  if (!digits.empty() && digits[0] == '$') {
    digits.erase(0, 1);
    base = 16;
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.erase(0, 2);
    base = 16;
  }
  size_t used = 0;
  uint64_t value = 0;
  try {
    if (digits.empty() || digits[0] == '-' || digits[0] == '+') throw std::invalid_argument(text);
    value = std::stoull(digits, &used, base);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != digits.size() || value > max)
    throw UsageError(option + ": \"" + text + "\" is not a number from 0 to " + std::to_string(max));
  return value;
}

// "A:B" with A from `min_first` to `max_first` and B from 0 to `max_second`.
std::pair<unsigned, unsigned> parse_pair(const std::string& text, const std::string& option,
                                         unsigned min_first, unsigned max_first, unsigned max_second) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) throw UsageError(option + ": \"" + text + "\" is not two numbers A:B");
  uint64_t first = parse_number(text.substr(0, colon), option, max_first);
  if (first < min_first)
    throw UsageError(option + ": " + std::to_string(first) + " is below " + std::to_string(min_first));
  return {unsigned(first), unsigned(parse_number(text.substr(colon + 1), option, max_second))};
}

std::string unescape_keys(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      out += char(c64sim::ascii_to_petscii(c));
      continue;
    }
    if (++i >= text.size()) throw UsageError("--keys: a lone \\ at the end");
    switch (text[i]) {
      case 'n':
      case 'r': out += '\x0D'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        if (i + 2 >= text.size()) throw UsageError("--keys: \\x needs two hex digits");
        out += char(parse_number("$" + text.substr(i + 1, 2), "--keys \\x", 0xFF));
        i += 2;
        break;
      }
      default: throw UsageError(std::string("--keys: unknown escape \\") + text[i]);
    }
  }
  return out;
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw UsageError(path + ": cannot be read (not a regular file)");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError(path + ": cannot be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Options parse_args(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(a + " needs a value");
      return argv[++i];
    };
    if (a == "--start")
      o.start = uint16_t(parse_number(value(), a, 0xFFFF));
    else if (a == "--max-cycles")
      o.max_cycles = parse_number(value(), a, UINT64_MAX / 2);
    else if (a == "--keys")
      o.keys += unescape_keys(value());
    else if (a == "--dump") {
      std::string v = value();
      size_t colon = v.find(':');
      if (colon == std::string::npos) throw UsageError("--dump: \"" + v + "\" is not ADDR:LEN");
      uint16_t addr = uint16_t(parse_number(v.substr(0, colon), a, 0xFFFF));
      size_t len = parse_number(v.substr(colon + 1), a, 0x10000);
      o.dumps.emplace_back(addr, len);
    } else if (a == "--disk") {
      std::string v = value();
      size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) throw UsageError("--disk: \"" + v + "\" is not NAME=HOSTFILE");
      o.disk.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (a == "--irq-every")
      o.irq_every = parse_number(value(), a, UINT64_MAX / 2);
    else if (a == "--joystick")
      o.joysticks.push_back(parse_pair(value(), a, 1, 2, 0x1F));
    else if (a == "--pots")
      o.pots.push_back(parse_pair(value(), a, 0, 0xFF, 0xFF));
    else if (a == "--key-down")
      o.keys_down.push_back(parse_pair(value(), a, 0, 7, 7));
    else if (a == "--screen")
      o.screen = true;
    else if (a == "--screenshot")
      o.screenshot = value();
    else if (a == "--json")
      o.json = true;
    else if (a == "--sid-writes")
      o.sid_writes = true;
    else if (a == "--reu")
      o.reu = true;
    else if (a.size() > 1 && a[0] == '-')
      throw UsageError("unknown option " + a);
    else if (o.prg.empty())
      o.prg = a;
    else
      throw UsageError("more than one program file: " + a);
  }
  if (o.prg.empty()) throw UsageError("no program file given");
  return o;
}

// Writes a disk file back to its host file unless the host file already holds those bytes.
bool write_back(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (old == bytes) return true;
  }
  const std::string temp = path + ".c64sim-tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return false;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

std::string hex(unsigned v, int width) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "$%0*X", width, v);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  Options o;
  c64sim::Machine m;
  uint16_t start = 0;
  try {
    o = parse_args(argc, argv);
    uint16_t load = m.load_prg(read_file(o.prg));
    for (auto& [name, path] : o.disk) {
      std::error_code ec;
      if (std::filesystem::exists(path, ec)) m.disk_put(c64sim::ascii_to_petscii(name), read_file(path));
    }
    if (o.reu) m.attach_reu();
    for (auto& [port, bits] : o.joysticks) m.set_joystick(int(port), uint8_t(bits));
    for (auto& [x, y] : o.pots) m.set_pots(uint8_t(x), uint8_t(y));
    for (auto& [column, row] : o.keys_down) m.set_matrix_key(int(column), int(row), true);
    if (o.start)
      start = *o.start;
    else if (auto sys = m.sys_address(); sys && load == 0x0801)
      start = *sys;
    else
      start = load;
  } catch (const std::exception& e) {
    std::cerr << "c64sim: " << e.what() << "\n" << kUsage;
    return 2;
  }
  m.queue_keys(o.keys);
  m.start_at(start);
  if (o.irq_every) m.raise_irq_every(o.irq_every);
  c64sim::Stop stop = m.run(o.max_cycles);
  std::vector<std::string> write_failures;
  for (auto& [name, path] : o.disk) {
    auto bytes = m.disk_get(c64sim::ascii_to_petscii(name));
    if (bytes && !write_back(path, *bytes)) write_failures.push_back(path);
  }

  const auto& r = m.regs();
  if (o.json) {
    nlohmann::json j;
    j["reason"] = c64sim::reason_name(stop.reason);
    j["message"] = stop.message;
    j["pc"] = stop.pc;
    j["cycles"] = m.cycles();
    j["registers"] = {{"a", r.a}, {"x", r.x}, {"y", r.y}, {"p", r.p}, {"s", r.s}};
    j["output"] = m.output_text();
    j["outputBytes"] = m.output_bytes();
    j["dumps"] = nlohmann::json::array();
    for (auto& [addr, len] : o.dumps) j["dumps"].push_back({{"address", addr}, {"bytes", m.peek(addr, len)}});
    j["disk"] = nlohmann::json::array();
    for (auto& [name, bytes] : m.disk())
      j["disk"].push_back({{"name", name}, {"size", bytes.size()}, {"bytes", bytes}});
    j["screen"] = m.screen_text();
    if (o.sid_writes) {
      j["sidWrites"] = nlohmann::json::array();
      for (const auto& w : m.io_writes())
        if (w.address >= 0xD400 && w.address <= 0xD7FF) j["sidWrites"].push_back({w.address, w.value, w.cycle});
    }
    std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  } else {
    std::ostringstream out;
    out << "reason: " << c64sim::reason_name(stop.reason) << "\n"
        << "message: " << stop.message << "\n"
        << "pc: " << hex(stop.pc, 4) << "\n"
        << "cycles: " << m.cycles() << "\n"
        << "registers: A=" << hex(r.a, 2) << " X=" << hex(r.x, 2) << " Y=" << hex(r.y, 2)
        << " P=" << hex(r.p, 2) << " S=" << hex(r.s, 2) << "\n"
        << "output: " << nlohmann::json(m.output_text()).dump() << "\n";
    for (auto& [addr, len] : o.dumps) {
      out << "dump " << hex(addr, 4) << ":";
      for (uint8_t b : m.peek(addr, len)) out << " " << hex(b, 2).substr(1);
      out << "\n";
    }
    for (auto& [name, bytes] : m.disk())
      out << "file " << nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
          << ": " << bytes.size() << " bytes\n";
    if (o.screen) out << "screen:\n" << m.screen_text() << "\n";
    std::cout << out.str();
  }
  for (const std::string& path : write_failures) std::cerr << "c64sim: " << path << ": cannot be written\n";
  if (!write_failures.empty()) return 2;
  if (!o.screenshot.empty()) {
    std::string error;
    if (!c64sim::write_png(c64sim::vic_picture(m), o.screenshot, &error)) {
      std::cerr << "c64sim: " << error << "\n";
      return 2;
    }
  }
  if (!stop.ok()) {
    std::cerr << "c64sim: " << stop.message << "\n";
    return 1;
  }
  return 0;
}
