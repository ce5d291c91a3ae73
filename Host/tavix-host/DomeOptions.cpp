/*
 * Turns command-line arguments into a set of optional numbers and writes those numbers into a
 * stored dome record. ParseDomeOptions walks the argument list and hands each position to
 * ParseDomeOption, which either consumes an option and moves the index or leaves it alone. A field
 * that stays empty means the user did not give it, and PatchDomeRecord relies on that to keep the
 * matching bytes. ReadDomeRecordFile fills a record from disk, which can then be patched in the
 * same way.
 */
#include "Host/tavix-host/DomeOptions.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Host/tavix-host/FileOps.h"

namespace {

// Offsets of the parameters in the module's stored record.
constexpr size_t kPointsAt = 1, kPlatonicAt = 9, kDivisionAt = 17, kScaleXAt = 25, kScaleYAt = 33,
                 kScaleZAt = 41, kRandAt = 49;
// Stored in the platonic field by --random. It lies outside the 0 to 5 that --solid can store, so
// a random dome never looks like a named solid.
constexpr double kRandomDome = 99.0;

// Succeeds only when strtod uses up the whole text: "1.5" passes, "1.5x" does not, and "1e999" is
// refused because it overflows to infinity. strtod skips leading white space by itself, hence the
// separate test of the first character. On failure *value is left as it was.
bool ParseNumber(const std::string& text, double* value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Infinities and NaN are not numbers a person means; a stored record can still carry them.
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void PutDouble(DomeRecord* record, size_t at, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (size_t i = 0; i < 8; ++i) (*record)[at + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
}

}  // namespace

const std::vector<std::string>& SolidOptionNames() {
  static const std::vector<std::string> names = {"tetrahedron",  "octahedron", "icosahedron",
                                                 "dodecahedron", "cube",       "octahexacube"};
  return names;
}

// Needs *index < args.size(). The index moves only on success, by 1 for --random and by 2 for an
// option with a value, so after an error it still points at the option concerned.
DomeOptionParse ParseDomeOption(const std::vector<std::string>& args, size_t* index, DomeOptions* options,
                                std::string* message) {
  const std::string& option = args[*index];
  const auto fail = [&](const std::string& text) {
    *message = text;
    return DomeOptionParse::Error;
  };
  // Takes the next argument whatever it looks like, so that a negative number such as -2 can be a
  // value.
  const auto value = [&](std::string* out) {
    if (*index + 1 >= args.size()) return false;
    *out = args[*index + 1];
    return true;
  };

  // --solid, --random and --platonic all choose the same parameter; only one of them may be given.
  static const char* const kPlatonicOptions = "--solid, --random or --platonic";
  // Stays null unless the option takes one plain number; the null sends --solid, --scale and the
  // two file options to their own branches.
  std::optional<double>* number = nullptr;
  if (option == "--points") number = &options->points;
  else if (option == "--division") number = &options->division;
  else if (option == "--rand") number = &options->rand;
  else if (option == "--platonic") number = &options->platonic;

  if (option == "--random") {
    if (options->platonic) return fail(std::string("give only one of ") + kPlatonicOptions);
    options->platonic = kRandomDome;
    *index += 1;
    return DomeOptionParse::Parsed;
  }
  if (number || option == "--solid" || option == "--scale" || option == "--record" || option == "--module") {
    std::string text;
    if (!value(&text)) return fail(option + " needs a value");
    if (number) {
      // For --platonic the field may have been filled by --solid or --random, so the message names
      // all three instead of speaking of a repeat.
      if (*number) {
        return fail(option == "--platonic" ? std::string("give only one of ") + kPlatonicOptions
                                           : option + " is given twice");
      }
      double v;
      if (!ParseNumber(text, &v)) return fail(option + ": '" + text + "' is not a number");
      *number = v;
    } else if (option == "--solid") {
      if (options->platonic) return fail(std::string("give only one of ") + kPlatonicOptions);
      const std::vector<std::string>& names = SolidOptionNames();
      // Only the user's text is lowered, so the names in the list must stay lower case. Without a
      // match i ends at names.size().
      size_t i = 0;
      while (i < names.size() && names[i] != Lower(text)) ++i;
      if (i == names.size()) {
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        return fail("--solid: unknown solid '" + text + "' (choose " + list + ")");
      }
      // The position in the list is the stored value, so "cube" becomes 4.0 and reordering the
      // names would change what --solid means.
      options->platonic = static_cast<double>(i);
    } else if (option == "--scale") {
      // The three scale fields are set together, so scaleX alone tells whether --scale was seen.
      if (options->scaleX) return fail("--scale is given twice");
      std::vector<std::string> parts;
      size_t from = 0;
      // Empty pieces are kept: "1,,3" gives three parts, and ParseNumber then refuses the empty
      // one.
      for (size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1)
        parts.push_back(text.substr(from, comma - from));
      parts.push_back(text.substr(from));
      double xyz[3];
      if (parts.size() != 1 && parts.size() != 3)
        return fail("--scale: '" + text + "' is not S or X,Y,Z");
      for (size_t i = 0; i < parts.size(); ++i) {
        if (!ParseNumber(parts[i], &xyz[i])) return fail("--scale: '" + parts[i] + "' is not a number");
      }
      if (parts.size() == 1) xyz[1] = xyz[2] = xyz[0];
      // Reached only after each part has parsed, so "1,x,3" leaves no half-filled scale behind.
      options->scaleX = xyz[0];
      options->scaleY = xyz[1];
      options->scaleZ = xyz[2];
    } else {
      std::optional<std::string>& path = option == "--record" ? options->recordFile : options->modulePath;
      if (path) return fail(option + " is given twice");
      if (text.empty()) return fail(option + " needs a file name");
      path = text;
    }
    *index += 2;
    return DomeOptionParse::Parsed;
  }
  return DomeOptionParse::NotDomeOption;
}

// Any error resets options to empty, so the caller never sees settings from a partly parsed list.
// What rest had gathered by then stays in it.
HostStatus ParseDomeOptions(const std::vector<std::string>& args, DomeOptions* options,
                            std::vector<std::string>* rest) {
  *options = DomeOptions();
  if (rest) rest->clear();
  // The loop has no step of its own: ParseDomeOption moves i for an option it consumed, and the
  // last case moves it for an argument passed on to rest.
  for (size_t i = 0; i < args.size();) {
    std::string message;
    switch (ParseDomeOption(args, &i, options, &message)) {
      case DomeOptionParse::Parsed: break;
      case DomeOptionParse::Error: *options = DomeOptions(); return HostStatus::Fail(message);
      case DomeOptionParse::NotDomeOption:
        if (!rest) {
          *options = DomeOptions();
          // rfind with position 0 can only match at the start, so this tests for a leading dash.
          return HostStatus::Fail(args[i].rfind("-", 0) == 0 ? "unknown option '" + args[i] + "'"
                                                             : "unexpected argument '" + args[i] + "'");
        }
        rest->push_back(args[i++]);
        break;
    }
  }
  return HostStatus::Ok();
}

void PatchDomeRecord(const DomeOptions& options, DomeRecord* record) {
  const std::pair<const std::optional<double>*, size_t> fields[] = {
      {&options.points, kPointsAt}, {&options.platonic, kPlatonicAt}, {&options.division, kDivisionAt},
      {&options.scaleX, kScaleXAt}, {&options.scaleY, kScaleYAt},     {&options.scaleZ, kScaleZAt},
      {&options.rand, kRandAt}};
  // Byte 0 lies before the first field and is never written; the last field starts at 49 and ends
  // with byte 56, the record's last.
  for (const auto& field : fields) {
    if (*field.first) PutDouble(record, field.second, **field.first);
  }
}

HostStatus ReadDomeRecordFile(const std::string& path, DomeRecord* record) {
  std::string bytes;
  uint64_t size = 0;
  const HostStatus read = ReadRegularFile(path, record->size(), &bytes, &size);
  // A failed read with a size above the record's is not returned here: it falls through to the
  // length message below, which tells the user both sizes.
  if (!read.ok() && size <= record->size()) return read;
  if (size != record->size())
    return HostStatus::Fail("'" + path + "' is not a dome record: it holds " + std::to_string(size) +
                            " bytes, a record has " + std::to_string(record->size()));
  std::memcpy(record->data(), bytes.data(), bytes.size());
  return HostStatus::Ok();
}
