// Run-time services of the platform layer that computation code may use:
// the platform's exceptions, the locale's decimal separator, text/number
// conversions, string helpers and file-name helpers. No Qt here.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// The platform's exception class; every exception of the layer derives from it.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that does not convert to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened: "Cannot open file "%s". %s".
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// The locale's number format. Read from the user's locale by
// LoadFormatSettingsFromLocale(); tests set DecimalSeparator directly.
struct TFormatSettings {
    char DecimalSeparator = '.';
};
extern TFormatSettings FormatSettings;

// Reads the decimal separator of the user's locale (LC_NUMERIC of the
// environment) without changing the C library's own number locale.
void LoadFormatSettingsFromLocale();

// Text to number under FormatSettings.DecimalSeparator. Blanks around the
// number are allowed; an exponent is allowed; an empty text, any other
// character, or a value out of the double range raises EConvertError with
// "'<text>' is not a valid floating point value".
double StrToFloat(const std::string& text);
bool TryStrToFloat(const std::string& text, double& value);

// Text to a 32-bit integer (decimal, optional sign, blanks around allowed);
// otherwise EConvertError "'<text>' is not a valid integer value".
int StrToInt(const std::string& text);
bool TryStrToInt(const std::string& text, int& value);

// General float format: the shortest form with at most 15 significant digits,
// fixed notation for ordinary magnitudes (1e-4 <= |v| < 1e15), otherwise
// scientific as in "1.5E20" or "1E-7"; the locale's decimal separator.
std::string FloatToStr(double value);
std::string IntToStr(long long value);

// Removes leading and trailing blanks and control characters (bytes <= ' ').
std::string Trim(const std::string& text);

// Replaces every occurrence of `from` (non-empty) by `to`.
std::string StringReplaceAll(const std::string& text, const std::string& from, const std::string& to);

// Delimited-text split with the strict delimiter: only `delimiter` separates
// items (blanks stay inside them), an item that begins with a double quote is
// a quoted item ("" inside it stands for one quote), an empty text gives no
// items, and a trailing delimiter or two in a row give an empty item.
std::vector<std::string> SplitDelimited(const std::string& text, char delimiter);

// Replaces the extension of the file name (from its last '.' on; none if the
// name has none) by `extension` (which includes its '.').
std::string ChangeFileExt(const std::string& path, const std::string& extension);

// True when a regular file (or a link to one) exists at the path.
bool FileExists(const std::string& path);

// Full path of the running executable.
std::string ExeName();

// The file-open error text: Cannot open file "<full path>". <system reason>
std::string FileOpenErrorMessage(const std::string& path, int errorNumber);

}  // namespace platform
